#include <gtest/gtest.h>

#include "analysis/classifier_cases.h"
#include "analysis/classifiers.h"

namespace {

using T = TallyRecord;

// An MBL512 line: "0512 1234 " (month, day, time) to position 10, then the
// command field from position 11.
std::string L(std::string_view fromPosition11) {
  return "0512 1234 " + std::string(fromPosition11);
}

// Named by the colours the screen echoes them in.
constexpr LineKind White = LineKind::Message, Green = LineKind::Other;

TEST(ClassifyMbl512, MessagesInByTypeLetter) {
  const ClassifierCase cases[] = {
      {L("MS B  W1AW"), &T::In_Bulletins, White, false},
      {L("MS 1234P W1AW"), &T::In_Personals, White, false},
      {L("M< T"), &T::In_Traffic, White, false},
      {L("M< Q W1AW"), &T::In_Others, White, false},
      {L("MS b"), &T::In_Others, White, false},    // letters compare with their case
      {L("MSB"), &T::In_Bulletins, White, false},  // field right at position 13
      {L("MS12345678901234P"), &T::In_Personals, White, false},
      {L("MS     ABCDEFGHIJKLMNOPT"), &T::In_Traffic, White, false},
      {L("MS P X B"), &T::In_Personals, White, false},  // only the first field counts
      {L("MS\tB"), &T::In_Bulletins, White, false},     // a TAB is no blank: "\tB" is the field
      {L("MS"), &T::In_Others, White, false},           // no field at all
      {L("MS   "), &T::In_Others, White, false},        // only blanks after the code
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

// Lines as long as a real log's, whose type field is found in the eight
// characters from position 13 on, or has to be looked for beyond them.
TEST(ClassifyMbl512, TypeFieldOfFullLengthLines) {
  const ClassifierCase cases[] = {
      {L("MS 5597P W0XYZ N0CALL"), &T::In_Personals, White, false},
      {L("MSB W0XYZ N0CALL"), &T::In_Bulletins, White, false},       // at position 13
      {L("MS 123456T W0XYZ N0CALL"), &T::In_Traffic, White, false},  // ends past the word
      {L("MS        P W0XYZ"), &T::In_Personals, White, false},      // eight blanks first
      {L("MS  B\tW0XYZ N0CALL"), &T::In_Others, White, false},       // a TAB joins the field
      {L("MS 1234567B"), &T::In_Bulletins, White, false},            // the line's end ends it
      {L("M> 12 B W0XYZ N0CALL"), &T::Out_Others, White, false},     // "12" is the field
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

TEST(ClassifyMbl512, MessagesForwardedByTypeLetter) {
  const ClassifierCase cases[] = {
      {L("M> B"), &T::FWD_Bulletins, White, false},
      {L("MF 12P"), &T::FWD_Personals, White, false},
      {L("M$ T"), &T::FWD_Traffic, White, false},
      {L("M$ Q"), &T::Out_Others, White, false},  // never FWD_Others
      {L("MF"), &T::Out_Others, White, false},
      {L("M>"), &T::Out_Others, White, false},
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

TEST(ClassifyMbl512, RejectsOriginationsAndReads) {
  const ClassifierCase cases[] = {
      {L("MN B"), &T::Reject_Count, White, false},
      {L("MN"), &T::Reject_Count, White, false},
      {L("M* P"), &T::Orig_Count, White, false},
      {L("MRN 12"), &T::Out_Personals, White, false},
      {L("MRM"), &T::Out_Personals, White, false},
      {L("MVM 3"), &T::Out_Personals, White, false},
      {L("MR 12"), &T::Out_Bulletins, White, false},
      {L("MR"), &T::Out_Bulletins, White, false},
      {L("MVN 3"), &T::Out_Bulletins, White, false},
      {L("MV"), &T::Out_Bulletins, White, false},
      // An earlier "MRN" means the one at position 11 is not its first occurrence.
      {"MRN  1234 MRN", &T::Out_Bulletins, White, false},
      {"0512 MVM4 MVM", &T::Out_Bulletins, White, false},
      {"0512 1234 MRMRN", &T::Out_Personals, White, false},
      // An "M" among the first ten that starts no earlier code; a third letter
      // "M" or "N" on codes that are no read or verify codes.
      {"0512 1M34 MRN W0XYZ N0CALL", &T::Out_Personals, White, false},
      {"M512 1234 MVM 3 W0XYZ N0CALL", &T::Out_Personals, White, false},
      {"0512 12MR MRM W0XYZ N0CALL", &T::Out_Personals, White, false},
      {"0512 1MRM MRM W0XYZ N0CALL", &T::Out_Bulletins, White, false},
      {"0512 M234 MSM B W0XYZ N0CALL", &T::In_Others, White, false},  // "M" is the type field
      {"0512 1234 MVN 3 W0XYZ N0CALL", &T::Out_Bulletins, White, false},
      {"0512 1234 MNM B W0XYZ N0CALL", &T::Reject_Count, White, false},
      {"0512 1234 MQM B W0XYZ N0CALL", nullptr, White, false},
      {L("MX B"), nullptr, White, false},
      {L("M"), nullptr, White, false},
      {L("ms B"), nullptr, Green, false},
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

TEST(ClassifyMbl512, PositionTestsAtPosition11) {
  const ClassifierCase cases[] = {
      {L("X W1AW"), nullptr, LineKind::XLine, false},
      {L("X"), nullptr, LineKind::XLine, false},
      {"0512 X234 X W1AW", nullptr, Green, false},
      // An earlier first character in each place of the first ten, on long lines.
      {"0512 123X X W1AW N0CALL", nullptr, Green, false},
      {"0512 1234XX W1AW N0CALL", nullptr, Green, false},
      {"X512 1234 X W1AW N0CALL", nullptr, Green, false},
      {"0512 1234 X W1AW X N0CALL", nullptr, LineKind::XLine, false},  // a later one is no matter
      {"0512 1234 YYUYYU N0CALL", &T::Yapp_uploads, LineKind::YappTransfer, false},
      {"0512 123Y YYU N0CALL", &T::Yapp_uploads, LineKind::YappTransfer, false},  // "Y" alone
      {"0512 12YY YYU N0CALL", &T::Yapp_uploads, LineKind::YappTransfer, false},  // "YY", no "YYU"
      {L("C W1AW"), nullptr, LineKind::CLine, false},
      {"C512 1234 C", nullptr, Green, false},
      {L("YYU FILE.ZIP"), &T::Yapp_uploads, LineKind::YappTransfer, false},
      {L("YYD FILE.ZIP"), &T::Yapp_downloads, LineKind::YappTransfer, false},
      {"YYU2 1234 YYU", nullptr, Green, false},
      {"0512 YYD4 YYD", nullptr, Green, false},
      {L("YYX"), nullptr, Green, false},
      {L("YY"), nullptr, Green, false},
      {L("yyu"), nullptr, Green, false},
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

TEST(ClassifyMbl512, FileTransfersOnAnyLine) {
  const ClassifierCase cases[] = {
      {L("FD FILE.ZIP"), &T::File_downloads, LineKind::FileTransfer, false},
      {L("FU FILE.ZIP"), &T::File_uploads, LineKind::FileTransfer, false},
      {"F512 1234 FD", &T::File_downloads, LineKind::FileTransfer, false},
      {"X512 1234 FU", &T::File_uploads, LineKind::FileTransfer, false},
      {L("FX"), nullptr, Green, false},
      {L("fd"), nullptr, Green, false},
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

TEST(ClassifyMbl512, ShortAndStrangeLines) {
  using namespace std::string_literals;
  const ClassifierCase cases[] = {
      {"0512 1234", nullptr, Green, false},
      {"0512 1234 ", nullptr, Green, false},
      {"M", nullptr, Green, false},
      {"", nullptr, Green, false},
      {"0512 1234 M\0 B"s, nullptr, White, false},
      {"\0\0\0\0\0\0\0\0\0\0MS\0B"s, &T::In_Bulletins, White, false},  // NUL is no blank
      {std::string(10, '\xff') + "MS " + std::string(242, 'P'), &T::In_Personals, White, false},
      // A field that runs past 255 characters ends where the line was cut.
      {std::string(10, ' ') + "MS " + std::string(242, 'x') + "B", &T::In_Others, White, false},
  };
  ExpectCases(ClassifyMbl512Line, cases);
}

}  // namespace

// Nearly every line of a log (twenty characters or more, no letter among the
// first ten) is counted by a shorter way; it must count what the rules as they
// stand count. A "Q" among the first ten sends the same line the long way and
// changes nothing else: no rule looks for a "Q" there.
TEST(ClassifyMbl512, LinesOfTheUsualShapeCountAsByTheRulesAsTheyStand) {
  const std::string_view at11s = "MYFCXSQ 0<", seconds = "<S>F$N*RVYDUQ B0", thirds = "NMUDBPT Q";
  const std::string_view tails[] = {
      " 1234B W0XYZ", " 12345P W0XYZ",   "  1234T W0XYZ",    " 12345678B W0XYZ", "1234 read this",
      " B",           "        P W0XYZ", " W0XYZ N0CALL xx",
  };
  int lines = 0;
  for (char at11 : at11s)
    for (char second : seconds)
      for (char third : thirds)
        for (std::string_view tail : tails) {
          const std::string usual =
              "0512 1234 " + std::string{at11, second, third} + std::string(tail);
          std::string longWay = usual;
          longWay[6] = 'Q';
          if (usual.size() < 20) continue;
          ++lines;
          ResetTally();
          ClassifyMbl512Text(usual, Tally);
          const TallyRecord byUsualWay = Tally;
          ResetTally();
          ClassifyMbl512Text(longWay, Tally);
          for (const TallyCounter& counter : TallyCounters)
            ASSERT_EQ(byUsualWay.*counter.Member, Tally.*counter.Member)
                << "\"" << usual << "\", counter " << counter.Name;
          ASSERT_EQ(byUsualWay.Kind, Tally.Kind) << "\"" << usual << "\"";
        }
  EXPECT_GT(lines, 5000);
}
