// Writing: output gathers in the file's buffer and leaves in as few write()
// calls as the OS allows, so a record that fits the buffer lands whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/text_file.h"
#include "files/write_all.h"

namespace {

bool Writable(TextWriter& file) {
  if (file.Mode != TextFileMode::Writing && file.Result == 0) file.Result = EBADF;
  return file.Mode == TextFileMode::Writing && file.Result == 0;
}

// A flush that fails part way takes back the bytes it did write, so that a file
// never ends in the first half of a record. Only when the file still ends
// where this write left it: another process's append is never cut.
void TakeBackPartialWrite(TextWriter& file, std::uint32_t written) {
  if (written == 0) return;
  const off_t end = ::lseek(file.Fd, 0, SEEK_CUR);
  struct stat info;
  if (end < static_cast<off_t>(written) || ::fstat(file.Fd, &info) != 0 || info.st_size != end)
    return;
  if (::ftruncate(file.Fd, end - static_cast<off_t>(written)) != 0) return;
}

}  // namespace

void FlushTextFile(TextWriter& file) {
  if (!Writable(file)) return;
  std::size_t done = 0;
  const int error = WriteAll(file.Fd, std::string_view(file.Buffer, file.Filled), done);
  if (error != 0) {
    file.Result = error;
    TakeBackPartialWrite(file, static_cast<std::uint32_t>(done));
  }
  file.Filled = 0;
}

void WriteText(TextWriter& file, std::string_view text) {
  while (!text.empty() && Writable(file)) {
    if (file.Filled == TextFileBufferSize) {
      FlushTextFile(file);
      continue;
    }
    std::size_t room = TextFileBufferSize - file.Filled;
    std::size_t take = text.size() < room ? text.size() : room;
    std::memcpy(file.Buffer + file.Filled, text.data(), take);
    file.Filled += static_cast<std::uint32_t>(take);
    text.remove_prefix(take);
  }
}

void WriteTextChar(TextWriter& file, char c) {
  WriteText(file, std::string_view(&c, 1));
}

void EndTextLine(TextWriter& file) {
  WriteText(file, "\r\n");
}
