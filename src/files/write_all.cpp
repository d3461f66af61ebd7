/*
 * Loops on write(2) from the caller's own written count, so after a failure that count already
 * tells how much went out.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>

int WriteAll(int fd, std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}
