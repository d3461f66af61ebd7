// The BPQ counting rules, one row per line shape of LinBPQ's BBS log: the
// lines of a session (from a fresh state) and what they count together.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "analysis/bpq_log.h"
#include "analysis/classifiers.h"
#include "analysis/tally.h"

namespace {

using T = TallyRecord;
using Counts = std::vector<std::pair<TallyCount T::*, TallyCount>>;

// A line as LinBPQ writes it: stamp, flag, the call padded to 10, the text.
std::string L(char flag, std::string call, const std::string& text) {
  // Resizing pads a short call with spaces, and would cut one longer than the field. An empty call
  // becomes a field of blanks, which is how the rows below write a line that belongs to no
  // session.
  call.resize(BpqCallField, ' ');
  // The stamp with its closing space takes 16 characters and the flag one, so with a call field of
  // 10 the text starts at offset 27.
  return "260130 09:00:00 " + std::string(1, flag) + call + text;
}

// One scripted session. The lines are fed in log order, since what a line counts can depend on the
// lines before it: a stored message takes its kind from the send command seen earlier.
struct SessionCase {
  const char* What;
  std::vector<std::string> Lines;
  // Only the counters that end above or below zero need naming; one left out is expected to be 0,
  // so an empty list says that the lines count nothing at all.
  Counts Expected;
};

// Turns a member pointer back into its printable name by searching the counter table, since a
// member pointer says nothing useful in a failure message.
std::string CounterName(TallyCount T::*member) {
  for (const TallyCounter& c : TallyCounters)
    if (c.Member == member) return std::string(c.Name);
  return "?";
}

// Runs each row on its own and then compares the whole counter table, so a line that adds to a
// wrong counter fails the row just as a missing count does.
void ExpectSessions(const std::vector<SessionCase>& cases) {
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Both resets are needed for each row: the tally holds the counts, while the session state is
    // kept apart from it. Rows reuse K1ABC and N0AAA, so a send left pending by one row would give
    // its kind to a message in the next.
    ForgetBpqSessions();
    ResetTally();
    // The result says whether the line is reported as unknown. No line of these sessions may be,
    // not even the broken ones or those that count nothing.
    for (const std::string& line : c.Lines) EXPECT_FALSE(ClassifyBpqText(line, Tally));
    for (const TallyCounter& counter : TallyCounters) {
      // The search starts from zero and lets a later entry for the same counter win, so a row
      // should name a counter once with its full count.
      TallyCount expected = 0;
      for (auto [which, count] : c.Expected)
        if (which == counter.Member) expected = count;
      EXPECT_EQ(Tally.*counter.Member, expected) << CounterName(counter.Member);
    }
  }
}

// The header the BBS sends before a message that is read. The caller gives the two characters of
// type and status; the first one decides the kind, as in TN for traffic, PY for a personal and B$
// for a bulletin.
const std::string Header(const char* status) {
  // The header is a single log line with carriage returns inside it, so the type has to be found
  // in the middle of the text and not at its start.
  return std::string("From: G1ABC\rTo: K1ABC\rType/Status: ") + status +
         "\rDate/Time: 29-Jan 18:00Z\rBid: 5_N0AAA\rTitle: Hello\r\r";
}

TEST(ClassifyBpq, UserSends) {
  // A full send dialogue around the given command. The title and the body hold words that would be
  // commands at the prompt, and the text is ended by /EX in capitals. The count comes from the
  // Message line; the routing trace before it adds nothing. The closing prompt matters too: it
  // would count a download if the YAPP in the body had been taken for a command.
  auto send = [](const char* command) {
    return std::vector<std::string>{L('<', "K1ABC", command),
                                    L('>', "K1ABC", "Enter Title (only):"),
                                    L('<', "K1ABC", "SB looks like a command"),
                                    L('>', "K1ABC", "Enter Message Text (end with /ex or ctrl/z)"),
                                    L('<', "K1ABC", "YAPP is named in the text, ST too"),
                                    L('<', "K1ABC", "/EX"),
                                    L('?', "K1ABC", "Msg 12 Routing Trace To G2DEF Via N0AAA"),
                                    L('>', "K1ABC", "Message: 12 Bid:  12_N0BBB Size: 16"),
                                    L('>', "K1ABC", "de N0BBB>\r")};
  };
  // The command sets the kind and each Message line counts one, so SB with two recipients gives
  // two bulletins. In the row with Ctrl-Z inside a line, the ST 1 after it must be read as a new
  // command: were the text still open, the stored message would count as personal instead of
  // traffic. A refusal counts as a reject whether or not a send was seen, and a cancelled send
  // counts nothing.
  ExpectSessions({
      {"SP", send("SP G2DEF @ N0AAA"), {{&T::In_Personals, 1}}},
      {"S alone is SP", send("S G2DEF"), {{&T::In_Personals, 1}}},
      {"sb in small letters", send("sb ALL @ WW"), {{&T::In_Bulletins, 1}}},
      {"ST", send("ST 75001 @ NTSTX"), {{&T::In_Traffic, 1}}},
      {"SR: a reply", send("SR 9"), {{&T::In_Personals, 1}}},
      {"SC: a copy", send("SC 9 G2DEF"), {{&T::In_Personals, 1}}},
      {"a stored message with no send seen",
       {L('>', "K1ABC", "Message: 12 Bid:  12_N0BBB Size: 16")},
       {{&T::In_Others, 1}}},
      {"two recipients, two Message lines",
       {L('<', "K1ABC", "SB ALL @ WW"), L('>', "K1ABC", "Enter Title (only):"),
        L('<', "K1ABC", "t"), L('<', "K1ABC", "\x1a"),
        L('>', "K1ABC", "Message: 12 Bid:  x Size: 1"),
        L('>', "K1ABC", "Message: 13 Bid:  y Size: 1")},
       {{&T::In_Bulletins, 2}}},
      {"a Ctrl-Z inside a line ends the text",
       {L('<', "K1ABC", "SP G2DEF"), L('>', "K1ABC", "Enter Title (only):"), L('<', "K1ABC", "t"),
        L('<', "K1ABC", "last words\x1a"), L('<', "K1ABC", "ST 1"),
        L('>', "K1ABC", "Message: 12 Bid:  x Size: 1")},
       {{&T::In_Traffic, 1}}},
      {"refused at entry: a known BID",
       {L('<', "K1ABC", "SP G2DEF $5_N0AAA"), L('>', "K1ABC", "*** Error- Duplicate BID")},
       {{&T::Reject_Count, 1}}},
      {"refused at entry: the filters",
       {L('>', "K1ABC", "*** Error - Message Filters prevent sending this message")},
       {{&T::Reject_Count, 1}}},
      {"cancelled: nothing stored, later lines are commands again",
       {L('<', "K1ABC", "SP G2DEF"), L('>', "K1ABC", "Enter Title (only):"), L('<', "K1ABC", ""),
        L('>', "K1ABC", "*** Message Cancelled"), L('<', "K1ABC", "YAPP f.txt"),
        L('>', "K1ABC", "de N0BBB>\r")},
       {{&T::Yapp_downloads, 1}}},
      {"a word with S that is no send command",
       {L('<', "K1ABC", "SHOWRMSPOLL"), L('>', "K1ABC", "Message: 12 Bid:  x Size: 1")},
       {{&T::In_Others, 1}}},
  });
}

TEST(ClassifyBpq, PartnerReceptions) {
  // Three proposals in a fixed order, personal, bulletin and traffic, closed by the F> line. The
  // answers below are matched to them by position.
  const std::string b1Block[] = {L('<', "N0AAA", "FA P G1ABC N0BBB K1ABC 5_N0AAA 61"),
                                 L('<', "N0AAA", "FA B G1ABC WW ALL 16_N0AAA 67"),
                                 L('<', "N0AAA", "FA T G1ABC NTSTX 75001 4_N0AAA 93"),
                                 L('<', "N0AAA", "F> 31")};
  // Builds a reception from our FS answer, with one sign for each proposal, and the number of
  // messages that then arrive. For "FS +-=" with one arrival, the personal is accepted and
  // counted, the bulletin is a reject, and the deferred traffic counts nowhere.
  auto b1 = [&](const char* answer, int received) {
    std::vector<std::string> lines(std::begin(b1Block), std::end(b1Block));
    // This line tells of a refusal that the FS answer also shows. It must add nothing itself: "FS
    // +-=" has one minus and expects one reject, not two.
    lines.push_back(L('?', "N0AAA", "Message Rejected by BID Check"));
    lines.push_back(L('>', "N0AAA", answer));
    // Each of these lines stands for one message received. An accepted proposal counts only when
    // its message arrives, and an arrival beyond the accepted ones counts under In_Others.
    for (int i = 0; i < received; ++i)
      lines.push_back(L('|', "N0AAA", "Uncompressing Message Comp Len 77 Msg Len 69 CRC 46e3"));
    return lines;
  };
  // In "FS -!120+" the digits belong to the restart sign, so the plus answers the third proposal
  // and not a later one. An FC line ending in 0 names no kind and falls under In_Others. Without
  // compression there is no arrival line, so the end of the text counts instead: a Ctrl-Z line, or
  // /ex in text mode. Body lines that look like commands or proposals must not disturb the count.
  ExpectSessions({
      {"B1: accepted, refused, deferred",
       b1("FS +-=", 1),
       {{&T::In_Personals, 1}, {&T::Reject_Count, 1}}},
      {"B1: a restart is accepted",
       b1("FS -!120+", 2),
       {{&T::In_Bulletins, 1}, {&T::In_Traffic, 1}, {&T::Reject_Count, 1}}},
      {"B1: more received than accepted",
       b1("FS +--", 2),
       {{&T::In_Personals, 1}, {&T::In_Others, 1}, {&T::Reject_Count, 2}}},
      {"B2: the kind is the last field",
       {L('<', "N0AAA", "FC EM 16_N0AAA 286 236 G1ABC WW ALL B"),
        L('<', "N0AAA", "FC EM 17_N0AAA 286 236 G1ABC N0BBB K1ABC P"),
        L('<', "N0AAA", "FC EM A3EDD4P00P55 377 281 0"), L('<', "N0AAA", "F> 3C"),
        L('>', "N0AAA", "FS YYY"), L('?', "N0AAA", "B2 Msg To: ALL@WW"),
        L('|', "N0AAA", "Uncompressing Message Comp Len 236 Msg Len 286 CRC 1f7d"),
        L('|', "N0AAA", "Uncompressing Message Comp Len 236 Msg Len 286 CRC 1f7d"),
        L('|', "N0AAA", "Uncompressing Message Comp Len 236 Msg Len 286 CRC 1f7d")},
       {{&T::In_Bulletins, 1}, {&T::In_Personals, 1}, {&T::In_Others, 1}}},
      {"uncompressed FBB: each message ends in a Ctrl-Z line",
       {L('<', "N0AAA", "FB P G1ABC N0BBB K1ABC 5_N0AAA 61"),
        L('<', "N0AAA", "FB B G1ABC WW ALL 16_N0AAA 67"), L('<', "N0AAA", "F> 31"),
        L('>', "N0AAA", "FS ++"), L('<', "N0AAA", "Hello Ken"),
        L('<', "N0AAA", "R:260130/0930Z 5@N0AAA.LAB.EU LinBPQ6.0.25"),
        L('<', "N0AAA", "YAPP and SB in a body"), L('<', "N0AAA", "\x1a"),
        L('<', "N0AAA", "Club meeting"), L('<', "N0AAA", "\x1a"), L('<', "N0AAA", "FF")},
       {{&T::In_Personals, 1}, {&T::In_Bulletins, 1}}},
      {"text mode: the partner's /ex after our OK",
       {L('<', "N0AAA", "SB ALL @ WW < G2DEF $21_N0AAA"), L('>', "N0AAA", "OK"),
        L('<', "N0AAA", "Club meeting"), L('<', "N0AAA", "R:260130/0930Z 21@N0AAA LinBPQ6.0.25"),
        L('<', "N0AAA", "ST 75001 looks like a send"), L('<', "N0AAA", "/ex"),
        L('>', "N0AAA", ">")},
       {{&T::In_Bulletins, 1}}},
      {"text mode: ended by a Ctrl-Z line",
       {L('<', "N0AAA", "ST 75001 @ NTSTX < G1ABC $4_N0AAA"), L('>', "N0AAA", "OK"),
        L('<', "N0AAA", "QTC 1"), L('<', "N0AAA", "\x1a"), L('>', "N0AAA", "F>")},
       {{&T::In_Traffic, 1}}},
      {"text mode: refused",
       {L('<', "N0AAA", "SB ALL @ WW < G2DEF $21_N0AAA"), L('>', "N0AAA", "NO - BID"),
        L('>', "N0AAA", ">"), L('<', "N0AAA", "SP K1ABC @ N0BBB < G2DEF $22_N0AAA"),
        L('>', "N0AAA", "NO - REJECTED")},
       {{&T::Reject_Count, 2}}},
  });
}

TEST(ClassifyBpq, ReadsAndOurProposals) {
  // Reads count at the end mark, under the kind of the header before it. For our own proposals the
  // partner's answer decides: "FS +=-!40" over P, B, T and X forwards the personal, defers the
  // bulletin, refuses the traffic and accepts the X from an offset, which gives one personal, one
  // other and one reject. The Compressed lines carry no call and add nothing, nor does the line
  // that reports a rejected proposal again.
  ExpectSessions({
      {"reads of each kind",
       {L('<', "K1ABC", "R 7 9 10"), L('>', "K1ABC", Header("TN")),
        L('>', "K1ABC", "\r\r[End of Message #7 from G1ABC]"), L('>', "K1ABC", Header("PY")),
        L('>', "K1ABC", "\r\r[End of Message #9 from G1ABC]"), L('>', "K1ABC", Header("B$")),
        L('>', "K1ABC", "\r\r[End of Message #10 from G1ABC]")},
       {{&T::Out_Traffic, 1}, {&T::Out_Personals, 1}, {&T::Out_Bulletins, 1}}},
      {"an end with no header seen",
       {L('>', "K1ABC", "\r\r[End of Message #7 from G1ABC]")},
       {{&T::Out_Others, 1}}},
      {"a refused read", {L('<', "K1ABC", "R 99"), L('>', "K1ABC", "Message 99 not found")}, {}},
      {"a listing counts nothing",
       {L('<', "K1ABC", "L"),
        L('>', "K1ABC", "10     29-Jan BN      84 ALL    @WW     G1ABC  Club meeting")},
       {}},
      {"B1: accepted, deferred and refused by the partner",
       {L('>', "N0AAA", "FA P K1ABC N0AAA G2DEF 12_N0BBB 61"),
        L('>', "N0AAA", "FA B K1ABC WW ALL 13_N0BBB 61"),
        L('>', "N0AAA", "FA T K1ABC NTSTX 75001 14_N0BBB 61"),
        L('>', "N0AAA", "FA X K1ABC N0AAA G2DEF 15_N0BBB 61"), L('>', "N0AAA", "F> 24"),
        L('<', "N0AAA", "FS +=-!40"),
        L('|', "", "Compressed Message Comp Len 71 Msg Len 63 CRC a0a6"),
        L('|', "", "Compressed Message Comp Len 71 Msg Len 63 CRC a0a6")},
       {{&T::FWD_Personals, 1}, {&T::FWD_Others, 1}, {&T::Reject_Count, 1}}},
      {"B2: refused as error, and an FC without kind",
       {L('|', "", "Compressed Message Comp Len 236 Msg Len 286 CRC 1f7d"),
        L('>', "N0AAA", "FC EM 12_N0BBB 286 236 K1ABC N0AAA G2DEF P"),
        L('>', "N0AAA", "FC EM 13_N0BBB 286 236 0"), L('>', "N0AAA", "F> 3C"),
        L('<', "N0AAA", "FS EY"), L('?', "N0AAA", "Proposal 1 Rejected by far end")},
       {{&T::FWD_Others, 1}, {&T::Reject_Count, 1}}},
      {"an FS of the partner with no proposal seen",
       {L('<', "N0AAA", "FS +L")},
       {{&T::FWD_Others, 1}}},
      {"text mode: OK and NO from the partner",
       {L('>', "N0AAA", "SP G2DEF @ N0AAA < K1ABC $12_N0BBB"), L('<', "N0AAA", "OK"),
        L('>', "N0AAA", "Hello Bob"), L('>', "N0AAA", "\r/ex"), L('<', "N0AAA", ">"),
        L('>', "N0AAA", "SB ALL @ WW < K1ABC $13_N0BBB"), L('<', "N0AAA", "NO - BID"),
        L('<', "N0AAA", "F>")},
       {{&T::FWD_Personals, 1}, {&T::Reject_Count, 1}}},
      {"an OK typed with no proposal of ours", {L('<', "K1ABC", "OK")}, {}},
  });
}

TEST(ClassifyBpq, FilesAndLinesOfNoSession) {
  // An upload counts when the file is received, not when it starts. A download has no such line,
  // so the YAPP command is held until the next prompt or the disconnect shows that it was not
  // refused. READFILE counts at its end mark. The Message and End of Message texts would count
  // under a call, but not with a blank call field. The last broken line has exactly 27 characters,
  // the full prefix without any text.
  ExpectSessions({
      {"YAPP up",
       {L('!', "K1ABC", "YAPP upload to t.txt started"),
        L('!', "K1ABC", "YAPP file t.txt received")},
       {{&T::Yapp_uploads, 1}}},
      {"YAPP up fails",
       {L('!', "K1ABC", "YAPP File t.txt already exists"), L('!', "K1ABC", "YAPPC Checksum Error")},
       {}},
      {"YAPP down",
       {L('<', "K1ABC", "YAPP t.txt"), L('>', "K1ABC", "de N0BBB>\r")},
       {{&T::Yapp_downloads, 1}}},
      {"YAPP down, then the session ends",
       {L('<', "K1ABC", "yapp t.txt"), L('|', "K1ABC", "K1ABC Disconnected")},
       {{&T::Yapp_downloads, 1}}},
      {"YAPP down refused",
       {L('<', "K1ABC", "YAPP t.txt"), L('>', "K1ABC", "File t.txt not found"),
        L('<', "K1ABC", "YAPP"), L('>', "K1ABC", "Filename missing"), L('<', "K1ABC", "YAPP ../x"),
        L('>', "K1ABC", "Invalid filename")},
       {}},
      {"READFILE",
       {L('<', "K1ABC", "READFILE news.txt"), L('>', "K1ABC", "\r\r[End of File news.txt]")},
       {{&T::File_downloads, 1}}},
      {"READFILE of no file",
       {L('<', "K1ABC", "READ nofile"), L('>', "K1ABC", "File nofile not found")},
       {}},
      {"messages the BBS makes itself",
       {L('?', "", "Msg 11 Routing Trace To SYSOP Via "),
        L('?', "", "Routing Trace Type P TO SYSOP VIA  Route On (null)"),
        L('!', "", "Mail Starting"), L('|', "", "Webmail Connect from K1ABC")},
       {}},
      {"an empty call field counts nothing whatever it holds",
       {L('>', "", "Message: 11 Bid:  11_N0BBB Size: 20"),
        L('>', "", "\r\r[End of Message #7 from G1ABC]"), L('<', "", "FS ++")},
       {}},
      {"short and broken lines", {"", "260130 09:00:00 >K1ABC", std::string(27, '\r')}, {}},
  });
}

// The kind of a line is the colour of its echo.
TEST(ClassifyBpq, LineKinds) {
  // Each line is classified alone, so the kind has to come from its own text; the Message line has
  // no send before it and still gets LineKind::Message.
  const std::pair<std::string, LineKind> cases[] = {
      {L('|', "K1ABC", "Incoming Connect from K1ABC on Port 1 Freq 0 Mode Packet 1200"),
       LineKind::CLine},
      {L('|', "K1ABC", "K1ABC Disconnected"), LineKind::XLine},
      {L('!', "K1ABC", "YAPP file t.txt received"), LineKind::YappTransfer},
      {L('>', "K1ABC", "\r\r[End of File news.txt]"), LineKind::FileTransfer},
      {L('>', "K1ABC", "Message: 12 Bid:  12_N0BBB Size: 16"), LineKind::Message},
      {L('>', "K1ABC", "de N0BBB>\r"), LineKind::Other},
  };
  for (const auto& [line, kind] : cases) {
    ForgetBpqSessions();
    ResetTally();
    ClassifyBpqText(line, Tally);
    EXPECT_EQ(Tally.Kind, kind) << line;
  }
}

// A new session starts afresh; a session's end forgets it.
TEST(ClassifyBpq, SessionsStartAndEndTheirState) {
  ForgetBpqSessions();
  ResetTally();
  ClassifyBpqText(L('<', "K1ABC", "SB ALL @ WW"), Tally);
  // The lookup takes a pointer to the padded call field inside a line, so a line with empty text
  // serves as the key. The temporary string lives until the call has returned.
  EXPECT_NE(FindBpqCall(L('<', "K1ABC", "").data() + BpqCallAt), nullptr);
  ClassifyBpqText(L('|', "K1ABC", "K1ABC Disconnected"), Tally);
  EXPECT_EQ(BpqSessions.InUse, 0u);
  ClassifyBpqText(L('<', "K1ABC", "SB ALL @ WW"), Tally);
  // A connect with no disconnect before it must also drop the pending SB. If it stayed, the
  // Message line would count as a bulletin and In_Others would remain 0.
  ClassifyBpqText(L('|', "K1ABC", "Incoming Connect from K1ABC"), Tally);
  ClassifyBpqText(L('>', "K1ABC", "Message: 12 Bid:  12_N0BBB Size: 16"), Tally);
  EXPECT_EQ(Tally.In_Others, 1u);
}

// Memory stays flat however many calls hold state: past the bound the one
// touched longest ago is forgotten, and the scan is told.
TEST(ClassifyBpq, TheStateOfTooManyCallsIsBounded) {
  ForgetBpqSessions();
  ResetTally();
  auto call = [](std::size_t i) { return "C" + std::to_string(i); };
  // Fills the state to its bound exactly, each call with a pending bulletin; the check after the
  // loop shows that reaching the bound forgets nobody.
  for (std::size_t i = 0; i < BpqCallsWithState; ++i)
    ClassifyBpqText(L('<', call(i), "SB ALL"), Tally);
  EXPECT_FALSE(BpqSessions.CallForgotten);
  ClassifyBpqText(L('<', call(0), "ST 1"), Tally);  // C0 is touched again: C1 is the oldest
  // One call more than fits: C1 gives way, so the number in use stays at the bound.
  ClassifyBpqText(L('<', call(BpqCallsWithState), "SP X"), Tally);
  EXPECT_TRUE(BpqSessions.CallForgotten);
  EXPECT_EQ(BpqSessions.InUse, BpqCallsWithState);
  // One stored message for each of four calls shows whose send survived: C0 has its later ST, C1
  // nothing, C2 its SB and the newest call its SP. The line for C1 must not take up state again,
  // or C2, by then the oldest, would be forgotten and its bulletin lost. The values are spelled as
  // std::size_t because a braced list in a range loop needs a single element type.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, BpqCallsWithState})
    ClassifyBpqText(L('>', call(i), "Message: 1 Bid:  x Size: 1"), Tally);
  EXPECT_EQ(Tally.In_Traffic, 1u);
  EXPECT_EQ(Tally.In_Others, 1u);  // C1's send was forgotten
  EXPECT_EQ(Tally.In_Bulletins, 1u);
  EXPECT_EQ(Tally.In_Personals, 1u);
  // Every call still there is found after the moves of the deletions.
  for (std::size_t i = 2; i <= BpqCallsWithState; ++i) {
    // The line is kept in a variable because its call field is used twice, for the lookup and for
    // the removal. Dropping while the loop goes on makes each later lookup run on a table already
    // changed by deletions.
    const std::string line = L('<', call(i), "");
    EXPECT_NE(FindBpqCall(line.data() + BpqCallAt), nullptr) << call(i);
    DropBpqCall(line.data() + BpqCallAt);
  }
  // C0 was left out of the loop, which starts at 2. Removing it must bring the count to zero,
  // which also shows that C1 holds no state.
  DropBpqCall(L('<', call(0), "").data() + BpqCallAt);
  EXPECT_EQ(BpqSessions.InUse, 0u);
}

TEST(ClassifyBpq, TheShapeAutoKnows) {
  // A blank call field still has the shape, although such a line counts nothing.
  EXPECT_TRUE(HasBpqShape(L('?', "", "Msg 11 Routing Trace To SYSOP Via ")));
  EXPECT_TRUE(HasBpqShape(L('!', "", "Mail Starting")));
  EXPECT_TRUE(HasBpqShape(L('|', "K1ABC", "Incoming Connect from K1ABC")));
  // The shortest line accepted here: 16 characters of stamp, the flag and a call field of 10, with
  // no text after it.
  EXPECT_TRUE(HasBpqShape("260130 00:00:06 <K1ABC-15  "));
  EXPECT_FALSE(HasBpqShape("260130 00:00:06 <K1ABC"));           // no whole call field
  EXPECT_FALSE(HasBpqShape("260130 00:00:06 #K1ABC     text"));  // no flag
  // Only the separators of the time differ from a good line, so the colons have to be checked and
  // not just the digits.
  EXPECT_FALSE(HasBpqShape("260130 00.00.06 >K1ABC     text"));
  // A tab stands where the call field is padded with spaces; other white space does not pass as
  // padding.
  EXPECT_FALSE(HasBpqShape("260130 00:00:06 >K1ABC\t    text"));
  // This and the two lines after it have other layouts. The last two are longer than the 27
  // characters of the prefix, so length alone cannot rule them out.
  EXPECT_FALSE(HasBpqShape("0512 1234 MS B"));
  EXPECT_FALSE(HasBpqShape("013012340005MW 1B F:F6FBB T:ALL@WW [1] S:x"));
  EXPECT_FALSE(HasBpqShape("T9106121234SB K1ABC      something long enough"));
}

}  // namespace
