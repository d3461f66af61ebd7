// Logs of another kind than the run's type: each type against the other
// types' examples, a text that is no log, a binary, an empty file and a log
// with a few damaged lines. A log whose lines carry the type's date on fewer
// than one in ten (of five lines or more) is refused: no record, a notice of
// what it looks like, status 1, the ledger as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/program_harness.h"

namespace {

const std::string Examples = std::string(KARVELLO_SOURCE_DIR) + "/examples/";

// The logs of the table, in a fresh directory.
struct KindsDir : TempDir {
  KindsDir() {
    for (const char* name : {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG", "FBBLOG.18", "BPQ.LOG"})
      WriteBytes(File(name), ReadBytes(Examples + name));
    // /etc/services, or a text of its kind where the machine has none.
    std::string services = ReadBytes("/etc/services");
    if (services.empty()) {
      services = "# Network services, Internet style\n";
      for (int port = 1; port < 60; ++port)
        services += "service" + std::to_string(port) + "\t" + std::to_string(port) + "/tcp\n";
    }
    WriteBytes(File("services"), services);
    // Bytes of no kind, with line ends among them as in any binary, and no
    // Ctrl-Z, which would end the file.
    std::mt19937 random(91);
    std::string binary(32 * 1024, '\0');
    for (char& byte : binary) {
      byte = static_cast<char>(random() & 0xFF);
      if (byte == 26) byte = 27;
    }
    WriteBytes(File("binary"), binary);
    WriteBytes(File("EMPTY.LOG"), "");
    // 200 W0RLI lines, 3 of them damaged.
    std::string damaged;
    for (int i = 0; i < 200; ++i)
      damaged += i % 70 == 5 ? "\x01\x7f garbled line\r\n" : "M9112010802SA WB0TAX ALL@USA\r\n";
    WriteBytes(File("DAMAGED.LOG"), damaged);
    WriteBytes(File("FOUR.LOG"), "junk\r\njunk\r\njunk\r\njunk\r\n");
  }
};

struct KindCase {
  const char* Type;
  const char* Log;
  const char* Notice;  // the notice's text after "karvello: LOG: "; nullptr: counted, no notice
};

const KindCase Cases[] = {
    {"w0rli", "MBL512.LOG", "not a W0RLI log (it looks like MBL512: use -t mbl512)"},
    {"w0rli", "FBBLOG.18", "not a W0RLI log (it looks like FBB: use -t fbb)"},
    {"w0rli", "services", "not a W0RLI log"},
    {"w0rli", "binary", "not a W0RLI log"},
    {"w0rli", "MBL313.LOG", nullptr},  // the same date as W0RLI's
    {"w0rli", "EMPTY.LOG", nullptr},
    {"w0rli", "DAMAGED.LOG", nullptr},
    {"w0rli", "FOUR.LOG", nullptr},  // too few lines to tell
    {"mbl313", "MBL512.LOG", "not an MBL313 log (it looks like MBL512: use -t mbl512)"},
    {"mbl313", "FBBLOG.18", "not an MBL313 log (it looks like FBB: use -t fbb)"},
    {"mbl313", "services", "not an MBL313 log"},
    {"mbl313", "binary", "not an MBL313 log"},
    {"mbl313", "W0RLI.LOG", nullptr},
    {"mbl512", "W0RLI.LOG", "not an MBL512 log (it looks like W0RLI: use -t w0rli)"},
    {"mbl512", "MBL313.LOG", "not an MBL512 log (it looks like MBL313: use -t mbl313)"},
    {"mbl512", "services", "not an MBL512 log"},
    {"mbl512", "binary", "not an MBL512 log"},
    {"mbl512", "FBBLOG.18", nullptr},  // FBB lines begin with their month, as MBL512's do
    {"fbb", "W0RLI.LOG", "not an FBB log (it looks like W0RLI: use -t w0rli)"},
    {"fbb", "MBL313.LOG", "not an FBB log (it looks like MBL313: use -t mbl313)"},
    {"fbb", "MBL512.LOG", "not an FBB log (it looks like MBL512: use -t mbl512)"},
    {"fbb", "services", "not an FBB log"},
    {"fbb", "binary", "not an FBB log"},
    {"fbb", "EMPTY.LOG", nullptr},
    {"fbb", "BPQ.LOG", "not an FBB log (it looks like BPQ: use -t bpq)"},
    {"w0rli", "BPQ.LOG", "not a W0RLI log (it looks like BPQ: use -t bpq)"},
    {"bpq", "W0RLI.LOG", "not a BPQ log (it looks like W0RLI: use -t w0rli)"},
    {"bpq", "FBBLOG.18", "not a BPQ log (it looks like FBB: use -t fbb)"},
    {"bpq", "services", "not a BPQ log"},
    {"bpq", "binary", "not a BPQ log"},
    {"bpq", "BPQ.LOG", nullptr},
    // AUTO checks the type it settled on, MBL313 for any line but a digit's.
    {"auto", "services", "not an MBL313 log"},
    {"auto", "binary", "not an MBL313 log"},
    {"auto", "MBL512.LOG", nullptr},
    {"auto", "FBBLOG.18", nullptr},
    {"auto", "W0RLI.LOG", "read as MBL313, but it looks like W0RLI: use -t w0rli"},
};

TEST(LogKinds, ALogOfAnotherKindIsRefusedAndLeavesTheLedgerAsItWas) {
  for (const KindCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Log);
    const KindsDir dir;
    // A ledger of years, which a refused log must leave as it is.
    ASSERT_EQ(RunProgram(dir.Path, "", "-c N0CALL -t mbl313 MBL313.LOG").Status, 0);
    const std::string ledger = ReadBytes(dir.File("N0CALL.VXR"));
    const ProgramRun run =
        RunProgram(dir.Path, "", std::string("-q -c N0CALL -y 1995 -t ") + c.Type + " " + c.Log);
    const bool refused = c.Notice != nullptr && std::string(c.Notice).rfind("not ", 0) == 0;
    EXPECT_EQ(run.Status, refused ? 1 : 0) << run.Stderr;
    EXPECT_EQ(run.Stderr,
              refused ? "karvello: " + std::string(c.Log) + ": " + c.Notice + "\n" : std::string())
        << run.Stderr;
    const std::string after = ReadBytes(dir.File("N0CALL.VXR"));
    if (refused) {
      EXPECT_EQ(after, ledger);
    } else {
      EXPECT_NE(after.find("\"N0CALL\",\"" + std::string(c.Log) + "\","), std::string::npos)
          << after;
    }
    // Without -q the look-alike of a log counted is told too.
    if (c.Notice != nullptr && !refused) {
      const ProgramRun told =
          RunProgram(dir.Path, "", std::string("-c N0CALL -y 1995 -t ") + c.Type + " " + c.Log);
      EXPECT_EQ(told.Status, 0);
      EXPECT_NE(told.Stderr.find("karvello: " + std::string(c.Log) + ": " + c.Notice + "\n"),
                std::string::npos)
          << told.Stderr;
    }
  }
}

// A refused log goes as if it had not been listed: the next log's record
// carries the date that stood before it, not one of the refused log's junk.
TEST(LogKinds, TheNextLogCarriesNoDateOfARefusedOne) {
  const KindsDir dir;
  const ProgramRun run =
      RunProgram(dir.Path, "", "-v -c N0CALL -t fbb -y 1995 FBBLOG.18 W0RLI.LOG EMPTY.LOG");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Stderr.find("karvello: 2 log files read, 1 unreadable, 2 records appended"),
            std::string::npos)
      << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_NE(report.find("\"N0CALL\",\"EMPTY.LOG\",\"FBB\",1995,04,0,"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("W0RLI.LOG"), std::string::npos) << report;
}

// A packed log of another kind is refused as a plain one is.
TEST(LogKinds, APackedLogOfAnotherKindIsRefused) {
  if (!HaveCommand("gzip")) GTEST_SKIP() << "gzip";
  const KindsDir dir;
  CommandOutput("cd " + ShellQuote(dir.Path) + " && gzip -c W0RLI.LOG > W0RLI.LOG.gz");
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t mbl512 -y 92 W0RLI.LOG.gz");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Stderr,
            "karvello: W0RLI.LOG.gz: not an MBL512 log (it looks like W0RLI: use -t w0rli)\n");
  EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));
}

}  // namespace
