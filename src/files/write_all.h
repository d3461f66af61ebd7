// Every byte to a descriptor: write(2) again after a short write or a signal
// (EINTR), until all is written or a write fails.
#pragma once

#include <cstddef>
#include <string_view>

// 0, or the reason the rest was not written (EIO for a write that wrote
// nothing); written counts the bytes that were.
int WriteAll(int fd, std::string_view bytes, std::size_t& written);

inline int WriteAll(int fd, std::string_view bytes) {
  std::size_t written;
  return WriteAll(fd, bytes, written);
}
