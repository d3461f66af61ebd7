// What the first bytes of a file tell of its packing, before libarchive looks.
#pragma once

#include <string_view>

#include "archive/packed_file.h"

struct HeadLook {
  bool Candidate;  // it begins like a packing libarchive reads: worth offering to it
  bool Undecided;  // it is too short to tell yet
  bool SevenZip;   // it begins like 7z, which libarchive reads only by seeking
  bool Arc;        // an ARC archive
  bool Arj;        // an ARJ archive
};

HeadLook LookAtHead(std::string_view head);
