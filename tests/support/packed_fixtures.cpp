/*
 * Prepares packed and damaged log files as test input. The example logs are copied into a
 * temporary directory, where Make runs a shell command that can pack them with real tools.
 * MakeStoredZip needs no tool: it writes little-endian fields into two strings, one for the
 * members and one for the central directory, and joins them at the end. FlipByte then serves to
 * damage a finished file in place.
 */
#include "support/packed_fixtures.h"

#include <cstdlib>

#include "support/program_harness.h"

std::string ExampleLog(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

ExampleLogsDir::ExampleLogsDir() {
  // The TempDir base is constructed first, so Path is already a real directory when File builds
  // the names.
  for (const char* name : {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG"})
    WriteBytes(File(name), ExampleLog(name));
}

bool ExampleLogsDir::Make(const std::string& command) const {
  // The braces make the redirection cover the whole command, and && keeps it from running
  // elsewhere when cd fails. The command is pasted in unquoted and followed by "; }", so it must
  // not end in a semicolon itself.
  const std::string line = "cd " + ShellQuote(Path) + " && { " + command + "; } >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

namespace {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  // The byte has to be unsigned: a negative char would be sign-extended and disturb the upper 24
  // bits of crc.
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is a mask without a branch: all ones when the low bit is set, so the
    // polynomial is XORed in, and zero otherwise.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Low byte first, as ZIP stores numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

void MakeStoredZip(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& members,
                   const std::vector<std::uint16_t>& methods) {
  std::string zip;
  std::string directory;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& [name, data] = members[i];
    // Only the method field changes; the data is written as given whatever the method says, which
    // is why both size fields hold the same number.
    const std::uint16_t method = i < methods.size() ? methods[i] : 0;
    // Taken before the local header is appended, as the directory must point at the header's first
    // byte. The header has 30 fixed bytes, so after a first member with a 1-byte name and 5 bytes
    // of data the next offset is 36.
    const auto offset = static_cast<std::uint32_t>(zip.size());
    const std::uint32_t crc = Crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    // The local header: version, flags, method, time, date, CRC, sizes, name.
    Put32(zip, 0x04034B50);
    Put16(zip, 10);
    Put16(zip, 0);
    Put16(zip, method);
    Put16(zip, 0);
    Put16(zip, 0x1B21);  // 1 January 1993
    Put32(zip, crc);
    Put32(zip, size);
    Put32(zip, size);
    Put16(zip, nameSize);
    Put16(zip, 0);
    zip += name + data;
    // Made by MS-DOS (0), as PKZIP wrote it.
    Put32(directory, 0x02014B50);
    Put16(directory, 10);
    Put16(directory, 10);
    Put16(directory, 0);
    Put16(directory, method);
    Put16(directory, 0);
    Put16(directory, 0x1B21);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, nameSize);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += name;
  }
  // Must be read before the directory is appended: the end record needs the position where the
  // directory starts.
  const auto directoryAt = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  // The member count goes in twice, for this disk and for the whole archive, which are the same in
  // a single file.
  Put16(zip, static_cast<std::uint32_t>(members.size()));
  Put16(zip, static_cast<std::uint32_t>(members.size()));
  Put32(zip, static_cast<std::uint32_t>(directory.size()));
  Put32(zip, directoryAt);
  Put16(zip, 0);
  WriteBytes(path, zip);
}

void FlipByte(const std::string& path, long offset) {
  std::string bytes = ReadBytes(path);
  // With 100 bytes, offset -1 gives 99, the last byte. The offset must lie inside the file, as the
  // index is used unchecked.
  const std::size_t at = offset < 0 ? bytes.size() - static_cast<std::size_t>(-offset)
                                    : static_cast<std::size_t>(offset);
  bytes[at] = static_cast<char>(~bytes[at]);
  WriteBytes(path, bytes);
}
