// The first bytes that packings begin with. They only pick the files worth
// offering to libarchive, which decides; ARC and ARJ are told here alone.
#include "archive/packing_signatures.h"

#include <cstring>

namespace {

struct Signature {
  std::size_t At;
  std::string_view Bytes;
  PackUnpacking Stream = PackUnpacking::None;  // for a compressed stream: how it is unpacked
};

constexpr Signature SevenZipSignature = {0, {"7z\xBC\xAF\x27\x1C", 6}};

// A header's signature as libarchive's readers look for it.
constexpr Signature Signatures[] = {
    {0, "PK\x03\x04"},                              // ZIP, a local file header
    {0, "PK\x05\x06"},                              // ZIP, an empty archive's directory end
    {0, "PK\x07\x08"},                              // ZIP, spanned
    {0, {"\x1F\x8B\x08", 3}, PackUnpacking::Gzip},  // gzip, deflated
    {0, {"\x1F\x8B", 2}, PackUnpacking::Filter},    // gzip, another method
    {0, {"\x1F\x9D", 2}, PackUnpacking::Filter},    // compress
    {0, "BZh", PackUnpacking::Filter},              // bzip2
    {0,
     {"\xFD"
      "7zXZ\x00",
      6},
     PackUnpacking::Filter},                              // xz
    {0, {"\x5D\x00\x00", 3}, PackUnpacking::Filter},      // lzma (alone)
    {0, "LZIP", PackUnpacking::Filter},                   // lzip
    {0, {"\x28\xB5\x2F\xFD", 4}, PackUnpacking::Filter},  // zstd
    SevenZipSignature,
    {0, {"MSCF\x00\x00\x00\x00", 8}},  // CAB
    {0, "070707"},                     // cpio, odc
    {0, "07070"},                      // cpio, newc and crc (070701, 070702)
    {0, {"\xC7\x71", 2}},              // cpio, binary little-endian
    {0, {"\x71\xC7", 2}},              // cpio, binary big-endian
    {2, "-lh"},                        // LZH: a method "-lhN-" after the header's size
    {2, "-lz"},                        // LZH, LArc's methods
};

// The signatures that no text begins with: binary bytes, or more of them
// than a line would hold by chance. A file that begins with one is packed,
// whether libarchive can read it or not.
constexpr Signature WholeSignatures[] = {
    {0, "PK\x03\x04"},
    {0, "PK\x05\x06"},
    {0, "PK\x07\x08"},
    {0, {"\x1F\x8B\x08", 3}},  // gzip, deflated
    {0,
     {"\xFD"
      "7zXZ\x00",
      6}},
    {0, {"\x28\xB5\x2F\xFD", 4}},
    {0, {"7z\xBC\xAF\x27\x1C", 6}},
    {0, {"MSCF\x00\x00\x00\x00", 8}},
    {257, {"ustar\x00", 6}},  // tar, POSIX
    {257, "ustar  "},         // tar, GNU
};

// bzip2: "BZh", the block size, then a block's or the stream end's magic.
bool IsWholeBzip2(std::string_view head) {
  return head.size() >= 10 && head.substr(0, 3) == "BZh" && head[3] >= '1' && head[3] <= '9' &&
         (head.substr(4, 6) == "1AY&SY" || head.substr(4, 6) == "\x17rE8P\x90");
}

// LZH: the method "-lhN-" or "-lzN-" after the header's size and checksum.
bool IsWholeLzh(std::string_view head) {
  return head.size() >= 7 && (head.substr(2, 3) == "-lh" || head.substr(2, 3) == "-lz") &&
         head[6] == '-' && static_cast<unsigned char>(head[5]) > ' ';
}

constexpr std::size_t TarHeaderSize = 512;
constexpr std::size_t TarNameSize = 100;
constexpr std::size_t ArcHeadSize = 15;  // Ctrl-Z, the method, a 13-byte name

// 0: the head does not match, 1: it matches as far as it goes, 2: it matches whole.
int Match(std::string_view head, const Signature& signature) {
  if (head.size() <= signature.At) return 1;
  const std::size_t have = std::min(head.size() - signature.At, signature.Bytes.size());
  if (std::memcmp(head.data() + signature.At, signature.Bytes.data(), have) != 0) return 0;
  return have == signature.Bytes.size() ? 2 : 1;
}

// A tar header begins with a member's name padded with NUL bytes, which no
// text line holds; only such a head waits for the whole header.
bool MayBeTar(std::string_view head) {
  const std::size_t span = std::min(head.size(), TarNameSize);
  return std::memchr(head.data(), '\0', span) != nullptr;
}

bool IsNameByte(unsigned char c) {
  return c > ' ' && c < 127;
}

}  // namespace

HeadLook LookAtHead(std::string_view head) {
  HeadLook look{};
  for (const Signature& signature : Signatures) {
    const int match = Match(head, signature);
    look.Candidate = look.Candidate || match == 2;
    look.Undecided = look.Undecided || match == 1;
    if (match == 2 && look.Unpacking == PackUnpacking::None) look.Unpacking = signature.Stream;
  }
  if (MayBeTar(head)) {
    look.Candidate = true;
    look.Undecided = look.Undecided || head.size() < TarHeaderSize;
  }
  look.SevenZip = Match(head, SevenZipSignature) == 2;
  for (const Signature& signature : WholeSignatures)
    look.Signed = look.Signed || (head.size() > signature.At && Match(head, signature) == 2);
  look.Signed = look.Signed || IsWholeBzip2(head) || IsWholeLzh(head);
  // ARC: Ctrl-Z, a method from 1 to 11 (20 and up mark the archive's own
  // comments and are never first), then a member's name of 1 to 12
  // characters ended by NUL within its 13 bytes. A Ctrl-Z alone, or followed
  // by text, is a text's end mark.
  if (!head.empty() && head[0] == '\x1A') {
    if (head.size() < ArcHeadSize) {
      look.Undecided = true;
    } else {
      const auto method = static_cast<unsigned char>(head[1]);
      std::size_t name = 0;
      while (name < 13 && IsNameByte(static_cast<unsigned char>(head[2 + name]))) ++name;
      look.Arc = method >= 1 && method <= 11 && name >= 1 && name <= 12 && head[2 + name] == '\0';
    }
  }
  if (head.size() < 2 && (head.empty() || head[0] == '\x60')) look.Undecided = true;
  look.Arj = head.size() >= 2 && head[0] == '\x60' && head[1] == '\xEA';
  return look;
}

bool PackingWantsMore(std::string_view head) {
  const HeadLook look = LookAtHead(head);
  return look.Undecided || look.Candidate;
}

bool SevenZipIsCut(std::string_view head, std::uint64_t fileSize) {
  constexpr std::size_t StartHeaderSize = 32;
  if (head.size() < StartHeaderSize) return true;
  // The start header: signature, version, CRC, then the directory's offset
  // after the start header and its size, little-endian.
  auto number = [&](std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 8; i-- > 0;) value = value << 8 | static_cast<unsigned char>(head[at + i]);
    return value;
  };
  const std::uint64_t offset = number(12);
  const std::uint64_t size = number(20);
  return offset > fileSize || size > fileSize || StartHeaderSize + offset + size > fileSize;
}
