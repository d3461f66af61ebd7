// MBL313 lines: the W0RLI layout, with T lines as message lines, the "$" and
// "<"/">" codes, and YAPP transfers on Y lines.
#include "analysis/char_table.h"
#include "analysis/classifiers.h"
#include "analysis/line_fields.h"
#include "analysis/message_codes.h"
#include "analysis/scan_lines.h"

namespace {

using T = TallyRecord;

constexpr CodeRule ForwardCodes[] = {
    {"$A", &T::FWD_Bulletins}, {"$B", &T::FWD_Bulletins},  {"$J", &T::FWD_Bulletins},
    {"$F", &T::FWD_Bulletins}, {"FA", &T::FWD_Bulletins},  {"FB", &T::FWD_Bulletins},
    {"FF", &T::FWD_Bulletins}, {"FJ", &T::FWD_Bulletins},  {"$P", &T::FWD_Personals},
    {"$ ", &T::FWD_Personals}, {"$\t", &T::FWD_Personals}, {"FP", &T::FWD_Personals},
    {"F ", &T::FWD_Personals}, {"F\t", &T::FWD_Personals}, {"$T", &T::FWD_Traffic},
    {"FS", &T::FWD_Traffic},   {"FT", &T::FWD_Traffic},
};
constexpr CodeRule IncomingCodes[] = {
    {"<A", &T::In_Bulletins}, {"<B", &T::In_Bulletins}, {"<F", &T::In_Bulletins},
    {">A", &T::In_Bulletins}, {">B", &T::In_Bulletins}, {">F", &T::In_Bulletins},
    {"<P", &T::In_Personals}, {"< ", &T::In_Personals}, {"<\t", &T::In_Personals},
    {">P", &T::In_Personals}, {"> ", &T::In_Personals}, {">\t", &T::In_Personals},
    {"<S", &T::In_Traffic},   {"<T", &T::In_Traffic},   {">S", &T::In_Traffic},
    {">T", &T::In_Traffic},
};
constexpr CodeRule ReadCodes[] = {
    {"RM", &T::Out_Personals}, {"RN", &T::Out_Personals},  {"RT", &T::Out_Traffic},
    {"R ", &T::Out_Bulletins}, {"R\t", &T::Out_Bulletins},
};
constexpr CodeBlock MessageBlocks[] = {
    {"$F", ForwardCodes, &T::Out_Others},
    {"<>", IncomingCodes, &T::Out_Others},
    {"R", ReadCodes, &T::Out_Others},
    {"S", SendCodes, &T::In_Others},
};
constexpr MessageCodeTable MessageCodes = MakeMessageCodeTable(MessageBlocks);

// The line's kind by its record type. A table, as the types come in no order
// the processor could learn: no branch is taken on them but for the rare "F"
// and "Y".
constexpr auto KindOfType = CharTable(LineKind::Other, {{'C', LineKind::CLine},
                                                        {'M', LineKind::Message},
                                                        {'T', LineKind::Message},
                                                        {'X', LineKind::XLine}});

// The line with its command code, the up to two characters at 12 and 13.
[[gnu::always_inline]] inline bool ClassifyWithCode(std::string_view line, std::string_view code,
                                                    TallyRecord& tally) {
  const auto type = static_cast<unsigned char>(line.empty() ? '\0' : line[0]);
  tally.Kind = KindOfType[type];
  bool unknown = false;

  if (type == 'F') {
    CountFileTransferLetter(line, tally);
    CountFileTransferCode(code, tally);
  }

  if (type == 'Y') {
    if (code == "YU") {
      ++tally.Yapp_uploads;
      tally.Kind = LineKind::YappTransfer;
    } else if (code == "YD") {
      ++tally.Yapp_downloads;
      tally.Kind = LineKind::YappTransfer;
    } else if (code != "YW") {
      unknown = true;
    }
  }

  // Only a message line counts by its code; the others by a mask, not a branch.
  const auto onlyMessages =
      static_cast<std::uint8_t>(-static_cast<int>(KindOfType[type] == LineKind::Message));
  return CountByEntry(MessageCodeEntry(MessageCodes, code) & onlyMessages, tally) || unknown;
}

// Inlined into the scan's loop as well as called on its own.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  return ClassifyByCodeAt12<ClassifyWithCode>(line, tally);
}

}  // namespace

bool ClassifyMbl313Text(std::string_view line, TallyRecord& tally) {
  return Classify(line, tally);
}

std::string_view ScanMbl313LinesFrom(std::string_view line) {
  return ScanLinesWith<LogType::Mbl313, Classify, LineDating::NineteenYY>(line);
}
