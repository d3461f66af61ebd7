// The code tables of the W0RLI and MBL313 message lines, and the file-transfer
// codes that all three formats share. A message line's code letter picks
// a block, the whole command code (length included) picks a rule, and a code
// the block does not list goes to the block's fallback counter with a notice.
#pragma once

#include <cstdint>
#include <iterator>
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

// The "S" block, which W0RLI and MBL313 logs share code for code.
inline constexpr CodeRule SendCodes[] = {
    {"S?", &TallyRecord::In_Others},     {"SA", &TallyRecord::In_Bulletins},
    {"SB", &TallyRecord::In_Bulletins},  {"SF", &TallyRecord::In_Bulletins},
    {"SJ", &TallyRecord::In_Bulletins},  {"S ", &TallyRecord::In_Bulletins},
    {"S\t", &TallyRecord::In_Bulletins}, {"SP", &TallyRecord::In_Personals},
    {"SM", &TallyRecord::In_Personals},  {"SS", &TallyRecord::In_Traffic},
    {"ST", &TallyRecord::In_Traffic},
};

// The blocks as a lookup made from them at compile time, so that a line is
// counted in two table reads instead of a walk through the rules: the code
// letter picks its own row (letters of one block share its fallback, not its
// codes: "FS" is listed where "$S" is not), the second character the rule.
struct MessageCodeTable {
  static constexpr std::uint8_t NoRow = 0xFF;
  static constexpr std::uint8_t NotListed = 0;  // the fallback, with the notice
  static constexpr std::uint8_t CountsNothing = 0xFF;
  static constexpr std::size_t MaxRows = 8;
  std::uint8_t RowOf[256];  // by code letter: its row, or NoRow
  // By row and second character: counter index + 1, NotListed or CountsNothing.
  std::uint8_t RuleOf[MaxRows][256];
  std::uint8_t FallbackOf[MaxRows];  // counter index of each row's fallback
};

constexpr std::uint8_t CounterIndex(TallyCount TallyRecord::*counter) {
  for (std::uint8_t i = 0; i < std::size(TallyCounters); ++i)
    if (TallyCounters[i].Member == counter) return i;
  throw "not a counter of the tally";
}

template <std::size_t Blocks>
constexpr MessageCodeTable MakeMessageCodeTable(const CodeBlock (&blocks)[Blocks]) {
  MessageCodeTable table{};
  for (std::uint8_t& row : table.RowOf) row = MessageCodeTable::NoRow;
  std::uint8_t rows = 0;
  for (const CodeBlock& block : blocks) {
    for (char letter : block.Letters) {
      if (rows == MessageCodeTable::MaxRows) throw "too many code letters";
      const std::uint8_t row = rows++;
      table.RowOf[static_cast<unsigned char>(letter)] = row;
      table.FallbackOf[row] = CounterIndex(block.Fallback);
      for (const CodeRule& rule : block.Rules) {
        if (rule.Code.size() != 2) throw "every listed code has two characters";
        if (rule.Code[0] != letter) continue;
        table.RuleOf[row][static_cast<unsigned char>(rule.Code[1])] =
            rule.Counter ? static_cast<std::uint8_t>(CounterIndex(rule.Counter) + 1)
                         : MessageCodeTable::CountsNothing;
      }
    }
  }
  return table;
}

// Counts one message line's command code. Returns true when the code was
// unknown to its block, so that the notice is raised; a code whose
// letter picks no block counts nothing and asks for no notice.
inline bool CountMessageCode(const MessageCodeTable& table, std::string_view code,
                             TallyRecord& tally) {
  if (code.empty()) return false;
  const std::uint8_t row = table.RowOf[static_cast<unsigned char>(code[0])];
  if (row == MessageCodeTable::NoRow) return false;
  const std::uint8_t rule = code.size() == 2
                                ? table.RuleOf[row][static_cast<unsigned char>(code[1])]
                                : MessageCodeTable::NotListed;
  if (rule == MessageCodeTable::NotListed) {
    ++(tally.*TallyCounters[table.FallbackOf[row]].Member);
    return true;
  }
  if (rule != MessageCodeTable::CountsNothing) ++(tally.*TallyCounters[rule - 1].Member);
  return false;
}

// File transfers by their letter at position 12 of an "F" line ("D" or "U"):
// counted, the line's kind left as it is. Inline, as the code below, so that
// the classifiers that call them make no calls of their own.
inline void CountFileTransferLetter(std::string_view line, TallyRecord& tally) {
  if (line.size() < 12) return;
  tally.File_downloads += line[11] == 'D';
  tally.File_uploads += line[11] == 'U';
}

// File transfers by their whole command code, "FD" or "FU": counted, and the
// line's kind FileTransfer.
inline void CountFileTransferCode(std::string_view code, TallyRecord& tally) {
  if (code == "FD") {
    ++tally.File_downloads;
    tally.Kind = LineKind::FileTransfer;
  } else if (code == "FU") {
    ++tally.File_uploads;
    tally.Kind = LineKind::FileTransfer;
  }
}
