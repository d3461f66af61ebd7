// Session shapes of FBB and LinBPQ logs through the real scan, each with the
// station rows it must give; and the logs that xfbbd and LinBPQ themselves
// wrote, counted by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/bpq_log.h"
#include "analysis/log_lines.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "stations/stations.h"
#include "support/temp_dir.h"

namespace {

using Rows = std::vector<std::string>;

// A row as "MONTH STATION Name=value ..." with the counters that are not 0,
// the hours as Hhh.
std::string Shown(const std::string& month, const StationRowRecord& row) {
  // The month argument already holds the year, as "2026-12", so an expected row begins "2026-12
  // W1ABC".
  std::string shown = month + " " + std::string(row.Station.View());
  // Counters come out in the order of the StationCounters table, each read through its member
  // pointer, so the expected strings must name them in that order. A zero counter is left out,
  // which means an expected row also claims that each counter it does not name is 0.
  for (const StationCounter& counter : StationCounters)
    if (const StationCount value = row.Counts.*counter.Member; value != 0)
      shown += " " + std::string(counter.Name) + "=" + std::to_string(value);
  // The hours are an array apart from the counter table, so they need their own loop. The hour has
  // two digits: two sessions begun in hour 5 show as "H05=2". A station with traffic but no
  // session of its own has no H entry.
  for (std::size_t hour = 0; hour < 24; ++hour)
    if (const StationCount value = row.Counts.Hours[hour]; value != 0)
      shown += " H" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + "=" +
               std::to_string(value);
  return shown;
}

// What the month handler has collected since the last SetUp. Rows of several months, and of
// several scans in one test, follow one another in Seen in the order in which the months were
// taken.
struct StationWatchRecord {
  Rows Seen;
  // Stays true once any month has reported a summed row, whatever later months report.
  bool OthersUsed = false;
};
// At file level because the handler given to ScanEvents is a free function, which has no fixture
// object to write to.
StationWatchRecord Watch;

// Runs both as the scan's MonthClosed handler and directly from Scan for the last month. The order
// matters: the label is read from Tally and the rows are taken before the two resets clear the
// month they describe.
void TakeMonthRows() {
  const std::string month =
      std::string(Tally.Year.View()) + "-" + std::string(Tally.TallyMonth.View());
  // The |= keeps a true from an earlier month. The call stands on the right of it, so it runs for
  // every month even when the flag is already set.
  Watch.OthersUsed |= ForEachStationRow(
      [&month](const StationRowRecord& row) { Watch.Seen.push_back(Shown(month, row)); });
  // Without this reset the next month would start from this month's counts, and the direct call at
  // the end of Scan would report them a second time.
  ResetStationMonth();
  ResetTally();
}
// A line code reported as unknown is no failure here: a shape is judged by its rows alone.
void IgnoreLine(std::string_view) {}
void KeyWaiting() {}
// A read error marks the test as failed but does not stop the scan, so the row comparison still
// runs and shows what was counted.
void ReadFailed(int) {
  ADD_FAILURE() << "read failed";
}

// Drives the real scan over a log written by the test and compares the station rows it gives. The
// scan works on global state, so SetUp has to put all of that into a known condition, and the
// shape tests call it again between their logs.
struct StationSessions : ::testing::Test {
  InTempDir Here;
  // Copied when the fixture is constructed, before SetUp replaces the handlers. Saving it in SetUp
  // instead would go wrong in the shape tests, where the second call would save the test's own
  // handlers and TearDown would put those back.
  ScanEventsRecord Events = ScanEvents;

  void SetUp() override {
    // Starts from an empty record so that no handler set before the test stays in place beside the
    // four given here.
    ScanEvents = ScanEventsRecord{};
    ScanEvents.MonthClosed = TakeMonthRows;
    ScanEvents.UnknownCode = IgnoreLine;
    ScanEvents.KeyWaiting = KeyWaiting;
    ScanEvents.ReadFailed = ReadFailed;
    RunSettings = RunSettingsRecord{};
    RunSettings.BbsCall = "N0BBS";
    RunSettings.BbsType = LogType::Fbb;
    // FBB stamps hold month, day and time but no year, so the year in the expected rows comes from
    // here. A log that runs from December into January moves on from it: the New Year shape
    // expects 2027-01.
    RunSettings.TypedYear = "2026";
    // Station counting is a global switch; TearDown turns it off again so that tests run later in
    // the same process do not inherit it.
    StationCounting.On = true;
    Tally = TallyRecord{};
    ResetTally();
    // Drops the rows of the shape before; Seen only grows, so they would otherwise stand in front
    // of the next shape's rows.
    Watch = StationWatchRecord{};
  }
  void TearDown() override {
    ScanEvents = Events;
    StationCounting.On = false;
  }

  // Scans the log as the run does, and gives the rows of every month.
  Rows Scan(const std::string& name, const std::string& bytes) {
    // Replaces the file of an earlier shape with the same name; the tests pass bare names,
    // relative to the current directory.
    WriteBytes(name, bytes);
    RunSettings.LogFileName = name;
    OpenTextFile(LogFile, name);
    // Does not end the test when the open fails; the failure is recorded and the scan still runs.
    EXPECT_EQ(LogFile.Result, 0);
    ScanLogFile();
    CloseTextFile(LogFile);
    // The handler takes the months that end inside the log; this call takes what is left when the
    // scan returns. In the log from 11-30 to 12-01 the November row must be taken before
    // December's counts begin, or both would carry one label.
    TakeMonthRows();
    // Gives all rows since the last SetUp, not only those of this log. A second Scan in one test
    // therefore returns the first log's rows too, which the test of two daily files relies on.
    return Watch.Seen;
  }
};

// Ends every line, the last included, with CR LF, so no shape made with it tests a log cut off in
// the middle of a line.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string bytes;
  for (const char* line : lines) bytes += std::string(line) + "\r\n";
  return bytes;
}

// One log with the rows it must give. Name is only printed when the comparison fails; it has no
// part in the scan.
struct SessionShape {
  const char* Name;
  std::string Log;
  Rows Expected;
};

// An FBB line packs its fields without spaces: "122610013002XB" is month 12, day 26, 10:01:30,
// channel 02, code XB. Sessions are followed by channel, so a line belongs to whichever station
// last connected on its channel, and the call is needed only on the connect line.
TEST_F(StationSessions, EachShapeOfSessionGivesItsRows) {
  // Rows are expected in order of call, not of connection, with the SSID dropped. In the second
  // shape W1ABC runs from 10:00:00 to 10:00:10 and N0XYZ from there to 10:00:20, 10 seconds each,
  // yet N0XYZ comes first. Sessions of one station add up even when they overlap: on channels 02
  // and 03, 2 and 4 seconds give Seconds=6. Over the month's end, 23:59:00 to 00:02:00 gives 180
  // seconds, all in December, while the read at 23:59:10 stays in November.
  const SessionShape shapes[] = {
      {"connected and disconnected",
       Lines({"122610000002CA W1ABC-3", "122610000102MS 101P F:W1ABC T:N0XYZ@ [58] S:Hi",
              "122610000202MR 100", "122610000302MK 100", "122610013002XB"}),
       {"2026-12 W1ABC Sessions=1 Seconds=90 Sent=1 Read=1 Killed=1 H10=1"}},
      {"a new connection on the channel ends the session unclosed",
       Lines({"122610000002CA W1ABC-0", "122610001002CA n0xyz-0", "122610002002XD"}),
       {"2026-12 N0XYZ Sessions=1 Seconds=10 H10=1",
        "2026-12 W1ABC Sessions=1 Seconds=10 Unclosed=1 H10=1"}},
      {"a BBS start ends every session, the send-copy command none",
       Lines({"122610000002CA W1ABC-0", "122610000003CB K6DEF-0", "122610000502SC 102 W1ABC",
              "122610001000SI *** BBS Initialize", "122610002002XB"}),
       {"2026-12 K6DEF Sessions=1 Seconds=10 Unclosed=1 H10=1",
        "2026-12 W1ABC Sessions=1 Seconds=10 Unclosed=1 H10=1"}},
      {"a BBS stop too",
       Lines({"122610000002CA W1ABC-0", "122610000502SQ *** BBS Quit   (7.0.11)"}),
       {"2026-12 W1ABC Sessions=1 Seconds=5 Unclosed=1 H10=1"}},
      {"a connection at the log's end is unclosed, its time up to the last line",
       Lines({"122610000002CA W1ABC-0", "122610000102MR 105", "122610000500MLM"}),
       {"2026-12 W1ABC Sessions=1 Seconds=5 Unclosed=1 Read=1 H10=1"}},
      {"one station on two channels at once is two sessions",
       Lines({"122610000002CA W1ABC-0", "122610000003CA W1ABC-1", "122610000103MR 7",
              "122610000202XB", "122610000403XB"}),
       {"2026-12 W1ABC Sessions=2 Seconds=6 Read=1 H10=2"}},
      {"across midnight, counted in the hour it began",
       Lines({"122623595002CA W1ABC-0", "122700001002XB"}),
       {"2026-12 W1ABC Sessions=1 Seconds=20 H23=1"}},
      {"across the month's end, counted whole in the month it ends; traffic in its own",
       Lines({"113023590002CA W1ABC-0", "113023591002MR 5", "120100010002MR 6", "120100020002XB"}),
       {"2026-11 W1ABC Read=1", "2026-12 W1ABC Sessions=1 Seconds=180 Read=1 H23=1"}},
      {"across the New Year of a typed year",
       Lines({"123123590002CA W1ABC-0", "010100010002XB"}),
       {"2027-01 W1ABC Sessions=1 Seconds=120 H23=1"}},
      {"the console as the log names it",
       Lines({"122610000000C@ CONSOL", "122610000100MS 3P F:N0SYS T:W1ABC@ [9] S:Hi",
              "122610000300XB"}),
       {"2026-12 CONSOL Sessions=1 Seconds=3 Sent=1 H10=1"}},
      {"a forward session by its script",
       Lines({"122610000002CA K6BBS-0 {FWD}", "122610000102XB"}),
       {"2026-12 K6BBS Sessions=1 Seconds=1 Forward_Sessions=1 H10=1"}},
      {"a forward session by MF, counted for the partner named",
       Lines({"122610000002CA K6BBS-0", "122610000102MF 103 V:K6BBS [0]",
              "122610000202MF 104 V:W6XYZ [0]", "122610000302XD"}),
       {"2026-12 K6BBS Sessions=1 Seconds=3 Forward_Sessions=1 Fwd_To=1 H10=1",
        "2026-12 W6XYZ Fwd_To=1"}},
      {"by M>, and a refusal voids the same partner's send that follows it",
       Lines({"122610000002CA K6BBS-0", "122610000102M> 103 V:K6BBS [16]",
              "122610000202MN B:102_N0BBS V:K6BBS", "122610000202M> 102 V:K6BBS [45]",
              "122610000302MW 105B F:K6BBS T:ALL@WW [36] S:Club", "122610000402XD"}),
       {"2026-12 K6BBS Sessions=1 Seconds=4 Forward_Sessions=1 Fwd_To=1 Fwd_From=1 Refused=1 "
        "H10=1"}},
      {"a refusal voids no send to another partner, nor one in the next session",
       Lines({"122610000002CA K6BBS-0", "122610000102MN B:102_N0BBS V:K6BBS",
              "122610000202MF 102 V:W6XYZ [45]", "122610000302MN B:103_N0BBS V:K6BBS",
              "122610000402XD", "122610000502CA K6BBS-0", "122610000602MF 103 V:K6BBS [16]",
              "122610000702XD"}),
       {"2026-12 K6BBS Sessions=2 Seconds=6 Forward_Sessions=2 Fwd_To=1 Refused=2 H10=2",
        "2026-12 W6XYZ Fwd_To=1"}},
      {"by MN B: alone",
       Lines({"122610000002CA K6BBS-0", "122610000102MN B:102_N0BBS V:K6BBS", "122610000202XD"}),
       {"2026-12 K6BBS Sessions=1 Seconds=2 Forward_Sessions=1 Refused=1 H10=1"}},
      {"a VIA list cut at 66 characters loses the script, not the station",
       Lines({"122610000002CA K6BBS-4 VIA W6AAA-1 W6BBB-2 W6CCC-3 W6DDD-4 W6EEE-5 W6FFF-6 W6",
              "122610000102XB",
              "122610000202CA K6BBS-4 VIA W6AAA-1 W6BBB-2 W6CCC-3 W6DDD-4 W6EEE-5 W6F {FWD",
              "122610000302XB"}),
       {"2026-12 K6BBS Sessions=2 Seconds=2 Forward_Sessions=1 H10=2"}},
      {"YAPP and FBBDOS transfers, one transfer for YD and its DYGET",
       Lines({"122610000002CA W1ABC-0", "122610000102YD INTRO.TXT", "122610000102DYGET INTRO.TXT",
              "122610000202YU UP.TXT", "122610000302DGET NETS.TXT", "122610000302DPUT N.TXT",
              "122610000302DDIR", "122610000402XB"}),
       {"2026-12 W1ABC Sessions=1 Seconds=4 Yapp_uploads=1 Yapp_downloads=1 File_uploads=1 "
        "File_downloads=1 H10=1"}},
      {"traffic on a channel with no session counts only for a partner it names",
       Lines({"122610000002MR 5", "122610000102MF 7 V:K6BBS [0]", "122610000202XB"}),
       {"2026-12 K6BBS Fwd_To=1"}},
  };
  for (const SessionShape& shape : shapes) {
    // The framework calls SetUp once for the whole test, so each further shape needs this call to
    // start without the rows, tally and handlers of the one before.
    SetUp();
    // A mismatch does not end the loop, so one run shows every shape that fails.
    EXPECT_EQ(Scan("fbb.log", shape.Log), shape.Expected) << shape.Name;
  }
}

// tests/fixtures/fbb/fbblog26.51, counted by hand from its README: W1ABC's
// two sessions (1 s and 0 s: four sends; two reads, a kill), K6BBS's forward
// session (1 s: two receptions, M> 103, the refusal of 102 and the M> of the
// refused 102, which never went), N0XYZ's (5 s, its XD after the next
// connection: a read, a kill, the copy 107, GET, PUT and YD; DIR, YW, the
// lists and SC count nothing).
TEST_F(StationSessions, TheLogXfbbdWroteGivesTheHandCount) {
  // Scan writes these bytes to a file of its own, so the fixture in the source tree is only read.
  const std::string log =
      ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51");
  // The StationFile tests expect the same counts of this log as file records, so a change to the
  // counting rules has to be carried into both places.
  EXPECT_EQ(Scan("fbblog26.51", log),
            (Rows{"2026-12 K6BBS Sessions=1 Seconds=1 Forward_Sessions=1 Fwd_To=1 Fwd_From=2 "
                  "Refused=1 H05=1",
                  "2026-12 N0XYZ Sessions=1 Seconds=5 Sent=1 Read=1 Killed=1 Yapp_downloads=1 "
                  "File_uploads=1 File_downloads=1 H05=1",
                  "2026-12 W1ABC Sessions=2 Seconds=1 Sent=4 Read=2 Killed=1 H05=2"}));
}

// Past the bound of stations in a month, the rest are summed in one row.
TEST_F(StationSessions, StationsPastTheBoundAreSummedAsOthers) {
  // Every station gets the same three lines on channel 02 and its session is closed before the
  // next one connects, so none ends unclosed. The clock goes back two seconds at each new station,
  // and each session still counts 2 seconds and one read.
  std::string log;
  // Three more than the bound, so exactly three stations must fall into the summed row.
  const std::size_t stations = StationsPerMonth + 3;
  for (std::size_t i = 0; i < stations; ++i) {
    // Starting at 100000 keeps all numbers six digits long, so the order of the calls as text is
    // also their order as numbers and W100000 is the first row.
    const std::string call = "W" + std::to_string(100000 + i);
    log += "122610000002CA " + call + "-0\r\n122610000102MR 1\r\n122610000202XB\r\n";
  }
  const Rows rows = Scan("fbb.log", log);
  // Stops the test on a wrong size, because front and back must not be called on an empty vector.
  ASSERT_EQ(rows.size(), StationsPerMonth + 1);
  EXPECT_TRUE(Watch.OthersUsed);
  EXPECT_EQ(rows.front(), "2026-12 W100000 Sessions=1 Seconds=2 Read=1 H10=1");
  // The three stations past the bound give 3 sessions, 3 times 2 seconds and 3 reads. Their row
  // comes after all named stations, whatever their calls.
  EXPECT_EQ(rows.back(), "2026-12 OTHERS Sessions=3 Seconds=6 Read=3 H10=3");
}

// LinBPQ's lines: stamp, flag, the call padded to 10, the text, CR LF.
std::string Bpq(const char* stamp, char flag, std::string call, const std::string& text) {
  // The call is taken by value because it is padded in place. An empty call becomes a field of
  // blanks, as on the BBS's own lines; one longer than the field would be cut.
  call.resize(BpqCallField, ' ');
  return std::string(stamp) + " " + flag + call + text + "\r\n";
}
// The call goes into both the field and the text, as in the real line, SSID included; the rows
// must name the station without it.
std::string BpqConnect(const char* stamp, const std::string& call) {
  return Bpq(stamp, '|', call,
             "Incoming Connect from " + call + " on Port 1 Freq 0 Mode Packet 1200");
}
std::string BpqDisconnect(const char* stamp, const std::string& call) {
  return Bpq(stamp, '|', call, call + " Disconnected");
}

// The same scan and row collection for LinBPQ logs, where a session is followed by the call on
// each line instead of a channel number.
struct BpqStationSessions : StationSessions {
  void SetUp() override {
    // Has to come first: it sets the FBB type and call, which the lines below replace.
    StationSessions::SetUp();
    RunSettings.BbsCall = "N0BBB";
    RunSettings.BbsType = LogType::Bpq;
    // What is known of each call outlives a scan, as the test of two daily files needs. Between
    // shapes it must go, or a session or half-entered message of one would run on into the next.
    ForgetBpqSessions();
  }
};

// The flag tells the direction: '<' is text from the station, '>' text sent to it, '|' and '!' are
// events. Much of the traffic is known only from a pair of lines, such as a proposal and its
// answer, so the order of lines within a shape matters.
TEST_F(BpqStationSessions, EachShapeOfSessionGivesItsRows) {
  // In our forward session two proposals, 41 and 42, are answered "FS +-": the first gives
  // Fwd_To=1, the second Refused=1. In the YAPP shape KEPS.TXT counts when the prompt returns,
  // KEPS.TX is not found and counts nothing, and NETS.TXT counts at the disconnect, so
  // Yapp_downloads=2. After a BBS start the later disconnect of K1ABC finds no session and adds
  // nothing: its time stays 09:00:00 to 09:00:05.
  const SessionShape shapes[] = {
      {"connected and disconnected: a user's send, read and kill",
       BpqConnect("260130 09:00:00", "K1ABC") + Bpq("260130 09:00:10", '<', "K1ABC", "SP G2DEF") +
           Bpq("260130 09:00:10", '>', "K1ABC", "Enter Title (only):") +
           Bpq("260130 09:00:11", '<', "K1ABC", "Hi") +
           Bpq("260130 09:00:11", '>', "K1ABC", "Enter Message Text (end with /ex or ctrl/z)") +
           Bpq("260130 09:00:12", '<', "K1ABC", "/EX") +
           Bpq("260130 09:00:12", '>', "K1ABC", "Message: 12 Bid:  12_N0BBB Size: 16") +
           Bpq("260130 09:00:20", '>', "K1ABC", "From: G1ABC\rTo: K1ABC\rType/Status: PN\r") +
           Bpq("260130 09:00:20", '>', "K1ABC", "\r\r[End of Message #9 from G1ABC]") +
           Bpq("260130 09:00:30", '>', "K1ABC", "Message #9 Killed") +
           BpqDisconnect("260130 09:01:30", "K1ABC"),
       {"2026-01 K1ABC Sessions=1 Seconds=90 Sent=1 Read=1 Killed=1 H09=1"}},
      {"a connect with no disconnect, then a new connect of the same call",
       BpqConnect("260130 09:00:00", "K1ABC") + BpqConnect("260130 09:00:10", "K1ABC") +
           BpqDisconnect("260130 09:00:25", "K1ABC"),
       {"2026-01 K1ABC Sessions=2 Seconds=25 Unclosed=1 H09=2"}},
      {"the BBS's start ends every session",
       BpqConnect("260130 09:00:00", "K1ABC") + BpqConnect("260130 09:00:01", "W2XYZ-7") +
           Bpq("260130 09:00:05", '!', "", "Mail Starting") +
           BpqDisconnect("260130 09:00:09", "K1ABC"),
       {"2026-01 K1ABC Sessions=1 Seconds=5 Unclosed=1 H09=1",
        "2026-01 W2XYZ Sessions=1 Seconds=4 Unclosed=1 H09=1"}},
      {"a session open at the log's end is unclosed, its time up to the last line",
       BpqConnect("260130 23:59:40", "K1ABC") +
           Bpq("260130 23:59:41", '>', "K1ABC", "de N0BBB>\r") +
           Bpq("260130 23:59:58", '?', "", "Routing Trace - No Match"),
       {"2026-01 K1ABC Sessions=1 Seconds=18 Unclosed=1 H23=1"}},
      {"our forward session: sent and refused proposals, a reception",
       Bpq("260130 10:00:01", '|', "N0AAA", "Connecting to BBS N0AAA") +
           Bpq("260130 10:00:02", '>', "N0AAA", "FA P K1ABC N0AAA W2XYZ 41_N0BBB 80") +
           Bpq("260130 10:00:02", '>', "N0AAA", "FA B K1ABC WW SWAP 42_N0BBB 36") +
           Bpq("260130 10:00:02", '>', "N0AAA", "F> 7C") +
           Bpq("260130 10:00:03", '<', "N0AAA", "FS +-") +
           Bpq("260130 10:00:03", '|', "", "Compressed Message Comp Len 88 Msg Len 80 CRC 5e21") +
           Bpq("260130 10:00:05", '<', "N0AAA", "FA B G1ABC WW ALL 44_N0AAA 210") +
           Bpq("260130 10:00:05", '<', "N0AAA", "F> 2D") +
           Bpq("260130 10:00:05", '>', "N0AAA", "FS +") +
           Bpq("260130 10:00:06", '|', "N0AAA", "Uncompressing Message Comp Len 190 Msg Len 210") +
           BpqDisconnect("260130 10:00:08", "N0AAA"),
       {"2026-01 N0AAA Sessions=1 Seconds=7 Forward_Sessions=1 Fwd_To=1 Fwd_From=1 Refused=1 "
        "H10=1"}},
      {"a forward session by its script alone",
       Bpq("260130 10:00:01", '|', "N0AAA", "Connecting to BBS N0AAA") +
           BpqDisconnect("260130 10:00:31", "N0AAA"),
       {"2026-01 N0AAA Sessions=1 Seconds=30 Forward_Sessions=1 H10=1"}},
      {"a partner's text-mode session: a reception, our refusal, our proposal accepted",
       BpqConnect("260130 14:20:11", "K6BBS") +
           Bpq("260130 14:20:12", '<', "K6BBS", "SP K1ABC @ N0BBB < K6GHI $2002_K6BBS") +
           Bpq("260130 14:20:12", '>', "K6BBS", "OK") +
           Bpq("260130 14:20:13", '<', "K6BBS", "Antenna party") +
           Bpq("260130 14:20:14", '<', "K6BBS", "/EX") + Bpq("260130 14:20:14", '>', "K6BBS", ">") +
           Bpq("260130 14:20:15", '<', "K6BBS", "SB ALL @ WW < K6GHI $2001_K6BBS") +
           Bpq("260130 14:20:15", '>', "K6BBS", "NO - BID") +
           Bpq("260130 14:20:16", '<', "K6BBS", "F>") +
           Bpq("260130 14:20:16", '>', "K6BBS", "SB SWAP @ WW < K1ABC $42_N0BBB") +
           Bpq("260130 14:20:17", '<', "K6BBS", "OK") + BpqDisconnect("260130 14:20:19", "K6BBS"),
       {"2026-01 K6BBS Sessions=1 Seconds=8 Forward_Sessions=1 Fwd_To=1 Fwd_From=1 Refused=1 "
        "H14=1"}},
      {"two calls at once, one station with two SSIDs among them",
       BpqConnect("260130 09:00:00", "K1ABC") + BpqConnect("260130 09:00:02", "W2XYZ-7") +
           BpqConnect("260130 09:00:03", "K1ABC-2") +
           Bpq("260130 09:00:04", '>', "W2XYZ-7", "\r\r[End of Message #9 from G1ABC]") +
           Bpq("260130 09:00:05", '>', "K1ABC-2", "\r\r[End of File NETS.TXT]") +
           BpqDisconnect("260130 09:00:06", "K1ABC") + BpqDisconnect("260130 09:00:08", "K1ABC-2") +
           BpqDisconnect("260130 09:00:12", "W2XYZ-7"),
       {"2026-01 K1ABC Sessions=2 Seconds=11 File_downloads=1 H09=2",
        "2026-01 W2XYZ Sessions=1 Seconds=10 Read=1 H09=1"}},
      {"a refused connect opens nothing; a user's duplicate BID is no refused proposal",
       Bpq("260130 09:00:00", '|', "K9BAD", "Incoming Connect from unknown user K9BAD Rejected") +
           Bpq("260130 09:00:01", '|', "K9BAD",
               "Incoming Connect from K9BAD Rejected by Exclude Flag") +
           BpqConnect("260130 09:00:02", "K1ABC") +
           Bpq("260130 09:00:03", '<', "K1ABC", "SB ALL @ WW $38_N0AAA") +
           Bpq("260130 09:00:03", '>', "K1ABC", "*** Error- Duplicate BID") +
           BpqDisconnect("260130 09:00:04", "K1ABC"),
       {"2026-01 K1ABC Sessions=1 Seconds=2 H09=1"}},
      {"YAPP up and down, one told only by the disconnect, and a refused one",
       BpqConnect("260130 09:30:00", "W2XYZ-7") +
           Bpq("260130 09:30:15", '<', "W2XYZ-7", "YAPP KEPS.TXT") +
           Bpq("260130 09:31:02", '>', "W2XYZ-7", "de N0BBB>\r") +
           Bpq("260130 09:31:08", '<', "W2XYZ-7", "YAPP KEPS.TX") +
           Bpq("260130 09:31:08", '>', "W2XYZ-7", "File KEPS.TX not found") +
           Bpq("260130 09:31:41", '!', "W2XYZ-7", "YAPP file QSL.TXT received") +
           Bpq("260130 09:31:45", '<', "W2XYZ-7", "YAPP NETS.TXT") +
           BpqDisconnect("260130 09:31:50", "W2XYZ-7"),
       {"2026-01 W2XYZ Sessions=1 Seconds=110 Yapp_uploads=1 Yapp_downloads=2 H09=1"}},
      {"traffic of a call with no session open counts for its station",
       Bpq("260130 00:00:04", '>', "k1abc", "\r\r[End of Message #9 from G1ABC]") +
           BpqDisconnect("260130 00:00:09", "K1ABC"),
       {"2026-01 K1ABC Read=1"}},
  };
  for (const SessionShape& shape : shapes) {
    // Virtual, so this runs the LinBPQ SetUp, which also forgets the calls' sessions.
    SetUp();
    EXPECT_EQ(Scan("log_260130_BBS.txt", shape.Log), shape.Expected) << shape.Name;
  }
}

// LinBPQ cuts its daily file at 00:00 UTC, here also the month's end: the
// session open at the first file's end ends there, unclosed, in its records;
// what it does after midnight still counts for its station, by the kind of
// the send command that the call's state carried over.
TEST_F(BpqStationSessions, ASessionAcrossTwoDailyFilesEndsWithTheFirst) {
  // The returned rows are not needed, as the next Scan gives them again. The session runs from
  // 23:59:40 to the last line at 23:59:58, 18 seconds, and the message is still being entered when
  // the file ends.
  Scan("log_260131_BBS.txt",
       BpqConnect("260131 23:59:40", "K1ABC") + Bpq("260131 23:59:50", '<', "K1ABC", "ST 75001") +
           Bpq("260131 23:59:50", '>', "K1ABC", "Enter Title (only):") +
           Bpq("260131 23:59:58", '<', "K1ABC", "QTC 1") +
           Bpq("260131 23:59:58", '>', "K1ABC", "Enter Message Text (end with /ex or ctrl/z)"));
  // No SetUp in between, so the state of the call carries over. The file holds no connect line:
  // the stored message counts as Sent=1 for February, but the disconnect at 00:00:09 closes
  // nothing and adds neither a session nor seconds.
  const Rows rows = Scan("log_260201_BBS.txt", Bpq("260201 00:00:04", '<', "K1ABC", "/EX") +
                                                   Bpq("260201 00:00:04", '>', "K1ABC",
                                                       "Message: 46 Bid:  46_N0BBB Size: 18") +
                                                   BpqDisconnect("260201 00:00:09", "K1ABC"));
  EXPECT_EQ(rows,
            (Rows{"2026-01 K1ABC Sessions=1 Seconds=18 Unclosed=1 H23=1", "2026-02 K1ABC Sent=1"}));
  EXPECT_EQ(Tally.In_Traffic, 0u);  // the tally was reset with the month's rows
}

// A call past the channels in use takes the channel of the session that
// began first, which ends unclosed there.
TEST_F(BpqStationSessions, PastTheChannelsTheOldestSessionEndsUnclosed) {
  std::string log;
  // The <= makes one call more than there are channels. Only W100 connects at 09:00:00, all others
  // at 09:10:00, so there is no doubt which session is the oldest when the last call needs a
  // channel.
  for (std::size_t i = 0; i <= StationChannelCount; ++i)
    log +=
        BpqConnect(i == 0 ? "260130 09:00:00" : "260130 09:10:00", "W" + std::to_string(100 + i));
  // W100 gets a disconnect line too. Its session has already ended by then, so its row must still
  // show 600 seconds, 09:00:00 to 09:10:00, and not 1200.
  for (std::size_t i = 0; i <= StationChannelCount; ++i)
    log += BpqDisconnect("260130 09:20:00", "W" + std::to_string(100 + i));
  const Rows rows = Scan("log_260130_BBS.txt", log);
  ASSERT_EQ(rows.size(), StationChannelCount + 1);
  EXPECT_EQ(rows.front(), "2026-01 W100 Sessions=1 Seconds=600 Unclosed=1 H09=1");
  // The call W200 is written out, so it holds only while StationChannelCount is 100; a change of
  // that constant needs a change here.
  EXPECT_EQ(rows.back(), "2026-01 W200 Sessions=1 Seconds=600 H09=1");
}

// tests/fixtures/bpq/log_260130_BBS.txt, counted by hand from its README:
// K1ABC's session (09:00:22 to 09:00:27: message 12 stored, 7, 9 and 10
// read), K8SYS's (09:30:02 to 09:30:40: FWD commands, no traffic), and the
// forward session it started to N0AAA inside it (09:30:03 to 09:30:07: 12
// accepted by the partner, 13 received). The BBS's own Housekeeping Results
// and the sender's Compressed Message line count for no station.
TEST_F(BpqStationSessions, TheDayLinBpqWroteGivesTheHandCount) {
  const std::string log =
      ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/bpq/log_260130_BBS.txt");
  // K8SYS sends FWD commands but its session is an ordinary one; only N0AAA's counts as a forward
  // session. The two overlap, and each is given its full time.
  EXPECT_EQ(Scan("log_260130_BBS.txt", log),
            (Rows{"2026-01 K1ABC Sessions=1 Seconds=5 Sent=1 Read=3 H09=1",
                  "2026-01 K8SYS Sessions=1 Seconds=38 H09=1",
                  "2026-01 N0AAA Sessions=1 Seconds=4 Forward_Sessions=1 Fwd_To=1 Fwd_From=1 "
                  "H09=1"}));
}

}  // namespace
