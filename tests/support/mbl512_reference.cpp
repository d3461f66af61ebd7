#include "support/mbl512_reference.h"

#include <cstddef>
#include <string>

namespace {

using T = TallyRecord;

// Positions count from 1. The text from position 11, at most two characters.
std::string_view CommandCode(std::string_view line) {
  if (line.size() < 11) return {};
  return line.substr(10, 2);
}

// The last character of the first run of non-blanks at or after position 13;
// 0 when there is none.
char TypeLetter(std::string_view line) {
  std::size_t position = 13;
  while (position <= line.size() && line[position - 1] == ' ') ++position;
  if (position > line.size()) return 0;
  while (position + 1 <= line.size() && line[position] != ' ') ++position;
  return line[position - 1];
}

// Whether the first occurrence of text in the whole line begins at position 11.
bool FirstOccursAt11(std::string_view line, std::string_view text) {
  for (std::size_t start = 1; start + text.size() - 1 <= line.size(); ++start) {
    if (line.substr(start - 1, text.size()) == text) return start == 11;
  }
  return false;
}

bool IsOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code == c) return true;
  return false;
}

}  // namespace

Mbl512ReferenceCount CountMbl512LineByRules(std::string_view line) {
  const std::string_view code = CommandCode(line);
  const char type = TypeLetter(line);
  Mbl512ReferenceCount count{nullptr, LineKind::Other};
  // Each step in turn; a later one that holds overrides the kind.
  if (code.starts_with('M')) count.Kind = LineKind::Message;
  if (IsOneOf(code, {"M<", "MS"}))
    count.Counts = type == 'B'   ? &T::In_Bulletins
                   : type == 'P' ? &T::In_Personals
                   : type == 'T' ? &T::In_Traffic
                                 : &T::In_Others;
  if (IsOneOf(code, {"M>", "MF", "M$"}))
    count.Counts = type == 'B'   ? &T::FWD_Bulletins
                   : type == 'P' ? &T::FWD_Personals
                   : type == 'T' ? &T::FWD_Traffic
                                 : &T::Out_Others;
  if (code == "MN") count.Counts = &T::Reject_Count;
  if (code == "M*") count.Counts = &T::Orig_Count;
  if (FirstOccursAt11(line, "MRN") || FirstOccursAt11(line, "MRM") || FirstOccursAt11(line, "MVM"))
    count.Counts = &T::Out_Personals;
  else if (IsOneOf(code, {"MR", "MV"}))
    count.Counts = &T::Out_Bulletins;
  if (FirstOccursAt11(line, "X")) count.Kind = LineKind::XLine;
  if (FirstOccursAt11(line, "C")) count.Kind = LineKind::CLine;
  if (FirstOccursAt11(line, "YYU")) count = {&T::Yapp_uploads, LineKind::YappTransfer};
  if (FirstOccursAt11(line, "YYD")) count = {&T::Yapp_downloads, LineKind::YappTransfer};
  if (code == "FD") count = {&T::File_downloads, LineKind::FileTransfer};
  if (code == "FU") count = {&T::File_uploads, LineKind::FileTransfer};
  return count;
}
