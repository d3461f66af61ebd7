// The services of whichever host is in use.
#include "host/host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/complaint.h"
#include "host/idle_services.h"
#include "pc/machine.h"
#include "text/locale_text.h"

namespace {

// Leaves the answer untouched; Exhausted tells the caller not to wait for another.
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
    .FrameDue = &NoKeyWaiting,
    .ScreenSize = &NoScreenSize,
    .Stop = &Nothing,
};

// Looked up anew at each call, so a change of Pc.Host takes effect with the next service. Before a
// host is set, NoHost's functions stand in and no null pointer is called.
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

namespace {
// Kept apart from the host's record, so the hold stays in force when the host changes.
bool FramesHeld;
}  // namespace

void HostHoldFrames(bool held) {
  FramesHeld = held;
}

bool HostFramesHeld() {
  return FramesHeld;
}

// Asks the host even while frames are held; the layer holding them learns here when to draw and
// present.
bool HostFrameDue() {
  return Host().FrameDue();
}

HostScreenSize HostShownSize() {
  return Host().ScreenSize();
}

void HostNotice(std::string_view line) {
  Host().Notice(line);
}

int WriteStandardOutput(std::string_view text) {
  // Cleared first, so that an old error is not reported as the reason for this one.
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  // A short write, a failed flush or an error already marked on the stream all count as failure.
  // EIO stands in when errno gives no reason, so a failure never returns 0.
  if (written == text.size() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return errno != 0 ? errno : EIO;
}

void ComplainOfWriteError(int error) {
  Complain(std::string("write error: ") + std::strerror(error));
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
  // A request made while frames are held is dropped, not kept: after letting go, the caller must
  // ask again.
  if (!FramesHeld) Host().PresentIfDue();
}

void HostPresentNow() {
  if (!FramesHeld) Host().PresentNow();
}
