// Ledgers for the history screen's tests, summarised by the real reader, and
// the screen opened on the test host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "history_screen/history_screen.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "pc/machine.h"
#include "report/report.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

// One record of the ledger; counters not named are 0.
struct LedgerLine {
  std::string Call = "N0CALL";
  std::string Year;
  std::string Month;
  std::vector<std::pair<std::size_t, std::uint64_t>> Counters;  // index in report order, value
};

inline std::string LedgerBytes(const std::vector<LedgerLine>& lines) {
  std::string bytes = std::string(ReportHeaderLine) + "\r\n";
  for (const LedgerLine& line : lines) {
    std::uint64_t counters[LedgerCounterCount] = {};
    for (auto [index, value] : line.Counters) counters[index] = value;
    bytes += "\"" + line.Call + "\",\"X.LOG\",\"W0RLI\"," + line.Year + "," + line.Month;
    for (std::uint64_t value : counters) bytes += "," + std::to_string(value);
    bytes += "\r\n";
  }
  return bytes;
}

struct HistoryScreenTest : ::testing::Test {
  LedgerSummary Summary;

  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    DetectVideo();
  }
  void TearDown() override { CloseHistoryScreen(); }

  bool Open(const std::string& bytes, const std::string& name = "N0CALL.VXR") {
    SummariseLedgerBytes(name, bytes, false, Summary);
    return OpenHistoryScreen(Summary);
  }
  // Queues the keys and takes them one by one; false once one asked to quit.
  bool Press(std::string_view keys) {
    TestHostQueueKeys(keys);
    bool going = true;
    while (going && !TestHost.Keys.empty()) going = TakeHistoryKey();
    return going;
  }

  static std::string Row(std::uint8_t row, std::uint8_t col = 1, std::uint8_t length = 80) {
    return TestScreenText(row, col, length);
  }
  static bool RowHas(std::uint8_t row, std::string_view text) {
    return Row(row).find(text) != std::string::npos;
  }
  static std::string WholeScreen() {
    std::string cells;
    for (std::uint8_t row = 1; row <= 25; ++row)
      for (std::uint8_t col = 1; col <= 80; ++col) {
        cells += static_cast<char>(TestScreenChar(row, col));
        cells += static_cast<char>(TestScreenAttr(row, col));
      }
    return cells;
  }
};

// Key codes as the console reads them, zeros included: Keys("\0K") is Left.
template <std::size_t N>
std::string Keys(const char (&codes)[N]) {
  return std::string(codes, N - 1);
}

// Screen places that the tests read.
constexpr std::uint8_t BannerRow = 2, TotalsRow = 3, ChartTitleRow = 4, TopBarRow = 5,
                       BottomBarRow = 8, MonthNameRow = 9, HeadingRow = 11, FirstMonthRow = 12,
                       TotalRow = 24, KeysRow = 25;
// Month m (1-based) has its bar and name in the three columns from here.
constexpr std::uint8_t ChartCol(unsigned month) {
  return static_cast<std::uint8_t>(6 + 6 * (month - 1));
}
// The table's column c (0-based) ends at this column.
constexpr std::uint8_t TableRight(unsigned column) {
  return static_cast<std::uint8_t>(14 + 8 * column);
}

constexpr char FullBlock = '\xDB', LowerHalf = '\xDC';
