// LinBPQ BBS lines (analysis/bpq_log.h has their layout). A message, a
// proposal or a read is told over several lines of one call, so the counts
// come where the last of them stands, from the state of its call:
// - in: the "Message:" line of a user's message, by the kind of the call's
//   last send command; each "Uncompressing Message" of a partner, or its
//   Ctrl-Z line in uncompressed FBB, by the proposal our FS accepted in turn;
//   the partner's "/ex" after our OK to its S line, by that S.
// - out: "[End of Message" after a read header, by its Type/Status letter.
// - forwarded: each accepting character of the partner's FS, by our proposal
//   in turn; the partner's OK to our S line, by that S.
// - rejects: each refusing FS character, either way; "NO - ...", either way;
//   a user's message refused for its BID or by the filters.
// - YAPP up: "YAPP file NAME received"; YAPP down: "YAPP NAME" that the next
//   answer does not refuse; file down: "[End of File NAME]".
// What cannot be tied (a log read without the one before it) counts as
// Others. Lines of no session (all spaces in the call field) count nothing:
// messages the BBS makes itself, and the sender's "Compressed Message" lines,
// which B2 writes for refused proposals too. Unlike the other formats, one
// line may count more than once: an FS line answers a whole block.
#include <cstring>
#include <string_view>

#include "analysis/bpq_log.h"
#include "analysis/bpq_station_lines.h"
#include "analysis/classifiers.h"
#include "analysis/line_words.h"
#include "analysis/log_lines.h"
#include "analysis/scan_lines.h"
#include "text/ascii_case.h"

namespace {

using T = TallyRecord;
using Counter = TallyCount TallyRecord::*;

constexpr Counter InBy[] = {&T::In_Bulletins, &T::In_Personals, &T::In_Traffic, &T::In_Others};
constexpr Counter OutBy[] = {&T::Out_Bulletins, &T::Out_Personals, &T::Out_Traffic, &T::Out_Others};
constexpr Counter FwdBy[] = {&T::FWD_Bulletins, &T::FWD_Personals, &T::FWD_Traffic, &T::FWD_Others};

void Count(TallyRecord& tally, const Counter (&by)[4], BpqKind kind) {
  if (kind == BpqKind::None) kind = BpqKind::Other;
  ++(tally.*by[static_cast<std::size_t>(kind)]);
  tally.Kind = LineKind::Message;
}

void CountReject(TallyRecord& tally) {
  ++tally.Reject_Count;
  tally.Kind = LineKind::Message;
}

BpqKind KindOf(char letter) {
  switch (AsciiUpper(letter)) {
    case 'B':
      return BpqKind::Bulletin;
    case 'P':
      return BpqKind::Personal;
    case 'T':
      return BpqKind::Traffic;
    default:
      return BpqKind::Other;
  }
}

// Texts of the BBS, compared in place: of a known length, the compiler
// makes each compare a few loads instead of a library call.
template <std::size_t Size>
[[gnu::always_inline]] inline bool StartsWith(std::string_view text, const char (&start)[Size]) {
  return text.size() >= Size - 1 && __builtin_memcmp(text.data(), start, Size - 1) == 0;
}

template <std::size_t Size>
[[gnu::always_inline]] inline bool Is(std::string_view text, const char (&whole)[Size]) {
  return text.size() == Size - 1 && __builtin_memcmp(text.data(), whole, Size - 1) == 0;
}

template <std::size_t Size>
[[gnu::always_inline]] inline bool EndsWith(std::string_view text, const char (&end)[Size]) {
  return text.size() >= Size - 1 &&
         __builtin_memcmp(text.data() + text.size() - (Size - 1), end, Size - 1) == 0;
}

// The first word of what a session typed, as the BBS takes its commands.
std::string_view FirstWord(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  const std::size_t to = text.find_first_of(" \t\r", from);
  return text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

// A send command: a word starting with S, whose second letter is the kind
// (none: P; R reply and C copy: P). None for any other word.
BpqKind SendCommandKind(std::string_view text) {
  const std::string_view word = FirstWord(text);
  if (word.empty() || AsciiUpper(word[0]) != 'S') return BpqKind::None;
  if (word.size() == 1) return BpqKind::Personal;
  switch (AsciiUpper(word[1])) {
    case 'B':
    case 'P':
    case 'T':
      return KindOf(word[1]);
    case 'R':
    case 'C':
      return BpqKind::Personal;
    default:
      return BpqKind::None;
  }
}

// Our own text-mode proposal, as the BBS writes it: "SB ALL @ WW < G2DEF $BID".
BpqKind TextProposalKind(std::string_view text) {
  if (text.size() < 3 || text[0] != 'S' || text[2] != ' ') return BpqKind::None;
  const char letter = text[1];
  return letter == 'B' || letter == 'P' || letter == 'T' ? KindOf(letter) : BpqKind::None;
}

// An FBB proposal: "FA T G1ABC NTSTX 75001 4_N0AAA 93" (FA, FB: the field
// after it) or "FC EM BID usize csize FROM AT TO KIND" (the last field, absent
// to software other than BPQ). None for any other line.
BpqKind ProposalKind(std::string_view text) {
  if (text.size() < 3 || text[0] != 'F' || text[2] != ' ') return BpqKind::None;
  if (text[1] == 'A' || text[1] == 'B')
    return text.size() >= 5 && text[4] == ' ' ? KindOf(text[3]) : BpqKind::Other;
  if (text[1] != 'C') return BpqKind::None;
  std::string_view fields = text.substr(0, text.find_last_not_of(" \r") + 1);
  const std::string_view last = fields.substr(fields.find_last_of(' ') + 1);
  return last.size() == 1 ? KindOf(last[0]) : BpqKind::Other;
}

void Push(BpqKindList& list, BpqKind kind) {
  if (list.Count < BpqBlockMax) list.Kinds[list.Count++] = kind;
}

BpqKind PopFirst(BpqKindList& list) {
  if (list.Count == 0) return BpqKind::Other;
  const BpqKind first = list.Kinds[0];
  for (std::size_t i = 1; i < list.Count; ++i) list.Kinds[i - 1] = list.Kinds[i];
  --list.Count;
  return first;
}

enum class Answer : std::uint8_t { Accepted, Refused, Deferred };

// Each answer of an FS line ("FS +-=!120"), matched in order to the block's
// proposals (Others past their end); the list is done with.
template <typename Take>
void ReadFsAnswers(std::string_view text, BpqKindList& proposals, Take take) {
  std::size_t next = 0;
  for (std::size_t i = 3; i < text.size(); ++i) {
    Answer answer;
    switch (text[i]) {
      case '+':
      case 'Y':
      case 'H':
        answer = Answer::Accepted;
        break;
      case '!':
      case 'A':  // accepted from an offset: its digits follow
        answer = Answer::Accepted;
        while (i + 1 < text.size() && IsDigit(text[i + 1])) ++i;
        break;
      case '-':
      case 'N':
      case 'R':
      case 'E':
        answer = Answer::Refused;
        break;
      case '=':
      case 'L':
        answer = Answer::Deferred;
        break;
      default:
        continue;
    }
    take(answer, next < proposals.Count ? proposals.Kinds[next] : BpqKind::Other);
    ++next;
  }
  proposals.Count = 0;
}

bool EndsEntry(std::string_view text) {
  return EqualsIgnoringAsciiCase(text, "/ex") || text.find('\x1A') != std::string_view::npos;
}

bool IsEntryPrompt(std::string_view text) {
  return Is(text, "Enter Title (only):") || Is(text, "Enter Message Text (end with /ex or ctrl/z)");
}

bool RefusesYapp(std::string_view text) {
  return Is(text, "Filename missing") || Is(text, "Invalid filename") ||
         (StartsWith(text, "File ") && EndsWith(text, " not found"));
}

// '<': what the session sent.
void Received(const char* call, std::string_view text, TallyRecord& tally) {
  BpqCallRecord* state = FindBpqCall(call);
  if (state != nullptr && state->Entry != BpqEntry::None) {
    // The message's own lines; its end counts a partner's.
    if (!EndsEntry(text)) return;
    if (state->Entry == BpqEntry::ByPartner) Count(tally, InBy, state->SendKind);
    state->Entry = BpqEntry::None;
    return;
  }
  if (state != nullptr && state->OurTextProposal != BpqKind::None) {
    const BpqKind kind = state->OurTextProposal;
    state->OurTextProposal = BpqKind::None;
    // The partner takes a line starting with O as OK, with N as NO.
    if (!text.empty() && text[0] == 'O') return Count(tally, FwdBy, kind);
    if (!text.empty() && text[0] == 'N') return CountReject(tally);
  }
  if (text.empty()) return;
  const char first = text[0];
  const BpqKind proposal = first == 'F' ? ProposalKind(text) : BpqKind::None;
  if (proposal != BpqKind::None) {
    BpqCallRecord& proposer = BpqCallState(call);
    proposer.Accepted.Count = 0;  // a new block: what the last one sent has come
    Push(proposer.Theirs, proposal);
    return;
  }
  if (first == 'F' && StartsWith(text, "FS ")) {
    BpqKindList unknown{};
    ReadFsAnswers(text, state != nullptr ? state->Ours : unknown,
                  [&tally](Answer answer, BpqKind kind) {
                    if (answer == Answer::Accepted) Count(tally, FwdBy, kind);
                    if (answer == Answer::Refused) CountReject(tally);
                  });
    return;
  }
  if (state != nullptr && state->Accepted.Count > 0) {
    // An uncompressed FBB message: its title and text, ended by a Ctrl-Z line.
    if (Is(text, "FF") || Is(text, "FQ")) {
      state->Accepted.Count = 0;
    } else if (text.find('\x1A') != std::string_view::npos) {
      Count(tally, InBy, PopFirst(state->Accepted));
    }
    return;
  }
  // A command: its first word, after any blanks, starts with S or Y.
  const std::string_view word = first == ' ' || first == '\t' ? FirstWord(text) : text;
  const char letter = word.empty() ? '\0' : static_cast<char>(word[0] | 0x20);
  if (letter != 's' && letter != 'y') return;
  const BpqKind send = SendCommandKind(text);
  if (send != BpqKind::None) {
    BpqCallRecord& sender = BpqCallState(call);
    sender.SendKind = send;
    sender.SendAnswered = false;
    return;
  }
  const std::string_view command = FirstWord(text);
  if (command.size() >= 4 && EqualsIgnoringAsciiCase(command.substr(0, 4), "YAPP")) {
    BpqCallState(call).YappAsked = true;
    tally.Kind = LineKind::YappTransfer;
  }
}

// '>': what the BBS sent to the session.
void Sent(const char* call, std::string_view text, TallyRecord& tally) {
  BpqCallRecord* state = FindBpqCall(call);
  bool sendWaiting = false;
  if (state != nullptr) {
    if (state->YappAsked) {
      // The download begins (in packets that are not logged) unless refused.
      state->YappAsked = false;
      tally.Kind = LineKind::YappTransfer;
      if (RefusesYapp(text)) return;
      ++tally.Yapp_downloads;
    }
    if (state->Entry != BpqEntry::None && !IsEntryPrompt(text)) state->Entry = BpqEntry::None;
    sendWaiting = !state->SendAnswered;
    state->SendAnswered = true;
    state->OurTextProposal = BpqKind::None;
  }
  if (text.empty()) return;
  switch (text[0]) {
    case 'M':
    case 'F':
    case '\r':
    case 'E':
    case 'O':
    case 'N':
    case '*':
    case 'S':
      break;
    default:
      return;  // nothing below starts so
  }
  if (StartsWith(text, "Message: ")) {
    Count(tally, InBy, state != nullptr ? state->SendKind : BpqKind::Other);
  } else if (StartsWith(text, "From: ")) {
    constexpr std::string_view Status = "\rType/Status: ";
    const std::size_t at = text.find(Status);
    if (at != std::string_view::npos && at + Status.size() < text.size()) {
      BpqCallState(call).ReadKind = KindOf(text[at + Status.size()]);
      tally.Kind = LineKind::Message;
    }
  } else if (StartsWith(text, "\r\r[End of Message #")) {
    Count(tally, OutBy, state != nullptr ? state->ReadKind : BpqKind::Other);
    if (state != nullptr) state->ReadKind = BpqKind::None;
  } else if (StartsWith(text, "\r\r[End of File ")) {
    ++tally.File_downloads;
    tally.Kind = LineKind::FileTransfer;
  } else if (IsEntryPrompt(text)) {
    if (state != nullptr && (sendWaiting || state->Entry == BpqEntry::ByUser))
      state->Entry = BpqEntry::ByUser;
  } else if (Is(text, "OK")) {
    if (state != nullptr && sendWaiting) state->Entry = BpqEntry::ByPartner;
  } else if (StartsWith(text, "NO - ") || Is(text, "*** Error- Duplicate BID") ||
             Is(text, "*** Error - Message Filters prevent sending this message")) {
    CountReject(tally);
  } else if (StartsWith(text, "FS ")) {
    // Proposals that no state holds are Others.
    BpqKindList unknown{};
    BpqKindList accepted = state != nullptr ? state->Accepted : BpqKindList{};
    ReadFsAnswers(text, state != nullptr ? state->Theirs : unknown,
                  [&tally, &accepted](Answer answer, BpqKind kind) {
                    if (answer == Answer::Accepted) Push(accepted, kind);
                    if (answer == Answer::Refused) CountReject(tally);
                  });
    if (accepted.Count > 0) BpqCallState(call).Accepted = accepted;
  } else if (const BpqKind proposal = ProposalKind(text); proposal != BpqKind::None) {
    Push(BpqCallState(call).Ours, proposal);
  } else if (const BpqKind offered = TextProposalKind(text); offered != BpqKind::None) {
    BpqCallState(call).OurTextProposal = offered;
  }
}

// '|': session events.
void Happened(const char* call, std::string_view text, TallyRecord& tally) {
  if (StartsWith(text, "Uncompressing Message")) {
    BpqCallRecord* state = FindBpqCall(call);
    Count(tally, InBy, state != nullptr ? PopFirst(state->Accepted) : BpqKind::Other);
  } else if (StartsWith(text, "Incoming Connect from ") || StartsWith(text, "Connecting to BBS ")) {
    // A new session starts afresh, whatever an old one left behind.
    DropBpqCall(call);
    tally.Kind = LineKind::CLine;
  } else if (EndsWith(text, " Disconnected")) {
    const BpqCallRecord* state = FindBpqCall(call);
    if (state != nullptr && state->YappAsked) {
      ++tally.Yapp_downloads;
    }
    DropBpqCall(call);
    tally.Kind = LineKind::XLine;
  }
}

bool HasNoCall(const char* call) {
  return __builtin_memcmp(call, "          ", BpqCallField) == 0;
}

[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  tally.Kind = LineKind::Other;
  if (line.size() < BpqTextAt) return false;
  const char* const call = line.data() + BpqCallAt;
  if (HasNoCall(call)) return false;
  const std::string_view text = line.substr(BpqTextAt);
  switch (line[BpqFlagAt]) {
    case '<':
      Received(call, text, tally);
      break;
    case '>':
      Sent(call, text, tally);
      break;
    case '|':
      Happened(call, text, tally);
      break;
    case '!':
      if (StartsWith(text, "YAPP file ") && EndsWith(text, " received")) {
        ++tally.Yapp_uploads;
        tally.Kind = LineKind::YappTransfer;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

bool ClassifyBpqText(std::string_view line, TallyRecord& tally) {
  return Classify(line, tally);
}

namespace {

// A run that counts stations gives each line, once classified, to them as
// well.
[[gnu::always_inline]] inline bool ClassifyCountingStations(std::string_view line,
                                                            TallyRecord& tally) {
  if (tally.Kind == LineKind::AfterReset) [[unlikely]]
    BpqTallyCounted = BpqTrafficCountsOf(tally);
  const bool unknown = Classify(line, tally);
  SeeBpqStationLine(line, tally);
  return unknown;
}

}  // namespace

std::string_view ScanBpqLinesFrom(std::string_view line) {
  if (StationCounting.On)
    return ScanLinesWith<LogType::Bpq, ClassifyCountingStations, LineDating::TwentyStamp,
                         KeepTheYear, HasStampDate, LongRecordCapacity>(line);
  return ScanLinesWith<LogType::Bpq, Classify, LineDating::TwentyStamp, KeepTheYear, HasStampDate,
                       LongRecordCapacity>(line);
}
