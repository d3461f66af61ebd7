// The services of whichever host is in use.
#include "host/host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/idle_services.h"
#include "host/run_end.h"
#include "pc/machine.h"
#include "text/locale_text.h"

namespace {

AnswerSource NoAnswer(FixedText<255>&) {
  return AnswerSource::Exhausted;
}

// The machine before any host is started.
constexpr HostServices NoHost = {
    .Presents = true,
    .Keyboard = false,
    .FramesOnly = false,
    .ScreenGoesAtStop = false,
    .Notice = &IgnoreText,
    .ShowQuestion = &IgnoreText,
    .KeyWaiting = &NoKeyWaiting,
    .ReadKey = &NoKey,
    .WaitForKey = &Nothing,
    .TakeAnswerLine = &NoAnswer,
    .TypesUtf8 = &KeysAreBytes,
    .Delay = &NoTime,
    .ToneOn = &NoTime,
    .ToneOff = &Nothing,
    .Bell = &Nothing,
    .PresentIfDue = &Nothing,
    .PresentNow = &Nothing,
    .Stop = &Nothing,
};

const HostServices& Host() {
  return Pc.Host ? *Pc.Host : NoHost;
}

}  // namespace

void StopHost() {
  Host().Stop();
}

bool HostPresents() {
  return Host().Presents;
}

bool HostHasKeyboard() {
  return Host().Keyboard;
}

bool HostScreenGoesAtStop() {
  return Host().ScreenGoesAtStop;
}

bool HostShowsFramesOnly() {
  return Host().FramesOnly;
}

void (*HeldDrawing)();

namespace {
bool CatchingUp;
}  // namespace

void CatchUpHeldDrawing() {
  if (HeldDrawing == nullptr || CatchingUp) return;
  CatchingUp = true;
  HeldDrawing();
  CatchingUp = false;
}

bool HostCatchingUp() {
  return CatchingUp;
}

void HostNotice(std::string_view line) {
  Host().Notice(line);
}

int WriteStandardOutput(std::string_view text) {
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (written == text.size() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return errno != 0 ? errno : EIO;
}

void ComplainOfWriteError(int error) {
  const std::string line = std::string("karvello: write error: ") + std::strerror(error) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool HostKeyWaiting() {
  return Host().KeyWaiting();
}

std::uint8_t HostReadKey() {
  return Host().ReadKey();
}

void HostWaitForKey() {
  Host().WaitForKey();
}

void HostShowQuestion(std::string_view question) {
  Host().ShowQuestion(question);
}

AnswerSource HostTakeAnswerLine(FixedText<255>& answer) {
  return Host().TakeAnswerLine(answer);
}

bool HostTypesUtf8() {
  return Host().TypesUtf8();
}

void HostEndOfAnswers() {
  std::fputs("karvello: standard input ended while an answer was awaited\n", stderr);
  EndRun(2);
}

void HostDelay(unsigned milliseconds) {
  Host().Delay(milliseconds);
}

void HostToneOn(unsigned hertz) {
  Host().ToneOn(hertz);
}

void HostToneOff() {
  Host().ToneOff();
}

void HostBell() {
  Host().Bell();
}

void HostPresentIfDue() {
  Host().PresentIfDue();
}

void HostPresentNow() {
  Host().PresentNow();
}
