// W0RLI lines: record type at position 1, command code at positions 12 and 13.
#include "analysis/char_table.h"
#include "analysis/classifiers.h"
#include "analysis/line_fields.h"
#include "analysis/message_codes.h"
#include "analysis/scan_lines.h"

namespace {

using T = TallyRecord;

constexpr CodeRule ForwardCodes[] = {
    {"F ", &T::FWD_Personals}, {"F\t", &T::FWD_Personals},
    {"FA", &T::FWD_Bulletins}, {"FB", &T::FWD_Bulletins},
    {"FF", &T::FWD_Bulletins}, {"FJ", &T::FWD_Bulletins},
    {"FP", &T::FWD_Personals}, {"FT", &T::FWD_Traffic},
    {"FR", nullptr},           {"FE", nullptr},
    {"FS", nullptr},
};
constexpr CodeRule IncomingCodes[] = {
    {"Z ", &T::In_Personals}, {"Z\t", &T::In_Personals}, {"ZA", &T::In_Bulletins},
    {"ZB", &T::In_Bulletins}, {"ZF", &T::In_Bulletins},  {"ZP", &T::In_Personals},
    {"ZS", &T::In_Traffic},   {"ZT", &T::In_Traffic},
};
constexpr CodeRule ReadCodes[] = {
    {"RM", &T::Out_Personals}, {"RN", &T::Out_Personals},  {"RT", &T::Out_Traffic},
    {"R ", &T::Out_Bulletins}, {"R\t", &T::Out_Bulletins}, {"RH", nullptr},
};
constexpr CodeBlock MessageBlocks[] = {
    {"F", ForwardCodes, &T::Out_Others},
    {"Z", IncomingCodes, &T::Out_Others},
    {"R", ReadCodes, &T::Out_Others},
    {"S", SendCodes, &T::In_Others},
};
constexpr MessageCodeTable MessageCodes = MakeMessageCodeTable(MessageBlocks);

// The line's kind by its record type. A table, as the types come in no order
// the processor could learn: no branch is taken on them but for the rare "F".
constexpr auto KindOfType = CharTable(
    LineKind::Other, {{'C', LineKind::CLine}, {'M', LineKind::Message}, {'X', LineKind::XLine}});

// The line with its command code, the up to two characters at 12 and 13.
[[gnu::always_inline]] inline bool ClassifyWithCode(std::string_view line, std::string_view code,
                                                    TallyRecord& tally) {
  const auto type = static_cast<unsigned char>(line.empty() ? '\0' : line[0]);
  tally.Kind = KindOfType[type];
  if (type == 'F') {
    CountFileTransferLetter(line, tally);
    CountFileTransferCode(code, tally);
  }
  // Only a message line counts by its code; the others by a mask, not a branch.
  const auto onlyMessages = static_cast<std::uint8_t>(-static_cast<int>(type == 'M'));
  return CountByEntry(MessageCodeEntry(MessageCodes, code) & onlyMessages, tally);
}

// Inlined into the scan's loop as well as called on its own.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  return ClassifyByCodeAt12<ClassifyWithCode>(line, tally);
}

}  // namespace

bool ClassifyW0rliText(std::string_view line, TallyRecord& tally) {
  return Classify(line, tally);
}

std::string_view ScanW0rliLinesFrom(std::string_view line) {
  return ScanLinesWith<LogType::W0rli, Classify, LineDating::NineteenYY>(line);
}
