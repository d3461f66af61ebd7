#include "support/fbb_reference.h"

#include <cstddef>

namespace {

using T = TallyRecord;

// Positions count from 1, as FBB's documentation counts them.
bool HasPosition(std::string_view line, std::size_t position) {
  // Position 0 is turned down because position - 1 would wrap around in an unsigned type.
  return position >= 1 && position <= line.size();
}

bool IsDigitAt(std::string_view line, std::size_t position) {
  return HasPosition(line, position) && line[position - 1] >= '0' && line[position - 1] <= '9';
}

bool TextAt(std::string_view line, std::size_t position, std::string_view text) {
  // The position check must come first, since substr throws when its start lies beyond the end.
  // Text cut short by the line's end just fails to match.
  return HasPosition(line, position) && line.substr(position - 1).starts_with(text);
}

// The first position after the digits that start at from.
std::size_t AfterDigits(std::string_view line, std::size_t from) {
  std::size_t position = from;
  while (IsDigitAt(line, position)) ++position;
  // Equals from when no digit stands there, and is one past the last position when the digits run
  // to the line's end, so callers check both.
  return position;
}

bool IsOneOf(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// What runs from position from to the next blank or the line's end.
std::string_view WordFrom(std::string_view line, std::size_t from) {
  if (!HasPosition(line, from)) return {};
  std::string_view word = line.substr(from - 1);
  return word.substr(0, word.find(' '));
}

// The partner named by " V:" at position at: the word after it. False when
// the line has no " V:" there.
bool PartnerAt(std::string_view line, std::size_t at, std::string& partner) {
  if (!TextAt(line, at, " V:")) return false;
  partner = std::string(WordFrom(line, at + 3));
  return true;
}

// "MS 64101B F:": a blank, the number, its kind, then " F:". Null when the
// line is not of that shape.
TallyCount T::*StoredMessage(std::string_view line) {
  if (!TextAt(line, 15, " ")) return nullptr;
  const std::size_t kindAt = AfterDigits(line, 16);
  // In the example the digits fill 16 to 20, so the kind is B at 21 and " F:" starts at 22.
  if (kindAt == 16 || !HasPosition(line, kindAt)) return nullptr;
  if (!TextAt(line, kindAt + 1, " F:")) return nullptr;
  switch (line[kindAt - 1]) {
    case 'B':
      return &T::In_Bulletins;
    case 'P':
      return &T::In_Personals;
    case 'T':
      return &T::In_Traffic;
    default:
      return &T::In_Others;
  }
}

// "MF 62896 V:F1EBV": a blank, the number, then " V:" and the partner.
bool SentMessage(std::string_view line, std::string& partner) {
  if (!TextAt(line, 15, " ")) return false;
  const std::size_t after = AfterDigits(line, 16);
  return after > 16 && PartnerAt(line, after, partner);
}

// "MN B:4759_EA6RCM V:F1EBV": the BID runs from position 18 to a blank, then
// " V:" names the partner. False for a refusal that names none.
bool RefusedPartner(std::string_view line, std::string& partner) {
  return PartnerAt(line, 18 + WordFrom(line, 18).size(), partner);
}

FbbReferenceCount MessageLine(std::string_view line, FbbReferenceChannel& channel) {
  const char subcode = HasPosition(line, 14) ? line[13] : '\0';
  const bool hasSubcode = HasPosition(line, 14);
  const bool refusalShape = TextAt(line, 15, " B:");
  TallyCount T::*counts = nullptr;
  bool refusal = false;
  std::string partner;
  if (hasSubcode && IsOneOf(subcode, "SW<XHI")) {
    counts = StoredMessage(line);
  } else if (hasSubcode && (subcode == 'F' || subcode == '>')) {
    if (SentMessage(line, partner)) {
      // FBB's MF after an MBL refusal is the refused message, never sent:
      // the refusal's partner, in any case, unless its size shows [0].
      const bool voided = channel.Refused && SameInAnyCase(partner, channel.RefusedPartner) &&
                          !line.ends_with(" [0]");
      if (!voided) counts = &T::FWD_Others;
    }
  } else if (hasSubcode && subcode == 'R') {
    if (refusalShape) {
      counts = &T::Reject_Count;
      refusal = RefusedPartner(line, partner);
    } else if (TextAt(line, 15, " ") && IsDigitAt(line, 16)) {
      counts = &T::Out_Others;
    }
  } else if (hasSubcode && subcode == 'N' && refusalShape) {
    counts = &T::Reject_Count;
    refusal = RefusedPartner(line, partner);
  } else if (hasSubcode && subcode == 'J' && refusalShape) {
    counts = &T::Reject_Count;
  }
  channel.Refused = refusal;
  if (refusal) channel.RefusedPartner = partner;
  return {counts, LineKind::Message};
}

FbbReferenceCount YappLine(std::string_view line, FbbReferenceChannel& channel) {
  if (!HasPosition(line, 14)) return {nullptr, LineKind::Other};
  switch (line[13]) {
    case 'D':
    case 'd':
      channel.YappLine = 'D';
      channel.YappRest = std::string(line.substr(14));
      return {&T::Yapp_downloads, LineKind::YappTransfer};
    case 'U':
    case 'u':
      channel.YappLine = 'U';
      channel.YappRest = std::string(line.substr(14));
      return {&T::Yapp_uploads, LineKind::YappTransfer};
    default:
      return {nullptr, LineKind::Other};
  }
}

// FBB cuts the text after the event letter to 66 characters.
constexpr std::size_t LongestFbbLine = 12 + 1 + 66;

// An FBBDOS command: the word from position 14 to a blank or the line's end.
// YGET and YPUT on a telnet port log their YAPP line first ("YD NAME",
// "YU NAME"), then "DYGET NAME": when the channel's line before was that
// YAPP line and the rest after the word is the rest after its subcode (in
// any case; only the start of it in a line that FBB cut), it is the same
// transfer.
FbbReferenceCount DosLine(std::string_view line, char yappBefore, const std::string& yappRest) {
  const std::string_view word = WordFrom(line, 14);
  struct Command {
    std::string_view Word;
    TallyCount T::*Counts;
    LineKind Kind;
    char AfterYapp;
  };
  const Command commands[] = {
      {"GET", &T::File_downloads, LineKind::FileTransfer, 0},
      {"XGET", &T::File_downloads, LineKind::FileTransfer, 0},
      {"X1GET", &T::File_downloads, LineKind::FileTransfer, 0},
      {"ZGET", &T::File_downloads, LineKind::FileTransfer, 0},
      {"BGET", &T::File_downloads, LineKind::FileTransfer, 0},
      {"PUT", &T::File_uploads, LineKind::FileTransfer, 0},
      {"XPUT", &T::File_uploads, LineKind::FileTransfer, 0},
      {"ZPUT", &T::File_uploads, LineKind::FileTransfer, 0},
      {"BPUT", &T::File_uploads, LineKind::FileTransfer, 0},
      {"YGET", &T::Yapp_downloads, LineKind::YappTransfer, 'D'},
      {"YPUT", &T::Yapp_uploads, LineKind::YappTransfer, 'U'},
  };
  for (const Command& command : commands) {
    if (word != command.Word) continue;
    if (command.AfterYapp != 0 && command.AfterYapp == yappBefore) {
      const std::string_view rest = line.substr(13 + word.size());
      const bool cut = line.size() == LongestFbbLine && rest.size() < yappRest.size();
      if (SameInAnyCase(rest,
                        std::string_view(yappRest).substr(0, cut ? rest.size() : yappRest.size())))
        return {nullptr, command.Kind};
    }
    return {command.Counts, command.Kind};
  }
  return {nullptr, LineKind::Other};
}

}  // namespace

bool IsFbbLineByRules(std::string_view line) {
  for (std::size_t position = 1; position <= 12; ++position)
    if (!IsDigitAt(line, position)) return false;
  const int month = (line[0] - '0') * 10 + (line[1] - '0');
  return month >= 1 && month <= 12 && HasPosition(line, 13) && line[12] >= 'A' && line[12] <= 'Z';
}

int FbbReferenceChannelOf(std::string_view line) {
  if (!IsFbbLineByRules(line)) return -1;
  return (line[10] - '0') * 10 + (line[11] - '0');
}

void ForgetReferenceChannels(FbbReferenceChannels& channels) {
  channels.Channels.fill(FbbReferenceChannel{});
}

FbbReferenceCount CountFbbLineByRules(std::string_view line, FbbReferenceChannels& channels) {
  // Any other line is only echoed: it counts nothing and touches no channel.
  const int number = FbbReferenceChannelOf(line);
  if (number < 0) return {nullptr, LineKind::Other};
  FbbReferenceChannel& channel = channels.Channels[static_cast<std::size_t>(number)];
  // A YAPP line is there for the channel's next line only.
  const char yappBefore = channel.YappLine;
  channel.YappLine = 0;
  switch (line[12]) {
    case 'M':
      return MessageLine(line, channel);
    case 'Y':
      return YappLine(line, channel);
    case 'D':
      return DosLine(line, yappBefore, channel.YappRest);
    case 'C':
      // A refusal holds within its session.
      channel.Refused = false;
      return {nullptr, LineKind::CLine};
    case 'X':
      channel.Refused = false;
      return {nullptr, LineKind::XLine};
    default:
      return {nullptr, LineKind::Other};
  }
}
