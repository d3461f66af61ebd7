// The ledger searched for a log's records, piece by piece, as a file's reads
// bring it: memory does not grow with the ledger.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ledger/ledger.h"
#include "paths/paths.h"
#include "report/report.h"

int LedgerNamesLog(std::string_view ledgerName, std::string_view call, std::string_view logName,
                   bool& names) {
  names = false;
  std::string path;
  if (!OsPathOf(ledgerName, path)) return 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  // The header is the first line: every record follows a line end.
  const std::string wanted =
      "\n" + ReportQuotedField(call) + "," + ReportQuotedField(logName) + ",";
  std::string window;
  char bytes[65536];
  int error = 0;
  while (!names) {
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    window.append(bytes, static_cast<std::size_t>(got));
    names = window.find(wanted) != std::string::npos;
    if (window.size() >= wanted.size()) window.erase(0, window.size() - (wanted.size() - 1));
  }
  ::close(fd);
  return error;
}
