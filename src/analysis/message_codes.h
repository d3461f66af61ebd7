// The code tables of the W0RLI and MBL313 message lines, and the file-transfer
// codes that all three formats share. A message line's code letter picks
// a block, the whole command code (length included) picks a rule, and a code
// the block does not list goes to the block's fallback counter with a notice.
#pragma once

#include <span>
#include <string_view>

#include "analysis/tally.h"

struct CodeRule {
  std::string_view Code;             // compared exactly, length included
  TallyCount TallyRecord::*Counter;  // nullptr: a known code that counts nothing
};

struct CodeBlock {
  std::string_view Letters;  // code letters that pick this block
  std::span<const CodeRule> Rules;
  TallyCount TallyRecord::*Fallback;  // for a code the block does not list
};

// Counts one message line's command code. Returns true when the code was
// unknown to its block, so that the caller raises the notice; a code whose
// letter picks no block counts nothing and asks for no notice.
bool CountMessageCode(std::span<const CodeBlock> blocks, std::string_view code, TallyRecord& tally);

// File transfers by their letter at position 12 of an "F" line ("D" or "U"):
// counted, the colour left as it is.
void CountFileTransferLetter(std::string_view line, TallyRecord& tally);

// File transfers by their whole command code, "FD" or "FU": counted and
// echoed in cyan.
void CountFileTransferCode(std::string_view code, TallyRecord& tally);
