/*
 * Runs ClassifyW0rliLine over tables of made-up lines and checks what each one counts. A case
 * holds the line, the expected counter (nullptr for none), the expected kind and a flag, which is
 * true just for M lines whose code opens with F, Z, R or S and whose next letter is missing or
 * unlisted. W and W12 build nearly all the lines, so a case shows little more than its type and
 * code.
 */
#include <gtest/gtest.h>

#include "analysis/classifier_cases.h"
#include "analysis/classifiers.h"

namespace {

using T = TallyRecord;
using namespace std::string_literals;

// A W0RLI line: record type, "9105" (year, month), six characters to
// position 11, the command code from position 12, then a call.
std::string W(std::string_view type, std::string_view code, std::string_view tail = " W1AW") {
  // The type must be one letter for the code to land on position 12. The tail's blank takes
  // position 13 when the code has only one letter.
  return std::string(type) + "9105121234" + std::string(code) + std::string(tail);
}
// The same line ended right after position 12.
std::string W12(char type, char codeLetter) {
  // Twelve characters in all, so there is no position 13. The string comes first because a char
  // plus a literal would be pointer arithmetic.
  return std::string(1, type) + "9105121234" + codeLetter;
}

// Named by the colours the screen echoes them in.
constexpr LineKind White = LineKind::Message, Green = LineKind::Other;

// R, E and S are listed letters that count nothing; an unlisted X, or a lower-case a, falls back
// to Out_Others with the flag set.
TEST(ClassifyW0rli, MessageCodesOfTheForwardBlock) {
  // Without the s suffix the NUL would end the code after F, and the tail's blank would turn the
  // case into "F ", a personal message.
  const ClassifierCase cases[] = {
      {W("M", "F "), &T::FWD_Personals, White, false},
      {W("M", "F\t"), &T::FWD_Personals, White, false},
      {W("M", "FA"), &T::FWD_Bulletins, White, false},
      {W("M", "FB"), &T::FWD_Bulletins, White, false},
      {W("M", "FF"), &T::FWD_Bulletins, White, false},
      {W("M", "FJ"), &T::FWD_Bulletins, White, false},
      {W("M", "FP"), &T::FWD_Personals, White, false},
      {W("M", "FT"), &T::FWD_Traffic, White, false},
      {W("M", "FR"), nullptr, White, false},
      {W("M", "FE"), nullptr, White, false},
      {W("M", "FS"), nullptr, White, false},
      {W("M", "FX"), &T::Out_Others, White, true},
      {W("M", "Fa"), &T::Out_Others, White, true},
      {W("M", "F\0"s), &T::Out_Others, White, true},
      {W12('M', 'F'), &T::Out_Others, White, true},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

// Unlisted letters fall back to Out_Others here too, though the listed ones count as incoming.
TEST(ClassifyW0rli, MessageCodesOfTheIncomingBlock) {
  const ClassifierCase cases[] = {
      {W("M", "Z "), &T::In_Personals, White, false},
      {W("M", "Z\t"), &T::In_Personals, White, false},
      {W("M", "ZA"), &T::In_Bulletins, White, false},
      {W("M", "ZB"), &T::In_Bulletins, White, false},
      {W("M", "ZF"), &T::In_Bulletins, White, false},
      {W("M", "ZP"), &T::In_Personals, White, false},
      {W("M", "ZS"), &T::In_Traffic, White, false},
      {W("M", "ZT"), &T::In_Traffic, White, false},
      {W("M", "ZX"), &T::Out_Others, White, true},
      {W12('M', 'Z'), &T::Out_Others, White, true},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

// A blank or TAB after R means a bulletin; after F and Z it means a personal message.
TEST(ClassifyW0rli, MessageCodesOfTheReadBlock) {
  const ClassifierCase cases[] = {
      {W("M", "RM"), &T::Out_Personals, White, false},
      {W("M", "RN"), &T::Out_Personals, White, false},
      {W("M", "RT"), &T::Out_Traffic, White, false},
      {W("M", "R "), &T::Out_Bulletins, White, false},
      {W("M", "R\t"), &T::Out_Bulletins, White, false},
      {W("M", "RH"), nullptr, White, false},
      {W("M", "RX"), &T::Out_Others, White, true},
      {W12('M', 'R'), &T::Out_Others, White, true},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

// Unlisted letters fall back to In_Others, where S? counts as well, so only the flag tells the two
// apart.
TEST(ClassifyW0rli, MessageCodesOfTheSendBlock) {
  const ClassifierCase cases[] = {
      {W("M", "S?"), &T::In_Others, White, false},
      {W("M", "SA"), &T::In_Bulletins, White, false},
      {W("M", "SB"), &T::In_Bulletins, White, false},
      {W("M", "SF"), &T::In_Bulletins, White, false},
      {W("M", "SJ"), &T::In_Bulletins, White, false},
      {W("M", "S "), &T::In_Bulletins, White, false},
      {W("M", "S\t"), &T::In_Bulletins, White, false},
      {W("M", "SP"), &T::In_Personals, White, false},
      {W("M", "SM"), &T::In_Personals, White, false},
      {W("M", "SS"), &T::In_Traffic, White, false},
      {W("M", "ST"), &T::In_Traffic, White, false},
      {W("M", "SX"), &T::In_Others, White, true},
      {W12('M', 'S'), &T::In_Others, White, true},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

// A first code letter outside the four blocks leaves the flag false even when the line ends right
// after it.
TEST(ClassifyW0rli, MessageLinesOutsideTheBlocks) {
  const ClassifierCase cases[] = {
      {W("M", "QA"), nullptr, White, false},
      {W("M", "$A"), nullptr, White, false},  // MBL313 codes mean nothing here
      {W("M", "<A"), nullptr, White, false},
      {W("M", "fa"), nullptr, White, false},
      {W12('M', 'Q'), nullptr, White, false},
      {"M9105121234", nullptr, White, false},  // 11 characters: no code letter
      {"M", nullptr, White, false},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

// In F records, D or U at position 12 counts a transfer but the kind stays Other; FD or FU from
// position 12 also gives FileTransfer.
TEST(ClassifyW0rli, OtherRecordTypes) {
  // Without the s suffix the line of NULs would be an empty one.
  const ClassifierCase cases[] = {
      {W("C", "FA"), nullptr, LineKind::CLine, false},
      {"C", nullptr, LineKind::CLine, false},
      {W("F", "D "), &T::File_downloads, Green, false},
      {W("F", "DX"), &T::File_downloads, Green, false},
      {W12('F', 'D'), &T::File_downloads, Green, false},
      {W("F", "U1"), &T::File_uploads, Green, false},
      {W("F", "FD"), &T::File_downloads, LineKind::FileTransfer, false},
      {W("F", "FU"), &T::File_uploads, LineKind::FileTransfer, false},
      {W("F", "FX"), nullptr, Green, false},
      {W("F", "fd"), nullptr, Green, false},
      {W("F", "d "), nullptr, Green, false},
      {"F9105121", nullptr, Green, false},
      {W("X", "FA"), nullptr, LineKind::XLine, false},
      {"X", nullptr, LineKind::XLine, false},
      {W("T", "SB"), nullptr, Green, false},  // MBL313 message and YAPP lines count nothing
      {W("Y", "YU"), nullptr, Green, false},
      {W("Y", "QQ"), nullptr, Green, false},
      {W("m", "FA"), nullptr, Green, false},
      {W("c", "FA"), nullptr, Green, false},
      {"\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s, nullptr, Green, false},
      {"\xff\x80\x1b[2J" + std::string(300, '\xfe'), nullptr, Green, false},
      {"", nullptr, Green, false},
  };
  ExpectCases(ClassifyW0rliLine, cases);
}

}  // namespace
