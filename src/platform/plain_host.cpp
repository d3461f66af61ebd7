#include "platform/plain_host.h"

#include <cstdio>

AnswerSource PlainTakeAnswerLine(FixedText<255>& answer) {
  answer.Assign("");
  int c = std::getchar();
  if (c == EOF) return AnswerSource::Exhausted;
  // A line ends at LF; a CR right before it belongs to the line end. What
  // does not fit the answer is read and dropped, so the next answer starts
  // on the next line.
  bool pendingReturn = false;
  for (; c != EOF && c != '\n'; c = std::getchar()) {
    if (pendingReturn) answer.Append("\r");
    pendingReturn = c == '\r';
    if (!pendingReturn) {
      char byte = static_cast<char>(c);
      answer.Append(std::string_view(&byte, 1));
    }
  }
  if (pendingReturn && c == EOF) answer.Append("\r");
  return AnswerSource::Line;
}

void PlainNotice(std::string_view line) {
  std::string text = EscapeControlBytes(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

namespace {

bool NoKeyWaiting() {
  return false;
}
std::uint8_t NoKey() {
  return 13;  // no key ever comes: a modal wait ends as if Enter were pressed
}
void Nothing() {}
void NoTime(unsigned) {}

}  // namespace

const HostServices PlainHost = {
    false,   &PlainNotice, &NoKeyWaiting, &NoKey,   &Nothing, &PlainTakeAnswerLine,
    &NoTime, &NoTime,      &Nothing,      &Nothing, &Nothing, &Nothing,
};
