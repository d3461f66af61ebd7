// What the first bytes of a file tell of its packing, before libarchive looks.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/packed_file.h"

struct HeadLook {
  bool Candidate;           // it begins like a packing libarchive reads: worth offering to it
  bool Signed;              // with the whole signature of one, which no text begins with
  bool Undecided;           // it is too short to tell yet
  bool SevenZip;            // it begins like 7z, which libarchive reads only by seeking
  bool Arc;                 // an ARC archive
  bool Arj;                 // an ARJ archive
  PackUnpacking Unpacking;  // how the compressed stream it begins is unpacked; None for others
};

HeadLook LookAtHead(std::string_view head);

// A file shorter than this that begins with a whole signature is cut short:
// no packing's first header and end fit in fewer bytes.
constexpr std::uint32_t PackSmallestWhole = 32;

// Whether a 7z file of fileSize bytes ends before the directory that its
// start header (in head) places at its end.
bool SevenZipIsCut(std::string_view head, std::uint64_t fileSize);
