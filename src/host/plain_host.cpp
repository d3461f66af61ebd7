#include "host/plain_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/complaint.h"
#include "host/idle_services.h"
#include "signals/ending_signal.h"
#include "text/locale_text.h"

namespace {

bool QuestionLineOpen;  // a question stands on standard error without its answer's line end

constexpr int EndOfInput = -1;
constexpr int ReadCut = -2;  // an ending signal cut the read short

// One byte of standard input, EndOfInput or ReadCut. Read a byte at a time,
// past no line end: the input may go on as a list or a log file (/dev/stdin)
// once the answers are read, and a buffer would have taken its start.
int NextInputByte() {
  for (;;) {
    unsigned char byte;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0 || errno != EINTR) return EndOfInput;
    if (EndingSignal != 0) return ReadCut;
  }
}

}  // namespace

// The console's text as lines: its CR LF line ends become LF, and any other
// control byte, or byte that is no printable character of the locale, is
// escaped as in a notice.
void PlainShowQuestion(std::string_view question) {
  if (question.empty() || !isatty(STDIN_FILENO)) return;
  std::string text;
  for (std::size_t start = 0; start <= question.size();) {
    std::size_t end = question.find("\r\n", start);
    if (end == std::string_view::npos) end = question.size();
    text += EscapeForLocale(question.substr(start, end - start));
    if (end == question.size()) break;
    text += '\n';
    start = end + 2;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  QuestionLineOpen = question.size() < 2 || question.substr(question.size() - 2) != "\r\n";
}

AnswerSource PlainTakeAnswerLine(FixedText<255>& answer) {
  answer.Assign("");
  int c = NextInputByte();
  if (c == EndOfInput && QuestionLineOpen) std::fputc('\n', stderr);
  QuestionLineOpen = false;
  if (c == EndOfInput) return AnswerSource::Exhausted;
  if (c == ReadCut) return AnswerSource::Cut;
  // A line ends at LF; a CR right before it belongs to the line end. What
  // does not fit the answer is read and dropped, so the next answer starts
  // on the next line.
  bool pendingReturn = false;
  for (; c >= 0 && c != '\n'; c = NextInputByte()) {
    if (pendingReturn) answer.Append("\r");
    pendingReturn = c == '\r';
    if (!pendingReturn) {
      char byte = static_cast<char>(c);
      answer.Append(std::string_view(&byte, 1));
    }
  }
  if (c == ReadCut) return AnswerSource::Cut;
  if (pendingReturn && c == EndOfInput) answer.Append("\r");
  return AnswerSource::Line;
}

void PlainNotice(std::string_view line) {
  Complain(line);
}

const HostServices PlainHost = {
    .Presents = false,
    .Keyboard = false,
    .FramesOnly = false,
    .ScreenGoesAtStop = false,
    .Notice = &PlainNotice,
    .ShowQuestion = &PlainShowQuestion,
    .KeyWaiting = &NoKeyWaiting,
    .ReadKey = &NoKey,
    .WaitForKey = &Nothing,
    .TakeAnswerLine = &PlainTakeAnswerLine,
    .TypesUtf8 = &KeysAreBytes,
    .Delay = &NoTime,
    .ToneOn = &NoTime,
    .ToneOff = &Nothing,
    .Bell = &Nothing,
    .PresentIfDue = &Nothing,
    .PresentNow = &Nothing,
    .FrameDue = &NoKeyWaiting,
    .ScreenSize = &NoScreenSize,
    .Stop = &Nothing,
};
