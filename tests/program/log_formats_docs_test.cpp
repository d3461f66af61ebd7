// What the shipped documents say of the log formats, against the formats
// table: the completion's --type words, the manual's lists and the package's
// description name every row, in the table's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/log_formats.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// Reads from the source tree named by a compile-time macro, so the tests judge the documents as
// they stand there, wherever the test binary is run.
std::string Source(const char* file) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/" + file);
}

// The text with each line break and run of blanks as one blank, so that a
// phrase may be found across the source's line breaks.
std::string OneLine(std::string text) {
  // Only line feeds become blanks; tabs and carriage returns stay. The loop then drops a blank
  // that follows a blank already kept, so "a \n  b" becomes "a b", while a single leading blank
  // survives.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string joined;
  for (char c : text)
    if (c != ' ' || joined.empty() || joined.back() != ' ') joined += c;
  return joined;
}

// "A, B and C" (or "A, B or C").
std::string Prose(const std::vector<std::string>& names, const std::string& last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The joiner goes before every name but the first, and `last` replaces the comma only before
    // the final one. Two names give "A and B", one name stands alone, and an empty list gives an
    // empty string.
    if (i > 0) text += i + 1 == names.size() ? " " + last + " " : ", ";
    text += names[i];
  }
  return text;
}

std::vector<std::string> Names(bool (*keep)(const LogFormat&)) {
  std::vector<std::string> names;
  for (const LogFormat& format : LogFormats)
    if (keep(format)) names.emplace_back(format.Name);
  return names;
}

// The AUTO row has no scan, so it stays out of the lists of formats, though the loops over the
// whole table still count it as a type.
bool IsFormat(const LogFormat& format) {
  return format.Scan != nullptr;
}
bool AsksTheYear(const LogFormat& format) {
  return AsksYear(format);
}

TEST(LogFormatDocuments, TheCompletionOffersEveryNumberAndKeywordForTheType) {
  std::string words;
  for (const LogFormat& format : LogFormats) words += std::to_string(format.MenuNumber) + " ";
  for (const LogFormat& format : LogFormats) words += std::string(format.Keyword) + " ";
  // Each word was added with a blank after it; the last blank must go, or the closing quote in the
  // search would not meet the final keyword.
  words.pop_back();
  EXPECT_NE(Source("packaging/karvello.bash-completion").find("compgen -W \"" + words + "\""),
            std::string::npos)
      << words;
}

TEST(LogFormatDocuments, TheManualListsEveryTypeItsNumberAndItsYearRule) {
  const std::string page = Source("karvello.1");
  const std::string flat = OneLine(page);
  // Sought in the raw page, not the flattened one, because each row must be a macro line of its
  // own. Number 1 with keyword w0rli becomes: .BR 1 " or " w0rli ,
  std::string typeOption = ".BI \\-t \" TYPE\" \"\\fR, \\fP\\-\\-type \" TYPE\nThe log type:\n";
  std::string menu;
  for (const LogFormat& format : LogFormats) {
    typeOption += ".BR " + std::to_string(format.MenuNumber) + " \" or \" " +
                  std::string(format.Keyword) + " ,\n";
    menu += (menu.empty() ? "" : ", ") + std::to_string(format.MenuNumber) + " " +
            std::string(format.Name);
  }
  // This sentence closes the expected block right after the last row, so a row too many in the
  // page fails the test just as a missing or misplaced one does.
  typeOption += "the names in any case.";
  EXPECT_NE(page.find(typeOption), std::string::npos) << typeOption;
  EXPECT_NE(flat.find("the log type (" + menu + ")"), std::string::npos) << menu;
  const std::string asking = Prose(Names(AsksTheYear), "and");
  EXPECT_NE(flat.find("the year (for " + asking + " only)"), std::string::npos) << asking;
  EXPECT_NE(flat.find("The year of " + asking + " logs;"), std::string::npos) << asking;
  std::vector<std::string> askingNumbers;
  for (const LogFormat& format : LogFormats)
    if (AsksYear(format)) askingNumbers.push_back(std::to_string(format.MenuNumber));
  EXPECT_NE(flat.find("(the year only for types " + Prose(askingNumbers, "and") + ")"),
            std::string::npos);
  const std::string formats = Prose(Names(IsFormat), "or");
  EXPECT_NE(flat.find("in the " + formats + " format,"), std::string::npos) << formats;
}

TEST(LogFormatDocuments, TheReportPageAndThePackageNameEveryFormat) {
  std::string types = ".BR";
  const std::vector<std::string> formats = Names(IsFormat);
  // .BR sets its arguments in bold and roman by turns, so the quoted joiners fall between the bold
  // names. Three names give: .BR A ", " B " or " C and the full stop added below ends in roman.
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) types += i + 1 == formats.size() ? " \" or \"" : " \", \"";
    types += " " + formats[i];
  }
  EXPECT_NE(Source("karvello.vxr.5").find(types + " .\n"), std::string::npos) << types;
  // The description may wrap anywhere, hence the flattening; the parentheses on both sides pin the
  // list as complete.
  EXPECT_NE(OneLine(Source("packaging/package.cmake")).find("(" + Prose(formats, "and") + ")"),
            std::string::npos);
}

}  // namespace
