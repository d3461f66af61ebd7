// The key decoder over raw bytes, as a terminal sends them: each case's bytes,
// then the escape delay's end, give the PC keys (an extended key as 0 and its
// scan code) and the characters refused with a beep. The tmux tests of the
// terminal host check the same keys end to end.
#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "keys/key_decoder_testing.h"

namespace {

struct DecoderCase {
  const char* Name;
  std::string Bytes;
  bool Utf8;
  const char* Keys;  // the codes, space-separated
  unsigned Refused = 0;
};
// A failure names the case, not its bytes.
void PrintTo(const DecoderCase& c, std::ostream* out) {
  *out << c.Name;
}

std::string KeysOf(const KeyDecoder& decoder) {
  std::string codes;
  for (unsigned i = 0; i < decoder.KeyCount; ++i) {
    if (!codes.empty()) codes += ' ';
    codes += std::to_string(decoder.Keys[i].Code);
    if (decoder.Keys[i].Code == 0) codes += ' ' + std::to_string(decoder.Keys[i].Scan);
  }
  return codes;
}

const DecoderCase Cases[] = {
    {"Letter", "a", true, "97"},
    {"Enter", "\r", true, "13"},
    {"LineFeedIsEnter", "\n", true, "13"},
    {"Delete", "\x7f", true, "8"},
    {"CtrlAt", std::string(1, '\0'), true, "0 3"},
    {"Up", "\x1b[A", true, "0 72"},
    {"UpSs3", "\x1bOA", true, "0 72"},
    {"CtrlLeft", "\x1b[1;5D", true, "0 115"},
    {"AltUp", "\x1b[1;3A", true, "0 152"},
    {"ShiftF3Ss3", "\x1bO2R", true, "0 86"},
    {"HomeTilde", "\x1b[1~", true, "0 71"},
    {"F12", "\x1b[24~", true, "0 134"},
    {"ShiftF12", "\x1b[24;2~", true, "0 136"},
    {"RxvtCtrlDelete", "\x1b[3^", true, "0 147"},
    {"LinuxF1", "\x1b[[A", true, "0 59"},
    {"BackTab", "\x1b[Z", true, "0 15"},
    {"KeypadEnter", "\x1bOM", true, "13"},
    {"KeypadDigit", "\x1bOq", true, "49"},
    {"AltA",
     "\x1b"
     "a",
     true, "0 30"},
    {"AltShiftZ", "\x1bZ", true, "0 44"},
    {"Alt1",
     "\x1b"
     "1",
     true, "0 120"},
    {"AltBackspace", "\x1b\x7f", true, "0 14"},
    {"AltEnter", "\x1b\r", true, "0 28"},
    {"AltO", "\x1bO", true, "0 24"},
    {"AltWithoutPcKey", "\x1b.", true, ""},
    {"LoneEsc", "\x1b", true, "27"},
    {"EscEsc", "\x1b\x1b", true, "27 27"},
    {"EscThenAltUp", "\x1b\x1b[A", true, "0 152"},
    {"UnknownTilde", "\x1b[99~x", true, "120"},
    {"PrivateMarker", "\x1b[?1;2c", true, ""},
    {"Intermediate", "\x1b[2 q", true, ""},
    {"SubParameters", "\x1b[1:5A", true, ""},
    {"HugeParameter", "\x1b[99999999999;5A", true, ""},
    {"CutShort", "\x1b[1;", true, ""},
    {"ControlBreaksSequence", "\x1b[1\x01", true, "1"},
    {"Utf8Glyph", "\xc3\xa9", true, "130"},
    {"Utf8BoxGlyph", "\xe2\x95\x91", true, "186"},
    {"Utf8WithoutGlyph", "\xe2\x82\xac", true, "", 1},
    {"Utf8ControlGlyphRefused", "\xe2\x98\xba", true, "", 1},
    {"Utf8Overlong", "\xc0\xaf", true, "", 2},
    {"Utf8OverlongThree", "\xe0\x80\xaf", true, "", 1},
    {"Utf8Surrogate", "\xed\xa0\x80", true, "", 1},
    {"Utf8BeyondUnicode", "\xf4\x90\x80\x80", true, "", 1},
    {"Utf8StrayContinuation", "\x80x", true, "120", 1},
    {"Utf8CutByAscii", "\xc3x", true, "120", 1},
    {"Utf8CutByEsc", "\xc3\x1b[B", true, "0 80", 1},
    {"Utf8CutAtTheEnd", "\xe2\x95", true, "", 1},
    {"BytesWithoutUtf8", "\xe9\x82", false, "233 130"},
    {"BytesWithoutUtf8InAnEscape", "\x1b\xe9", false, ""},
};

class KeyDecoderCases : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(KeyDecoderCases, BytesBecomePcKeys) {
  const DecoderCase& c = GetParam();
  KeyDecoder decoder = NewKeyDecoder(c.Utf8);
  DecodeKeyBytes(decoder, c.Bytes);
  CloseKeySequence(decoder);
  EXPECT_EQ(KeysOf(decoder), c.Keys);
  EXPECT_EQ(decoder.Refused, c.Refused);
  EXPECT_FALSE(KeySequenceOpen(decoder));
}

INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A sequence stays open until its final byte or the escape delay's end, and
// the bytes after it are keys of their own.
TEST(KeyDecoder, ASequenceIsOpenUntilItsFinalByte) {
  KeyDecoder decoder = NewKeyDecoder(true);
  DecodeKeyBytes(decoder, "\x1b[1;5");
  EXPECT_TRUE(KeySequenceOpen(decoder));
  EXPECT_EQ(decoder.KeyCount, 0u);
  DecodeKeyBytes(decoder, "Cb");
  EXPECT_FALSE(KeySequenceOpen(decoder));
  EXPECT_EQ(KeysOf(decoder), "0 116 98");
  TakeDecodedKeys(decoder);
  EXPECT_EQ(KeysOf(decoder), "");
}

// Keys beyond the decoder's room are dropped, as a full PC buffer drops them.
TEST(KeyDecoder, KeysBeyondItsRoomAreDropped) {
  KeyDecoder decoder = NewKeyDecoder(false);
  DecodeKeyBytes(decoder, std::string(DecodedKeysCapacity + 10, 'x'));
  EXPECT_EQ(decoder.KeyCount, DecodedKeysCapacity);
}

}  // namespace
