/*
 * Pins down, in tables of sample lines, which counter ClassifyMbl313Line raises, which kind it
 * sets and whether it reports the code as unknown. Message rows pass through ExpectMessageCases,
 * which runs each under both record types; the other tables go straight to ExpectCases. That
 * helper resets the shared Tally before each row, so the rows do not depend on their order.
 */
#include <gtest/gtest.h>

#include "analysis/classifier_cases.h"
#include "analysis/classifiers.h"

namespace {

using T = TallyRecord;

// An MBL313 line: record type, "9105" (year, month), six characters to
// position 11, the command code from position 12, then a call.
std::string L(std::string_view type, std::string_view code, std::string_view tail = " W1AW") {
  // One type character and ten digits fill positions 1 to 11, so the code's letters land at 12 and
  // 13: type M with code $A gives M9105121234$A W1AW. A longer type would shift the code.
  return std::string(type) + "9105121234" + std::string(code) + std::string(tail);
}
// The line stops right at position 12, so there is no second letter to read. The type goes in as a
// std::string because a char plus a literal would be pointer arithmetic.
std::string L12(char type, char codeLetter) {
  return std::string(1, type) + "9105121234" + codeLetter;
}

// Named by the colours the screen echoes them in.
constexpr LineKind White = LineKind::Message, Green = LineKind::Other;

// T and M lines are both message lines and count alike: every row runs twice.
void ExpectMessageCases(std::span<const ClassifierCase> mLines) {
  // Overwrites the first character of a copy, so a row needs at least one: the shortest, M,
  // becomes T. The expected count, kind and notice stay the same.
  for (const ClassifierCase& m : mLines) {
    ClassifierCase t = m;
    t.Line[0] = 'T';
    const ClassifierCase both[] = {m, t};
    ExpectCases(ClassifyMbl313Line, both);
  }
}

// The second letter picks the counter, and its case matters: $A is a bulletin, $a is unknown. An
// unknown or absent letter still adds 1 to Out_Others and raises the notice. The blocks differ on
// S: FS is traffic, $S falls back.
TEST(ClassifyMbl313, ForwardCodes) {
  const ClassifierCase cases[] = {
      {L("M", "$A"), &T::FWD_Bulletins, White, false},
      {L("M", "$B"), &T::FWD_Bulletins, White, false},
      {L("M", "$J"), &T::FWD_Bulletins, White, false},
      {L("M", "$F"), &T::FWD_Bulletins, White, false},
      {L("M", "FA"), &T::FWD_Bulletins, White, false},
      {L("M", "FB"), &T::FWD_Bulletins, White, false},
      {L("M", "FF"), &T::FWD_Bulletins, White, false},
      {L("M", "FJ"), &T::FWD_Bulletins, White, false},
      {L("M", "$P"), &T::FWD_Personals, White, false},
      {L("M", "$ "), &T::FWD_Personals, White, false},
      {L("M", "$\t"), &T::FWD_Personals, White, false},
      {L("M", "FP"), &T::FWD_Personals, White, false},
      {L("M", "F "), &T::FWD_Personals, White, false},
      {L("M", "F\t"), &T::FWD_Personals, White, false},
      {L("M", "$T"), &T::FWD_Traffic, White, false},
      {L("M", "FS"), &T::FWD_Traffic, White, false},
      {L("M", "FT"), &T::FWD_Traffic, White, false},
      {L("M", "$X"), &T::Out_Others, White, true},
      {L("M", "FR"), &T::Out_Others, White, true},
      {L("M", "FE"), &T::Out_Others, White, true},
      {L("M", "$a"), &T::Out_Others, White, true},
      // Letters of one block share its fallback, not its codes.
      {L("M", "$S"), &T::Out_Others, White, true},
      {L("M", "FJ"), &T::FWD_Bulletins, White, false},
      {L12('M', '$'), &T::Out_Others, White, true},
      {L12('M', 'F'), &T::Out_Others, White, true},
  };
  ExpectMessageCases(cases);
}

// Both arrows take the same letters. J, a bulletin in the forward blocks, is unknown here and
// lands in Out_Others with a notice.
TEST(ClassifyMbl313, IncomingCodes) {
  const ClassifierCase cases[] = {
      {L("M", "<A"), &T::In_Bulletins, White, false},
      {L("M", "<B"), &T::In_Bulletins, White, false},
      {L("M", "<F"), &T::In_Bulletins, White, false},
      {L("M", ">A"), &T::In_Bulletins, White, false},
      {L("M", ">B"), &T::In_Bulletins, White, false},
      {L("M", ">F"), &T::In_Bulletins, White, false},
      {L("M", "<P"), &T::In_Personals, White, false},
      {L("M", "< "), &T::In_Personals, White, false},
      {L("M", "<\t"), &T::In_Personals, White, false},
      {L("M", ">P"), &T::In_Personals, White, false},
      {L("M", "> "), &T::In_Personals, White, false},
      {L("M", ">\t"), &T::In_Personals, White, false},
      {L("M", "<S"), &T::In_Traffic, White, false},
      {L("M", "<T"), &T::In_Traffic, White, false},
      {L("M", ">S"), &T::In_Traffic, White, false},
      {L("M", ">T"), &T::In_Traffic, White, false},
      {L("M", "<X"), &T::Out_Others, White, true},
      {L("M", ">J"), &T::Out_Others, White, true},
      {L12('M', '<'), &T::Out_Others, White, true},
      {L12('M', '>'), &T::Out_Others, White, true},
  };
  ExpectMessageCases(cases);
}

// A blank or tab as second letter means a bulletin here, where the forward and incoming blocks
// count a personal. R falls back to Out_Others, S to In_Others. S? counts in In_Others too, so
// only the notice tells it from an unknown code such as SX.
TEST(ClassifyMbl313, ReadAndSendCodes) {
  const ClassifierCase cases[] = {
      {L("M", "RM"), &T::Out_Personals, White, false},
      {L("M", "RN"), &T::Out_Personals, White, false},
      {L("M", "RT"), &T::Out_Traffic, White, false},
      {L("M", "R "), &T::Out_Bulletins, White, false},
      {L("M", "R\t"), &T::Out_Bulletins, White, false},
      {L("M", "RH"), &T::Out_Others, White, true},
      {L("M", "RX"), &T::Out_Others, White, true},
      {L12('M', 'R'), &T::Out_Others, White, true},
      {L("M", "S?"), &T::In_Others, White, false},
      {L("M", "SA"), &T::In_Bulletins, White, false},
      {L("M", "SB"), &T::In_Bulletins, White, false},
      {L("M", "SF"), &T::In_Bulletins, White, false},
      {L("M", "SJ"), &T::In_Bulletins, White, false},
      {L("M", "S "), &T::In_Bulletins, White, false},
      {L("M", "S\t"), &T::In_Bulletins, White, false},
      {L("M", "SP"), &T::In_Personals, White, false},
      {L("M", "SM"), &T::In_Personals, White, false},
      {L("M", "SS"), &T::In_Traffic, White, false},
      {L("M", "ST"), &T::In_Traffic, White, false},
      {L("M", "SX"), &T::In_Others, White, true},
      {L12('M', 'S'), &T::In_Others, White, true},
  };
  ExpectMessageCases(cases);
}

// A first letter that opens no block counts nothing and raises no notice, yet the line keeps the
// message kind.
TEST(ClassifyMbl313, MessageLinesOutsideTheBlocks) {
  // clang-format off
  const ClassifierCase cases[] = {
      {L("M", "ZA"), nullptr, White, false},  // W0RLI's incoming codes mean nothing here
      {L("M", "Z "), nullptr, White, false},
      {L("M", "QQ"), nullptr, White, false},
      {L("M", "sb"), nullptr, White, false},
      {L12('M', 'Z'), nullptr, White, false},
      {"M9105121234", nullptr, White, false},  // 11 characters: no code letter
      {"M", nullptr, White, false},
  };
  // clang-format on
  ExpectMessageCases(cases);
}

// YW is a known code that counts nothing, so only the missing notice tells it from YX. The
// transfer kind comes with a counted YU or YD.
TEST(ClassifyMbl313, YappLines) {
  const ClassifierCase cases[] = {
      {L("Y", "YU"), &T::Yapp_uploads, LineKind::YappTransfer, false},
      {L("Y", "YD"), &T::Yapp_downloads, LineKind::YappTransfer, false},
      {L("Y", "YW"), nullptr, Green, false},
      {L("Y", "YX"), nullptr, Green, true},
      {L("Y", "yu"), nullptr, Green, true},
      {L("Y", "Y "), nullptr, Green, true},
      {L12('Y', 'Y'), nullptr, Green, true},
      {"Y9105121234", nullptr, Green, true},  // no code at all is no YAPP code either
      {"Y", nullptr, Green, true},
  };
  ExpectCases(ClassifyMbl313Line, cases);
}

// On F lines a D or U at position 12 counts but leaves the kind at Other; with F there, the letter
// at 13 decides and the kind becomes FileTransfer. FX raises no notice, unlike an unknown YAPP
// code. C and X lines ignore the code.
TEST(ClassifyMbl313, OtherRecordTypes) {
  const ClassifierCase cases[] = {
      {L("C", "$A"), nullptr, LineKind::CLine, false},
      {L("C", "YU"), nullptr, LineKind::CLine, false},
      {L("X", "FA"), nullptr, LineKind::XLine, false},
      {L("X", "YU"), nullptr, LineKind::XLine, false},
      {L("F", "D "), &T::File_downloads, Green, false},
      {L12('F', 'D'), &T::File_downloads, Green, false},
      {L("F", "U "), &T::File_uploads, Green, false},
      {L("F", "FD"), &T::File_downloads, LineKind::FileTransfer, false},
      {L("F", "FU"), &T::File_uploads, LineKind::FileTransfer, false},
      {L("F", "FX"), nullptr, Green, false},
      {"F91051212", nullptr, Green, false},
      {L("t", "SB"), nullptr, Green, false},
      {L("m", "SB"), nullptr, Green, false},
      {L("y", "YU"), nullptr, Green, false},
      {L("Z", "ZA"), nullptr, Green, false},
      {std::string(255, '\0'), nullptr, Green, false},
      {"", nullptr, Green, false},
  };
  ExpectCases(ClassifyMbl313Line, cases);
}

}  // namespace
