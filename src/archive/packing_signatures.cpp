// The first bytes that packings begin with. They only pick the files worth
// offering to libarchive, which decides; ARC and ARJ are told here alone.
#include "archive/packing_signatures.h"

#include <cstring>

namespace {

struct Signature {
  std::size_t At;
  std::string_view Bytes;
};

// A header's signature as libarchive's readers look for it.
constexpr Signature Signatures[] = {
    {0, "PK\x03\x04"},     // ZIP, a local file header
    {0, "PK\x05\x06"},     // ZIP, an empty archive's directory end
    {0, "PK\x07\x08"},     // ZIP, spanned
    {0, {"\x1F\x8B", 2}},  // gzip
    {0, {"\x1F\x9D", 2}},  // compress
    {0, "BZh"},            // bzip2
    {0,
     {"\xFD"
      "7zXZ\x00",
      6}},                             // xz
    {0, {"\x5D\x00\x00", 3}},          // lzma (alone)
    {0, {"\x28\xB5\x2F\xFD", 4}},      // zstd
    {0, {"7z\xBC\xAF\x27\x1C", 6}},    // 7z
    {0, {"MSCF\x00\x00\x00\x00", 8}},  // CAB
    {0, "070707"},                     // cpio, odc
    {0, "07070"},                      // cpio, newc and crc (070701, 070702)
    {0, {"\xC7\x71", 2}},              // cpio, binary little-endian
    {0, {"\x71\xC7", 2}},              // cpio, binary big-endian
    {2, "-lh"},                        // LZH: a method "-lhN-" after the header's size
    {2, "-lz"},                        // LZH, LArc's methods
};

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
  }
  if (MayBeTar(head)) {
    look.Candidate = true;
    look.Undecided = look.Undecided || head.size() < TarHeaderSize;
  }
  look.SevenZip = Match(head, Signatures[9]) == 2;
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
