// The console's input half: keys, answer lines, whole numbers, time and sound.
#include <charconv>
#include <string>

#include "console/console.h"
#include "console/console_echo.h"
#include "host/host.h"
#include "pc/pc_keys.h"
#include "signals/ending_signal.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace {

// What a typed key puts into the answer. Where the host types UTF-8, a key is
// the CP437 glyph of the character typed, and the answer gets that
// character's UTF-8 bytes; elsewhere the key is the byte typed.
std::string AnswerBytesOfKey(std::uint8_t key) {
  std::string bytes;
  if (HostTypesUtf8() && key >= 0x7F) {
    AppendUtf8(Cp437ToUnicode[key], bytes);
  } else {
    bytes += static_cast<char>(key);
  }
  return bytes;
}

AnswerEnd EditAnswerFromKeys(FixedText<255>& answer) {
  answer.Assign("");
  for (;;) {
    std::uint8_t key = HostReadKey();
    if (EndingSignal != 0) return AnswerEnd::Cut;
    if (key == KeyEnter) break;
    if (key == KeyEscape) return AnswerEnd::Left;
    if (key == 0) {
      HostReadKey();  // the scan code of an extended key, which edits nothing
    } else if (key == KeyBackspace) {
      if (answer.Length > 0) {
        // One key took one character, and one cell.
        const std::size_t typed = HostTypesUtf8() ? BytesOfLastCharacter(answer.View()) : 1;
        answer.Length = static_cast<std::uint8_t>(answer.Length - typed);
        ConsoleEraseBack();
      }
    } else if (key >= 0x20) {
      const std::string bytes = AnswerBytesOfKey(key);
      // A character that does not fit whole is refused, never split.
      if (answer.Length + bytes.size() > sizeof answer.Chars) {
        HostBell();
        continue;
      }
      answer.Append(bytes);
      ConsoleEchoGlyph(key);
    }
  }
  ConsoleNewLine();
  return AnswerEnd::Answered;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A whole number: an optional sign and decimal digits, and nothing else.
bool ParseWholeNumber(std::string_view text, long& number) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return false;
  }
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

AnswerEnd ConsoleReadLine(FixedText<255>& answer) {
  HostShowQuestion(ConsoleQuestion());
  AnswerEnd end = AnswerEnd::Answered;
  switch (HostTakeAnswerLine(answer)) {
    case AnswerSource::Keys:
      end = EditAnswerFromKeys(answer);
      break;
    case AnswerSource::Line:
      ConsoleWriteName(answer.View());
      ConsoleNewLine();
      break;
    case AnswerSource::Exhausted:
      end = AnswerEnd::InputEnded;
      break;
    case AnswerSource::Cut:
      end = AnswerEnd::Cut;
      break;
  }
  ConsoleForgetQuestion();
  return end;
}

AnswerEnd ConsoleReadNumber(std::optional<long>& number) {
  number.reset();
  FixedText<255> answer;
  std::string_view text;
  do {
    if (AnswerEnd end = ConsoleReadLine(answer); end != AnswerEnd::Answered) return end;
    text = answer.View();
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  } while (text.empty());
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  long value = 0;
  if (ParseWholeNumber(text.substr(0, end), value)) number = value;
  return AnswerEnd::Answered;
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
