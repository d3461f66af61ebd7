// What the scan of LinBPQ logs keeps per call: a message, a proposal and its
// answer, a read header and its end lie on different lines, tied only by the
// call field and their order. LinBPQ cuts its daily file at 00:00 UTC, in
// the middle of sessions, so the state carries from one log to the next of a
// run, in list order. One plain record, so that it can be kept.
//
// A BPQ line: "YYMMDD HH:MM:SS " (UTC), a flag at position 17 ('<' received
// from the session, '>' sent to it, '|' an event, '?' a routing trace or a
// reason, '!' start, YAPP, errors), the call field at 18 to 27 (the session's
// call padded with spaces; all spaces for lines of no session), the text from
// 28 on. Lines end in CR LF; bare CRs and Ctrl-Z bytes are inside lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr std::size_t BpqFlagAt = 16;  // 0-based places in the line
constexpr std::size_t BpqCallAt = 17;
constexpr std::size_t BpqCallField = 10;
constexpr std::size_t BpqTextAt = BpqCallAt + BpqCallField;

// The kind of a message, in the order of the In_, Out_ and FWD_ counters.
enum class BpqKind : std::uint8_t { Bulletin, Personal, Traffic, Other, None };

// How a message being entered on a session ends and counts.
enum class BpqEntry : std::uint8_t {
  None,
  ByUser,     // after "Enter Title" or "Enter Message Text": the "Message:" line counts it
  ByPartner,  // after our "OK" to the partner's S line: its "/ex" counts it
};

// FBB blocks hold up to 5 proposals; more are kept up to this many, the
// rest counted as Others.
constexpr std::size_t BpqBlockMax = 8;

struct BpqKindList {
  std::array<BpqKind, BpqBlockMax> Kinds;
  std::uint8_t Count;
};

struct BpqCallRecord {
  char Call[BpqCallField];  // the call field as the line has it
  bool InUse;
  std::uint64_t LastUse;    // when the state was last touched, to forget the oldest first
  BpqKind SendKind;         // the kind of the call's last send command (S, SP, SB, ST, SR, SC)
  bool SendAnswered;        // the BBS has answered that command
  BpqEntry Entry;           // a message is being entered: the call's '<' lines are its text
  BpqKind ReadKind;         // an open read header's Type/Status letter
  BpqKind OurTextProposal;  // our "S? ... < FROM $BID", waiting for the partner's OK or NO
  bool YappAsked;           // "YAPP NAME" asked, its refusal not seen (yet)
  BpqKindList Theirs;       // the partner's FA/FB/FC proposals of the block, for our FS
  BpqKindList Ours;         // our FA/FB/FC proposals of the block, for the partner's FS
  BpqKindList Accepted;     // what our FS accepted, for each message received in turn
};

// At most this many calls hold state at once: a session's state goes at its
// disconnect, and when more calls than this hold some, the one touched
// longest ago is forgotten (and the scan tells so once per log).
constexpr std::size_t BpqCallsWithState = 256;
constexpr std::size_t BpqCallSlots = 2 * BpqCallsWithState;  // open addressing, half full at most

struct BpqSessionsRecord {
  std::array<BpqCallRecord, BpqCallSlots> Calls;
  std::uint32_t InUse;
  std::uint64_t Uses;  // the clock of LastUse
  bool CallForgotten;  // a call's state was forgotten for want of room, in this log
  // The counted part of the last BPQ log left the stations' sessions open
  // (--new): they run on into the next BPQ log of the run, as this state does.
  bool StationSessionsKept;
};
extern BpqSessionsRecord BpqSessions;

// A run starts with no state at all.
void ForgetBpqSessions();
// A BPQ log starts: the state of the logs before it stays.
void StartBpqLog(std::string_view logOwnName);

// The shape of a BPQ line, for AUTO: "YYMMDD HH:MM:SS ", a flag of '<', '>',
// '|', '?' or '!', and a call field of 10 printable characters.
bool HasBpqShape(std::string_view line);

// The state of the call field at call (BpqCallField bytes): null when the
// call holds none; made when it is wanted (forgetting the oldest when full);
// dropped at the end of its session.
BpqCallRecord* FindBpqCall(const char* call);
BpqCallRecord& BpqCallState(const char* call);
void DropBpqCall(const char* call);
