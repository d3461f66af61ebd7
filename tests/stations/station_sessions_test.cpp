// Session shapes of FBB logs through the real scan, each with the station
// rows it must give; and the log that xfbbd itself wrote, counted by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  std::string shown = month + " " + std::string(row.Station.View());
  for (const StationCounter& counter : StationCounters)
    if (const StationCount value = row.Counts.*counter.Member; value != 0)
      shown += " " + std::string(counter.Name) + "=" + std::to_string(value);
  for (std::size_t hour = 0; hour < 24; ++hour)
    if (const StationCount value = row.Counts.Hours[hour]; value != 0)
      shown += " H" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + "=" +
               std::to_string(value);
  return shown;
}

struct StationWatchRecord {
  Rows Seen;
  bool OthersUsed = false;
};
StationWatchRecord Watch;

void TakeMonthRows() {
  const std::string month =
      std::string(Tally.Year.View()) + "-" + std::string(Tally.TallyMonth.View());
  Watch.OthersUsed |= ForEachStationRow(
      [&month](const StationRowRecord& row) { Watch.Seen.push_back(Shown(month, row)); });
  ResetStationMonth();
  ResetTally();
}
void IgnoreLine(std::string_view) {}
void KeyWaiting() {}
void ReadFailed(int) {
  ADD_FAILURE() << "read failed";
}

struct StationSessions : ::testing::Test {
  InTempDir Here;
  ScanEventsRecord Events = ScanEvents;

  void SetUp() override {
    ScanEvents = ScanEventsRecord{};
    ScanEvents.MonthClosed = TakeMonthRows;
    ScanEvents.UnknownCode = IgnoreLine;
    ScanEvents.KeyWaiting = KeyWaiting;
    ScanEvents.ReadFailed = ReadFailed;
    RunSettings = RunSettingsRecord{};
    RunSettings.BbsCall = "N0BBS";
    RunSettings.BbsType = LogType::Fbb;
    RunSettings.TypedYear = "2026";
    StationCounting.On = true;
    Tally = TallyRecord{};
    ResetTally();
    Watch = StationWatchRecord{};
  }
  void TearDown() override {
    ScanEvents = Events;
    StationCounting.On = false;
  }

  // Scans the log as the run does, and gives the rows of every month.
  Rows Scan(const std::string& name, const std::string& bytes) {
    WriteBytes(name, bytes);
    RunSettings.LogFileName = name;
    OpenTextFile(LogFile, name);
    EXPECT_EQ(LogFile.Result, 0);
    ScanLogFile();
    CloseTextFile(LogFile);
    TakeMonthRows();
    return Watch.Seen;
  }
};

std::string Lines(std::initializer_list<const char*> lines) {
  std::string bytes;
  for (const char* line : lines) bytes += std::string(line) + "\r\n";
  return bytes;
}

struct SessionShape {
  const char* Name;
  std::string Log;
  Rows Expected;
};

TEST_F(StationSessions, EachShapeOfSessionGivesItsRows) {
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
    SetUp();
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
  const std::string log =
      ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51");
  EXPECT_EQ(Scan("fbblog26.51", log),
            (Rows{"2026-12 K6BBS Sessions=1 Seconds=1 Forward_Sessions=1 Fwd_To=1 Fwd_From=2 "
                  "Refused=1 H05=1",
                  "2026-12 N0XYZ Sessions=1 Seconds=5 Sent=1 Read=1 Killed=1 Yapp_downloads=1 "
                  "File_uploads=1 File_downloads=1 H05=1",
                  "2026-12 W1ABC Sessions=2 Seconds=1 Sent=4 Read=2 Killed=1 H05=2"}));
}

// Past the bound of stations in a month, the rest are summed in one row.
TEST_F(StationSessions, StationsPastTheBoundAreSummedAsOthers) {
  std::string log;
  const std::size_t stations = StationsPerMonth + 3;
  for (std::size_t i = 0; i < stations; ++i) {
    const std::string call = "W" + std::to_string(100000 + i);
    log += "122610000002CA " + call + "-0\r\n122610000102MR 1\r\n122610000202XB\r\n";
  }
  const Rows rows = Scan("fbb.log", log);
  ASSERT_EQ(rows.size(), StationsPerMonth + 1);
  EXPECT_TRUE(Watch.OthersUsed);
  EXPECT_EQ(rows.front(), "2026-12 W100000 Sessions=1 Seconds=2 Read=1 H10=1");
  EXPECT_EQ(rows.back(), "2026-12 OTHERS Sessions=3 Seconds=6 Read=3 H10=3");
}

}  // namespace
