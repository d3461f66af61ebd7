// The console's input half: keys, answer lines, whole numbers, time and sound.
#include <charconv>

#include "platform/console.h"
#include "platform/console_echo.h"
#include "platform/host.h"

namespace {

constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyBackspace = 8;

// Edits the answer key by key until Enter, echoing as it goes. The text and the screen change
// together: a key that does not alter the answer draws nothing.
void EditAnswerFromKeys(FixedText<255>& answer) {
  answer.Assign("");
  for (;;) {
    std::uint8_t key = HostReadKey();
    if (key == KeyEnter) break;
    if (key == 0) {
      // An extended key arrives as two codes. Left unread, its second half would be taken for a
      // character: the up arrow's 0x48 would type an H.
      HostReadKey();  // the scan code of an extended key, which edits nothing
    } else if (key == KeyBackspace) {
      // With nothing typed, Backspace is ignored, so it cannot erase the cells in front of the
      // answer.
      if (answer.Length > 0) {
        --answer.Length;
        ConsoleEraseBack();
      }
    } else if (key >= 0x20 && answer.Length < sizeof answer.Chars) {
      char c = static_cast<char>(key);
      answer.Append(std::string_view(&c, 1));
      ConsoleEchoGlyph(key);
    }
  }
  ConsoleNewLine();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A whole number: an optional sign and decimal digits, and nothing else.
bool ParseWholeNumber(std::string_view text, long& number) {
  // from_chars takes a minus sign but no plus, so the plus is stripped here. The check after it
  // rejects a lone "+" and keeps "+-5" from passing as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return false;
  }
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow and leftover characters, as in "12x", both fail, and number then keeps its old value.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  number = value;
  return true;
}

}  // namespace

bool ConsoleKeyWaiting() {
  return HostKeyWaiting();
}

bool ConsoleHasKeyboard() {
  return HostHasKeyboard();
}

std::uint8_t ConsoleReadKey() {
  return HostReadKey();
}

void ConsoleWaitForKey() {
  HostWaitForKey();
}

void ConsoleReadLine(FixedText<255>& answer) {
  HostShowQuestion(ConsoleQuestion());
  switch (HostTakeAnswerLine(answer)) {
    case AnswerSource::Keys:
      EditAnswerFromKeys(answer);
      break;
    case AnswerSource::Line:
      // A line that came whole was not echoed key by key, so it is drawn here and the screen looks
      // as if it had been typed.
      for (char c : answer.View()) ConsoleEchoGlyph(static_cast<std::uint8_t>(c));
      ConsoleNewLine();
      break;
    case AnswerSource::Exhausted:
      HostEndOfAnswers();
  }
  ConsoleForgetQuestion();
}

// Asks again while the line is empty or blank, then parses the first word alone: "  42 abc" gives
// 42, while "4x" returns false without another try.
bool ConsoleReadNumber(long& number) {
  FixedText<255> answer;
  std::string_view text;
  do {
    ConsoleReadLine(answer);
    text = answer.View();
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  } while (text.empty());
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return ParseWholeNumber(text.substr(0, end), number);
}

void ConsoleDelay(unsigned milliseconds) {
  HostDelay(milliseconds);
}

void ConsoleToneOn(unsigned hertz) {
  HostToneOn(hertz);
}

void ConsoleToneOff() {
  HostToneOff();
}
