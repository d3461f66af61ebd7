// Every row of the formats table, through the real program: its number and
// name as --type, its year rule, AUTO's reading of its example log, and what
// --help says of it. examples/ holds one log of each format, its name
// beginning with the format's name.
#include "analysis/log_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_harness.h"
#include "support/test_tools.h"
#include "text/ascii_case.h"

namespace {

const std::string Examples = KARVELLO_SOURCE_DIR "/examples";

// The example logs whose names begin with the format's name.
std::vector<std::string> ExamplesOf(const LogFormat& format) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(Examples)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > format.Name.size() && !name.ends_with(".lst") &&
        EqualsIgnoringAsciiCase(std::string_view(name).substr(0, format.Name.size()), format.Name))
      found.push_back(name);
  }
  return found;
}

// The example log, alone in a directory of its own.
struct ExampleRun : TempDir {
  std::string Log;
  explicit ExampleRun(const LogFormat& format) {
    const std::vector<std::string> examples = ExamplesOf(format);
    if (examples.size() == 1) Log = examples.front();
    if (!Log.empty()) WriteBytes(File(Log), ReadBytes(Examples + "/" + Log));
  }
};

struct ReportRecord {
  std::string Type;
  std::string Year;
};

// The type and year of each record of N0CALL.VXR, header skipped.
std::vector<ReportRecord> RecordsOf(const TempDir& dir) {
  std::vector<ReportRecord> records;
  const std::string bytes = ReadBytes(dir.File("N0CALL.VXR"));
  std::size_t at = bytes.find("\r\n");
  while (at != std::string::npos && at + 2 < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at + 2);
    const std::string line = bytes.substr(at + 2, end - at - 2);
    // "N0CALL","LOG","TYPE",YEAR,MONTH,...
    const std::size_t typeAt = line.find("\",\"", line.find("\",\"") + 3) + 3;
    const std::size_t typeEnd = line.find('"', typeAt);
    const std::size_t yearEnd = line.find(',', typeEnd + 2);
    records.push_back(
        {line.substr(typeAt, typeEnd - typeAt), line.substr(typeEnd + 2, yearEnd - typeEnd - 2)});
    at = end;
  }
  return records;
}

constexpr const char* TypedYear = "1066";

TEST(LogFormats, OnlyAutoHasNoScanOfItsOwn) {
  for (const LogFormat& row : LogFormats)
    EXPECT_EQ(row.Scan == nullptr, row.Type == LogType::Auto) << row.Name;
}

TEST(LogFormats, EachFormatHasOneExampleLog) {
  for (const LogFormat& format : LogFormats) {
    if (format.Scan == nullptr) continue;
    EXPECT_EQ(ExamplesOf(format).size(), 1u) << format.Name;
  }
}

// The row says whether a format's lines carry their year; its scan must agree.
TEST(LogFormats, EachFormatIsTakenByNumberAndNameAndDatedAsItsRowSays) {
  for (const LogFormat& format : LogFormats) {
    if (format.Scan == nullptr) continue;
    SCOPED_TRACE(std::string(format.Name));
    for (const std::string& type : {std::to_string(format.MenuNumber), std::string(format.Name),
                                    std::string(format.Keyword)}) {
      const ExampleRun dir(format);
      ASSERT_FALSE(dir.Log.empty());
      const ProgramRun run = RunProgram(
          dir.Path, "", "-c N0CALL -t " + ShellQuote(type) + " -y " + TypedYear + " " + dir.Log);
      ASSERT_EQ(run.Status, 0) << run.Stderr;
      const std::vector<ReportRecord> records = RecordsOf(dir);
      ASSERT_FALSE(records.empty());
      for (const ReportRecord& record : records) {
        EXPECT_EQ(record.Type, format.Name);
        // A typed year may move on at the New Year, never off its decade.
        if (format.YearInLines) {
          EXPECT_FALSE(record.Year.empty() || record.Year.starts_with("106")) << record.Year;
        } else {
          EXPECT_TRUE(record.Year.starts_with("106")) << record.Year;
        }
      }
    }
  }
}

// The menu's answer, and the year asked exactly when the row says: the same
// report as the options give.
TEST(LogFormats, EachTypeAnsweredInTheDialogueAsksTheYearAsItsRowSays) {
  for (const LogFormat& format : LogFormats) {
    if (format.Scan == nullptr) continue;
    SCOPED_TRACE(std::string(format.Name));
    const ExampleRun typed(format);
    const ExampleRun given(format);
    ASSERT_FALSE(typed.Log.empty());
    WriteBytes(typed.File("logs.lst"), typed.Log + "\r\n");
    const std::string number = std::to_string(format.MenuNumber);
    const ProgramRun answered = RunProgram(
        typed.Path, "N0CALL\n" + number + "\n" +
                        (AsksYear(format) ? TypedYear + std::string("\n") : "") + "logs.lst\n");
    ASSERT_EQ(answered.Status, 0) << answered.Stderr;
    const ProgramRun options =
        RunProgram(given.Path, "", "-c N0CALL -t " + number + " -y " + TypedYear + " " + given.Log);
    ASSERT_EQ(options.Status, 0) << options.Stderr;
    EXPECT_EQ(ReadBytes(typed.File("N0CALL.VXR")), ReadBytes(given.File("N0CALL.VXR")));
  }
}

// AUTO takes each example for its own format when the row has a shape for
// it, and for another format when not.
TEST(LogFormats, AutoSettlesEachExampleByTheShapesOfTheRows) {
  for (const LogFormat& format : LogFormats) {
    if (format.Scan == nullptr) continue;
    SCOPED_TRACE(std::string(format.Name));
    const ExampleRun dir(format);
    ASSERT_FALSE(dir.Log.empty());
    const ProgramRun run =
        RunProgram(dir.Path, "", "-c N0CALL -t auto -y " + std::string(TypedYear) + " " + dir.Log);
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    const std::vector<ReportRecord> records = RecordsOf(dir);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().Type == format.Name, format.AutoShape != nullptr)
        << records.front().Type;
  }
}

// What --new reads a log by before its scan: the type given, or for AUTO
// the one the first counted line of its beginning settles, as the scan does.
TEST(LogFormats, TheTypeOfABeginningIsTheOneTheScanSettles) {
  for (const LogFormat& format : LogFormats) {
    if (format.Scan == nullptr) continue;
    SCOPED_TRACE(std::string(format.Name));
    const ExampleRun dir(format);
    ASSERT_FALSE(dir.Log.empty());
    const std::string beginning = "\r\n \r\n" + ReadBytes(dir.File(dir.Log)).substr(0, 4096);
    const std::size_t first = beginning.find_first_not_of(" \r\n");
    const std::string firstLine =
        beginning.substr(first, beginning.find_first_of("\r\n", first) - first);
    EXPECT_EQ(LogTypeOfBeginning(LogType::Auto, beginning), AutoLogType(firstLine));
    EXPECT_EQ(LogTypeOfBeginning(format.Type, beginning), format.Type);
  }
  EXPECT_EQ(LogTypeOfBeginning(LogType::Auto, ""), LogType::Auto);
  EXPECT_EQ(LogTypeOfBeginning(LogType::Auto, "\r\n \n\r"), LogType::Auto);
  EXPECT_EQ(LogTypeOfBeginning(LogType::Auto, "\n 260101120000C"), LogType::Mbl313);
}

TEST(LogFormats, HelpAndTheRefusalOfAnUnknownTypeNameEveryRow) {
  const TempDir dir;
  const ProgramRun help = RunProgram(dir.Path, "", "--help");
  const ProgramRun refused = RunProgram(dir.Path, "", "-t 0");
  EXPECT_EQ(refused.Status, 2);
  // The option's words are wrapped at spaces; compare them as one line.
  std::string helpLine = help.Stdout;
  for (std::size_t at; (at = helpLine.find("\n ")) != std::string::npos;) helpLine.erase(at, 1);
  for (std::size_t at; (at = helpLine.find("  ")) != std::string::npos;) helpLine.erase(at, 1);
  std::string years;
  for (const LogFormat& format : LogFormats) {
    const std::string number = std::to_string(format.MenuNumber);
    EXPECT_NE(helpLine.find(" " + number + " or " + std::string(format.Keyword)), std::string::npos)
        << format.Name << "\n"
        << help.Stdout;
    EXPECT_NE(refused.Stderr.find(number + ", "), std::string::npos) << format.Name;
    EXPECT_NE(refused.Stderr.find(std::string(format.Keyword)), std::string::npos) << format.Name;
    if (AsksYear(format)) years += (years.empty() ? "" : " ") + std::string(format.Name);
  }
  std::string yearLine = helpLine.substr(helpLine.find("--year YEAR"));
  yearLine = yearLine.substr(0, yearLine.find(" logs:"));
  for (const char* joint : {",", " and"})
    for (std::size_t at; (at = yearLine.find(joint)) != std::string::npos;)
      yearLine.erase(at, std::string_view(joint).size());
  EXPECT_EQ(yearLine, "--year YEAR the year of " + years) << help.Stdout;
}

}  // namespace
