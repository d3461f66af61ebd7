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
// counted in two table reads and no branch: the code letter picks its own row
// (letters of one block share its fallback, not its codes: "FS" is listed
// where "$S" is not), the second character the entry, which names the counter,
// whether it is added to and whether the code was unknown. A letter that picks
// no block has the row of entries that count nothing; a code of one character
// has the column of its block's fallback.
struct MessageCodeTable {
  static constexpr std::size_t MaxRows = 8;
  static constexpr std::uint8_t NoRow = MaxRows;
  static constexpr std::size_t NoSecond = 256;  // the column of a one-character code
  static constexpr std::uint8_t CounterBits = 0x1F, Adds = 0x20, Unknown = 0x40;
  static constexpr std::uint8_t CountsNothing = 0;
  std::uint8_t RowOf[256];                          // by code letter: its row, or NoRow
  std::uint8_t EntryOf[MaxRows + 1][NoSecond + 1];  // by row and second character
};

constexpr std::uint8_t CounterIndex(TallyCount TallyRecord::*counter) {
  for (std::uint8_t i = 0; i < std::size(TallyCounters); ++i)
    if (TallyCounters[i].Member == counter) return i;
  throw "not a counter of the tally";
}

template <std::size_t Blocks>
constexpr MessageCodeTable MakeMessageCodeTable(const CodeBlock (&blocks)[Blocks]) {
  using Table = MessageCodeTable;
  Table table{};
  for (std::uint8_t& row : table.RowOf) row = Table::NoRow;
  std::uint8_t rows = 0;
  for (const CodeBlock& block : blocks) {
    for (char letter : block.Letters) {
      if (rows == Table::MaxRows) throw "too many code letters";
      const std::uint8_t row = rows++;
      table.RowOf[static_cast<unsigned char>(letter)] = row;
      for (std::uint8_t& entry : table.EntryOf[row])
        entry = CounterIndex(block.Fallback) | Table::Adds | Table::Unknown;
      for (const CodeRule& rule : block.Rules) {
        if (rule.Code.size() != 2) throw "every listed code has two characters";
        if (rule.Code[0] != letter) continue;
        table.EntryOf[row][static_cast<unsigned char>(rule.Code[1])] =
            rule.Counter ? static_cast<std::uint8_t>(CounterIndex(rule.Counter) | Table::Adds)
                         : Table::CountsNothing;
      }
    }
  }
  return table;
}

// The entry of one message line's command code.
inline std::uint8_t MessageCodeEntry(const MessageCodeTable& table, std::string_view code) {
  const std::uint8_t row =
      code.empty() ? MessageCodeTable::NoRow : table.RowOf[static_cast<unsigned char>(code[0])];
  const std::size_t column =
      code.size() == 2 ? static_cast<unsigned char>(code[1]) : MessageCodeTable::NoSecond;
  return table.EntryOf[row][column];
}

// Counts by an entry. Returns true when the code was unknown to its block, so
// that the notice is raised; a code whose letter picks no block counts nothing
// and asks for no notice.
inline bool CountByEntry(std::uint8_t entry, TallyRecord& tally) {
  tally.*TallyCounters[entry & MessageCodeTable::CounterBits].Member +=
      (entry & MessageCodeTable::Adds) != 0;
  return (entry & MessageCodeTable::Unknown) != 0;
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
