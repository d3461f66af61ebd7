// The console's input half on the test host: keys, answer lines with their
// editing, whole numbers, and the virtual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/machine.h"
#include "support/test_host.h"
#include "video/video.h"

namespace {

struct ConsoleInput : ::testing::Test {
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    ConsoleSetWindow(6, 12, 73, 19);  // the dialogue window's interior
    ConsoleSetAttr(0x0F);
  }
};

TEST_F(ConsoleInput, KeysAreWaitingExactlyWhenQueuedAndExtendedKeysComeInTwoCodes) {
  EXPECT_FALSE(ConsoleKeyWaiting());
  TestHostQueueKeys(std::string_view("a\0H ", 4));
  EXPECT_TRUE(ConsoleKeyWaiting());
  EXPECT_EQ(ConsoleReadKey(), 'a');
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_TRUE(ConsoleKeyWaiting());  // the scan code is still to come
  EXPECT_EQ(ConsoleReadKey(), 0x48);
  ConsoleWaitForKey();
  EXPECT_EQ(ConsoleReadKey(), ' ');
  EXPECT_FALSE(ConsoleKeyWaiting());
}

TEST_F(ConsoleInput, WithNothingQueuedAKeyIsEnterAndAWaitReturns) {
  ConsoleWaitForKey();
  EXPECT_EQ(ConsoleReadKey(), 13);
  EXPECT_EQ(ConsoleReadKey(), 13);
  EXPECT_EQ(CursorRow(), 12);  // a key read echoes nothing
  EXPECT_EQ(CursorCol(), 6);
}

TEST_F(ConsoleInput, LineEditingFromKeys) {
  struct Case {
    std::string Keys;
    std::string Answer;
    std::string Echo;  // the first 8 cells of the answer's line afterwards
  };
  const std::vector<Case> cases = {
      {"W1AW\r", "W1AW", "W1AW    "},
      {"abc\bd\r", "abd", "abd     "},
      {"\b\bx\r", "x", "x       "},  // nothing to delete at the start
      {"ab\b\b\b\r", "", "        "},
      {std::string("a\0Hb\r", 5), "ab", "ab      "},            // an extended key edits nothing
      {"a\tb\x01\r", "ab", "ab      "},                         // nor do control keys
      {"\x80\xcd\xff\r", "\x80\xcd\xff", "\x80\xcd\xff     "},  // every glyph is a character
  };
  for (const Case& c : cases) {
    ConsoleClear();
    TestHostQueueKeys(c.Keys);
    FixedText<255> answer;
    ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
    EXPECT_EQ(answer.View(), c.Answer) << c.Keys;
    EXPECT_EQ(TestScreenText(12, 6, 8), c.Echo) << c.Keys;
    EXPECT_EQ(CursorRow(), 13) << c.Keys;  // Enter ends the line
    EXPECT_EQ(CursorCol(), 6) << c.Keys;
  }
}

// Esc leaves the question, whatever was typed before it.
TEST_F(ConsoleInput, EscLeavesTheAnswer) {
  for (const std::string& keys :
       {std::string("\x1b"), std::string("W1AW\x1b"), std::string("\0H\x1b", 3)}) {
    ConsoleClear();
    TestHostQueueKeys(keys);
    FixedText<255> answer;
    EXPECT_EQ(ConsoleReadLine(answer), AnswerEnd::Left) << keys;
    EXPECT_EQ(CursorRow(), 12) << keys;
  }
}

TEST_F(ConsoleInput, BackspaceDeletesAcrossTheWrapOfALongAnswer) {
  ConsoleSetWindow(6, 12, 10, 14);  // 5 columns
  TestHostQueueKeys("ABCDEFG\b\b\b\r");
  FixedText<255> answer;
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), "ABCD");
  EXPECT_EQ(TestScreenText(12, 6, 5), "ABCD ");
  EXPECT_EQ(TestScreenText(13, 6, 5), "     ");
  EXPECT_EQ(CursorRow(), 13);
  EXPECT_EQ(CursorCol(), 6);
}

TEST_F(ConsoleInput, AnAnswerHoldsAtMost255Characters) {
  TestHostQueueKeys(std::string(300, 'x') + "\by\r");
  FixedText<255> answer;
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), std::string(254, 'x') + "y");
}

// Where the host types UTF-8, a key is the CP437 glyph of the character
// typed: the answer holds the character's UTF-8 and the cell its glyph, a
// backspace takes the whole character, and one that does not fit whole is
// refused with the bell.
TEST_F(ConsoleInput, KeysTypedAsUtf8BecomeTheirCharactersBytes) {
  TestHost.TypesUtf8 = true;
  struct Case {
    std::string Keys;
    std::string Answer;
    std::string Echo;  // the first 6 cells of the answer's line afterwards
  };
  const std::vector<Case> cases = {
      {"CAF\x82\r", "CAF\xC3\xA9", "CAF\x82  "},                                      // é
      {"\x7F\xC4\xDB\r", "\xE2\x8C\x82\xE2\x94\x80\xE2\x96\x88", "\x7F\xC4\xDB   "},  // ⌂ ─ █
      {"a\x82\x94\b\bb\r", "ab", "ab    "},
  };
  for (const Case& c : cases) {
    ConsoleClear();
    TestHostQueueKeys(c.Keys);
    FixedText<255> answer;
    ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
    EXPECT_EQ(answer.View(), c.Answer) << c.Keys;
    EXPECT_EQ(TestScreenText(12, 6, 6), c.Echo) << c.Keys;
  }

  TestHost.Events.clear();
  TestHostQueueKeys(std::string(254, 'x') + "\x82y\r");
  FixedText<255> answer;
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), std::string(254, 'x') + "y");
  const std::vector<TestEvent> bell = {{TestEventKind::Bell, 0}};
  EXPECT_EQ(TestHost.Events, bell);
}

// An answer line shows its UTF-8 characters by their glyphs, and every
// other byte (a stray CP437 byte, a control) by the glyph of that byte.
TEST_F(ConsoleInput, ALineShowsItsUtf8CharactersAndOtherBytesAsGlyphs) {
  TestHostQueueLines({"l\xC3\xB6g\x94\xE2\x82\xAC\r!"});
  FixedText<255> answer;
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), "l\xC3\xB6g\x94\xE2\x82\xAC\r!");
  // ö, then the byte 94h as its own glyph (ö too), '?' for the euro sign that
  // code page 437 lacks, the CR as its glyph.
  EXPECT_EQ(TestScreenText(12, 6, 7), "l\x94g\x94?\x0D!");
  EXPECT_EQ(CursorRow(), 13);
}

TEST_F(ConsoleInput, AQueuedLineIsTakenWholeAndEchoedAsGlyphs) {
  TestHostQueueLines({"LIST.TXT", std::string_view("a\tb\bc", 5)});
  FixedText<255> answer;
  ConsoleWrite("What Log list ? ");
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), "LIST.TXT");
  EXPECT_EQ(TestScreenText(12, 6, 24), "What Log list ? LIST.TXT");
  ASSERT_EQ(ConsoleReadLine(answer), AnswerEnd::Answered);
  EXPECT_EQ(answer.View(), "a\tb\bc");
  EXPECT_EQ(TestScreenText(13, 6, 5), "a\tb\bc");  // shown, not obeyed
  EXPECT_EQ(CursorRow(), 14);
  EXPECT_EQ(CursorCol(), 6);
}

TEST_F(ConsoleInput, WholeNumbersOfTheOperatorDialogue) {
  struct Case {
    std::vector<std::string> Lines;
    bool IsNumber;
    long Number;
  };
  const std::vector<Case> cases = {
      {{"3"}, true, 3},
      {{"3 and more words"}, true, 3},
      {{"  5"}, true, 5},
      {{"", "", "2"}, true, 2},
      {{"4"}, true, 4},
      {{"0"}, true, 0},
      {{"6"}, true, 6},
      {{"-1"}, true, -1},
      {{"abc"}, false, 0},
      {{"   ", "\t", "1"}, true, 1},  // blank lines are passed over too
      {{"\t 5\tx"}, true, 5},
      {{"+2"}, true, 2},
      {{"3abc"}, false, 0},
      {{"3.5"}, false, 0},
      {{"-"}, false, 0},
      {{"+-3"}, false, 0},
      {{"99999999999999999999"}, false, 0},
  };
  for (const Case& c : cases) {
    for (const std::string& line : c.Lines) TestHostQueueLines({line});
    TestHostQueueLines({"next"});
    std::optional<long> number;
    ASSERT_EQ(ConsoleReadNumber(number), AnswerEnd::Answered) << c.Lines.back();
    EXPECT_EQ(number.has_value(), c.IsNumber) << c.Lines.back();
    if (c.IsNumber) {
      EXPECT_EQ(number, c.Number) << c.Lines.back();
    }
    // The rest of the answer's line is dropped: the next answer is the next line.
    ASSERT_EQ(TestHost.Lines.size(), 1u) << c.Lines.back();
    EXPECT_EQ(TestHost.Lines.front(), "next");
    TestHost.Lines.clear();
  }
}

TEST_F(ConsoleInput, AWholeNumberTypedWithEditing) {
  TestHostQueueKeys("\r  17\b2 x\r");
  std::optional<long> number;
  ASSERT_EQ(ConsoleReadNumber(number), AnswerEnd::Answered);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(TestScreenText(13, 6, 8), "  12 x  ");
}

TEST_F(ConsoleInput, WaitsAndTonesGoOnTheVirtualClock) {
  ConsoleToneOn(100);
  ConsoleDelay(30);
  ConsoleToneOff();
  ConsoleDelay(1000);
  ConsoleWrite("\a");
  const std::vector<TestEvent> expected = {{TestEventKind::ToneOn, 100},
                                           {TestEventKind::Wait, 30},
                                           {TestEventKind::ToneOff, 0},
                                           {TestEventKind::Wait, 1000},
                                           {TestEventKind::Bell, 0}};
  EXPECT_EQ(TestHost.Events, expected);
  EXPECT_EQ(TestHost.ClockMs, 1030u);
}

// The console ends no run: it tells its caller that no answer will come
// (control then ends the run with status 2, tests/host/plain_host_test.cpp).
TEST_F(ConsoleInput, AnAnswerAwaitedWithNothingScriptedIsToldAsTheInputsEnd) {
  FixedText<255> answer;
  EXPECT_EQ(ConsoleReadLine(answer), AnswerEnd::InputEnded);
  std::optional<long> number;
  TestHostQueueLines({"", ""});
  EXPECT_EQ(ConsoleReadNumber(number), AnswerEnd::InputEnded);
  EXPECT_FALSE(number.has_value());
}

}  // namespace
