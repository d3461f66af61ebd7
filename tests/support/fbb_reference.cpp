/*
 * Works out which single counter an FBB log line earns and which kind the line is, purely from
 * fixed positions. CountFbbLineByRules picks a rule by the character at position 13: M, Y and D
 * lines go to functions of their own, while C and X lines get a kind but no counter. Only M lines
 * read and change the caller's channel record, so a file's lines must come in their order with the
 * same record.
 */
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

// "MF 62896 V:": a blank, the number, then " V:".
bool SentMessage(std::string_view line) {
  if (!TextAt(line, 15, " ")) return false;
  const std::size_t after = AfterDigits(line, 16);
  return after > 16 && TextAt(line, after, " V:");
}

FbbReferenceCount MessageLine(std::string_view line, FbbReferenceChannels& channels) {
  const int channel = FbbReferenceChannel(line);
  const char subcode = HasPosition(line, 14) ? line[13] : '\0';
  const bool hasSubcode = HasPosition(line, 14);
  const bool refusalShape = TextAt(line, 15, " B:");
  TallyCount T::*counts = nullptr;
  bool refusal = false;
  if (hasSubcode && IsOneOf(subcode, "SW<XHI")) {
    counts = StoredMessage(line);
  } else if (hasSubcode && (subcode == 'F' || subcode == '>')) {
    if (SentMessage(line)) {
      // A refusal on the same channel just before makes this line count nothing, unless it ends in
      // " [0]". After "MR B:" on channel 05, "MF 62896 V:" on 05 is not counted, but on 06 it is.
      const bool voided = channel >= 0 && channels.Refused[static_cast<std::size_t>(channel)] &&
                          !line.ends_with(" [0]");
      if (!voided) counts = &T::FWD_Others;
    }
  } else if (hasSubcode && subcode == 'R') {
    if (refusalShape) {
      counts = &T::Reject_Count;
      refusal = true;
    } else if (TextAt(line, 15, " ") && IsDigitAt(line, 16)) {
      counts = &T::Out_Others;
    }
  } else if (hasSubcode && subcode == 'N' && refusalShape) {
    counts = &T::Reject_Count;
    refusal = true;
  } else if (hasSubcode && subcode == 'J' && refusalShape) {
    // Counted as a reject, yet refusal stays false, so a following F line on the channel still
    // counts.
    counts = &T::Reject_Count;
  }
  // Written for every M line with a channel, after the old value was read, so a refusal lasts only
  // until that channel's next M line.
  if (channel >= 0) channels.Refused[static_cast<std::size_t>(channel)] = refusal;
  return {counts, LineKind::Message};
}

FbbReferenceCount YappLine(std::string_view line) {
  if (!HasPosition(line, 14)) return {nullptr, LineKind::Other};
  switch (line[13]) {
    case 'D':
    case 'd':
      return {&T::Yapp_downloads, LineKind::YappTransfer};
    case 'U':
    case 'u':
      return {&T::Yapp_uploads, LineKind::YappTransfer};
    default:
      return {nullptr, LineKind::Other};
  }
}

// An FBBDOS command: the word from position 14 to a blank or the line's end.
FbbReferenceCount DosLine(std::string_view line) {
  // The caller has checked position 13, so this cannot throw; a line of exactly 13 bytes gives an
  // empty word, which matches no command.
  std::string_view word = line.substr(13);
  word = word.substr(0, word.find(' '));
  struct Command {
    std::string_view Word;
    TallyCount T::*Counts;
    LineKind Kind;
  };
  const Command commands[] = {
      {"GET", &T::File_downloads, LineKind::FileTransfer},
      {"XGET", &T::File_downloads, LineKind::FileTransfer},
      {"X1GET", &T::File_downloads, LineKind::FileTransfer},
      {"ZGET", &T::File_downloads, LineKind::FileTransfer},
      {"BGET", &T::File_downloads, LineKind::FileTransfer},
      {"PUT", &T::File_uploads, LineKind::FileTransfer},
      {"XPUT", &T::File_uploads, LineKind::FileTransfer},
      {"ZPUT", &T::File_uploads, LineKind::FileTransfer},
      {"BPUT", &T::File_uploads, LineKind::FileTransfer},
      {"YGET", &T::Yapp_downloads, LineKind::YappTransfer},
      {"YPUT", &T::Yapp_uploads, LineKind::YappTransfer},
  };
  // The whole word must match in upper case: "GETX" and "get" both end up as Other.
  for (const Command& command : commands)
    if (word == command.Word) return {command.Counts, command.Kind};
  return {nullptr, LineKind::Other};
}

}  // namespace

int FbbReferenceChannel(std::string_view line) {
  if (!IsDigitAt(line, 11) || !IsDigitAt(line, 12)) return -1;
  // Two digits give 0 to 99, which fits the 100 entries of Refused.
  return (line[10] - '0') * 10 + (line[11] - '0');
}

void ForgetReferenceRefusals(FbbReferenceChannels& channels) {
  channels.Refused.fill(false);
}

FbbReferenceCount CountFbbLineByRules(std::string_view line, FbbReferenceChannels& channels) {
  if (!HasPosition(line, 13)) return {nullptr, LineKind::Other};
  switch (line[12]) {
    case 'M':
      return MessageLine(line, channels);
    case 'Y':
      return YappLine(line);
    case 'D':
      return DosLine(line);
    case 'C':
      return {nullptr, LineKind::CLine};
    case 'X':
      return {nullptr, LineKind::XLine};
    default:
      return {nullptr, LineKind::Other};
  }
}
