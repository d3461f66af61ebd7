// MBL313 lines: the W0RLI layout, with T lines as message lines, the "$" and
// "<"/">" codes, and YAPP transfers on Y lines.
#include "analysis/classifiers.h"
#include "analysis/line_fields.h"
#include "analysis/message_codes.h"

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

}  // namespace

bool ClassifyMbl313Text(std::string_view line, TallyRecord& tally) {
  std::string_view code = LineField(line, 12, 2);
  bool unknown = false;
  tally.Kind = LineKind::Other;

  if (CharAt(line, 1, 'C')) {
    tally.Kind = LineKind::CLine;
  } else if (CharAt(line, 1, 'T') || CharAt(line, 1, 'M')) {
    tally.Kind = LineKind::Message;
    unknown = CountMessageCode(MessageCodes, code, tally);
  }

  if (CharAt(line, 1, 'F')) CountFileTransferLetter(line, tally);

  if (CharAt(line, 1, 'Y')) {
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

  if (CharAt(line, 1, 'F')) CountFileTransferCode(code, tally);

  if (CharAt(line, 1, 'X')) tally.Kind = LineKind::XLine;
  return unknown;
}
