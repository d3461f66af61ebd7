// The terminal host's life: curses started and stopped, signals, resizes, and
// the waits of the program.
//
// Signals. SIGINT, SIGTERM and SIGHUP only set a flag (EndingSignal) and
// write a byte to a pipe: curses and stdio are not safe inside a handler. The
// byte wakes a wait that sleeps in poll(2); from then on every wait gives up
// at once and no frame is presented, and control, seeing the flag, ends the
// run, which stops curses the ordinary way, with status 128 + the signal. A
// terminal that hangs up is noted as SIGHUP. Should a second signal come
// before the run has ended, the handler itself puts the terminal back with
// async-signal-safe calls only (a precomputed reset string through write(2),
// the saved modes through tcsetattr(3)) and lets the signal take its default
// action, which ends the process.
// SIGWINCH, too, sets a flag and wakes the pipe, and the resize is made at the
// next poll point with resize_term, followed by one full repaint.
#include "terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "host/complaint.h"
#include "host/host.h"
#include "host/idle_services.h"
#include "pc/machine.h"
#include "pc/pc_keys.h"
#include "signals/ending_signal.h"
#include "terminal/curses_calls.h"

namespace {

volatile std::sig_atomic_t ResizePending = 0;
volatile std::sig_atomic_t ResetLength = 0;

struct TerminalHostRecord {
  bool Running;               // curses is started and not yet stopped
  SCREEN* Screen;             // the curses screen on the terminal
  int InputFd, OutputFd;      // the terminal's descriptors
  int WakeRead, WakeWrite;    // the pipe through which a signal wakes a wait
  termios SavedModes;         // the terminal's modes before curses
  bool ModesSaved;            // SavedModes holds them
  char ResetBytes[512];       // what puts the terminal back, for the signal handler
  std::uint64_t LastFrameNs;  // monotonic time of the last frame check
  bool Utf8;                  // the locale is UTF-8: keys are characters, answers UTF-8
  bool ToldCursesMissing;     // the line that curses cannot be loaded is written, once
};
TerminalHostRecord Terminal = {false, nullptr, -1, -1, -1, -1, {}, false, {}, 0, false, false};

// About 60 frames a second.
constexpr std::uint64_t FrameIntervalNs = 1000000000 / 60;

std::uint64_t ClockNs(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t NowNs() {
  return ClockNs(CLOCK_MONOTONIC);
}

// The frame check runs for every line the program shows; the coarse clock
// (a few milliseconds fine, a fraction of a frame) is read far more cheaply.
std::uint64_t FrameClockNs() {
#ifdef CLOCK_MONOTONIC_COARSE
  return ClockNs(CLOCK_MONOTONIC_COARSE);
#else
  return NowNs();
#endif
}

void RestoreFromHandler(int signal) {
  // CAN first: it cancels an escape sequence that the interrupted frame may have left open.
  static const char cancel = 0x18;
  (void)!write(Terminal.OutputFd, &cancel, 1);
  if (ResetLength > 0)
    (void)!write(Terminal.OutputFd, Terminal.ResetBytes, static_cast<std::size_t>(ResetLength));
  if (Terminal.ModesSaved) tcsetattr(Terminal.OutputFd, TCSANOW, &Terminal.SavedModes);
  // Blocked while the handler runs, the signal comes again as it returns.
  struct sigaction byDefault;
  std::memset(&byDefault, 0, sizeof byDefault);
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

void OnSignal(int signal) {
  int savedErrno = errno;
  if (signal == SIGWINCH) {
    ResizePending = 1;
  } else if (EndingSignal != 0) {
    RestoreFromHandler(signal);
  } else {
    EndingSignal = signal;
  }
  if (Terminal.WakeWrite >= 0) {
    const char wake = 1;
    (void)!write(Terminal.WakeWrite, &wake, 1);
  }
  errno = savedErrno;
}

constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
struct sigaction FormerActions[std::size(HandledSignals)];

// Installed before curses starts, so that curses leaves these signals to us.
// No SA_RESTART: a signal must cut a wait in poll(2) short.
void InstallSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : HandledSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
    sigaction(HandledSignals[i], &action, &FormerActions[i]);
}

void RestoreSignals() {
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
    sigaction(HandledSignals[i], &FormerActions[i], nullptr);
}

void AppendCapability(std::size_t& length, const char* name) {
  const char* text = Curses.tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  for (; *text; ++text) {
    // Padding ($<5>) is for curses' own output routine; a raw write must not show it.
    if (text[0] == '$' && text[1] == '<') {
      const char* close = std::strchr(text, '>');
      if (close) {
        text = close;
        continue;
      }
    }
    if (length + 1 < sizeof Terminal.ResetBytes) Terminal.ResetBytes[length++] = *text;
  }
}

// The capabilities are known only once curses has started, after the handlers
// are installed; so the handler sees no bytes (ResetLength 0) until all of
// them are in place, and the fence keeps the compiler from moving a byte's
// store past the length's.
void BuildResetBytes() {
  ResetLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::size_t length = 0;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) AppendCapability(length, name);
  std::atomic_signal_fence(std::memory_order_release);
  ResetLength = static_cast<std::sig_atomic_t>(length);
}

void CloseWakePipe() {
  close(Terminal.WakeRead);
  close(Terminal.WakeWrite);
  Terminal.WakeRead = Terminal.WakeWrite = -1;
}

void DrainWakePipe() {
  char bytes[64];
  while (read(Terminal.WakeRead, bytes, sizeof bytes) > 0) {
  }
}

void Resize() {
  ResizePending = 0;
  winsize size;
  if (ioctl(Terminal.OutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    Curses.resize_term(size.ws_row, size.ws_col);
  }
  RepaintAfterResize();
}

// A poll point: a resize repaints, and the keys that came are queued.
void ServiceTerminal() {
  if (ResizePending && EndingSignal == 0) Resize();
  DrainTerminalInput();
}

// Sleeps until a signal, the timeout, or (with keys) input on the terminal.
void WaitForEvent(bool keys, int timeoutMs) {
  pollfd watched[2] = {{Terminal.WakeRead, POLLIN, 0}, {Terminal.InputFd, POLLIN, 0}};
  int ready = poll(watched, keys ? 2 : 1, timeoutMs);
  if (ready <= 0) return;
  if (watched[0].revents) DrainWakePipe();
  // The terminal is gone: no key will ever come, and a wait would spin. The
  // run is to end as if the hangup's signal had come.
  if (keys && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) && EndingSignal == 0)
    EndingSignal = SIGHUP;
}

// The services, at the end of the file: they name the functions below.
extern const HostServices TerminalHost;

}  // namespace

bool StartTerminalHost(std::FILE* input, std::FILE* output) {
  if (Terminal.Running) return true;
  std::setlocale(LC_ALL, "");
  bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  Terminal.Utf8 = unicode;
  Terminal.InputFd = fileno(input);
  Terminal.OutputFd = fileno(output);
  if (!LoadCurses()) {
    if (!Terminal.ToldCursesMissing)
      Complain(std::string("no screen without ncursesw: ") + CursesLoadFailure());
    Terminal.ToldCursesMissing = true;
    return false;
  }
  if (!TerminalCanAddressCursor(Terminal.OutputFd)) return false;
  Terminal.ModesSaved = tcgetattr(Terminal.OutputFd, &Terminal.SavedModes) == 0;
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  Terminal.WakeRead = wake[0];
  Terminal.WakeWrite = wake[1];
  EndingSignal = 0;
  ResizePending = 0;
  InstallSignals();

  Terminal.Screen = Curses.newterm(nullptr, output, input);
  if (Terminal.Screen == nullptr) {
    RestoreSignals();
    CloseWakePipe();
    return false;
  }
  Curses.set_term(Terminal.Screen);
  Curses.cbreak();
  Curses.noecho();
  Curses.nonl();
  WINDOW* screen = *Curses.StandardScreen;
  Curses.intrflush(screen, FALSE);
  // The keyboard's escape sequences are read by the key decoder (keys/), whole,
  // whether or not terminfo names them.
  Curses.keypad(screen, FALSE);
  Curses.nodelay(screen, TRUE);
  Curses.scrollok(screen, FALSE);
  BuildResetBytes();
  StartFrames(unicode);
  StartKeyReading(unicode);
  // Until curses has once been left and resumed, it flushes its output at
  // every cursor movement, and a frame would go out in dozens of small
  // writes; leaving it before the first frame makes each frame one write.
  Curses.endwin();
  Terminal.Running = true;
  Pc.Host = &TerminalHost;
  TerminalPresentNow();
  return true;
}

void StopTerminalHost() {
  if (!Terminal.Running) return;
  if (EndingSignal == 0) PresentFrame();
  Terminal.Running = false;
  Curses.endwin();
  Curses.delscreen(Terminal.Screen);
  Terminal.Screen = nullptr;
  ResetLength = 0;
  RestoreSignals();
  CloseWakePipe();
  if (Pc.Host == &TerminalHost) Pc.Host = &PlainHost;
}

bool TerminalFrameDue() {
  return Terminal.Running && FrameClockNs() - Terminal.LastFrameNs >= FrameIntervalNs;
}

void TerminalPresentIfDue() {
  if (!Terminal.Running) return;
  std::uint64_t now = FrameClockNs();
  if (now - Terminal.LastFrameNs < FrameIntervalNs) return;
  // Frames held back: the keys and signals are still seen, and the frame stays
  // due for the holder, who presents it once it has drawn what it holds.
  if (HostFramesHeld()) {
    ServiceTerminal();
    return;
  }
  Terminal.LastFrameNs = now;
  ServiceTerminal();
  if (EndingSignal == 0) PresentFrame();
}

void TerminalPresentNow() {
  if (!Terminal.Running) return;
  Terminal.LastFrameNs = FrameClockNs();
  ServiceTerminal();
  if (EndingSignal == 0) PresentFrame();
}

bool TerminalKeyWaiting() {
  TerminalPresentIfDue();
  return TerminalKeyQueued();
}

HostScreenSize TerminalScreenSize() {
  if (!Terminal.Running) return {0, 0};
  ServiceTerminal();
  return {static_cast<unsigned>(*Curses.Lines), static_cast<unsigned>(*Curses.Cols)};
}

// Also returns when the terminal's size changes, so that a screen drawn to
// its size can be drawn anew before the key comes.
void TerminalWaitForKey() {
  if (!Terminal.Running) return;
  TerminalPresentNow();
  const int rows = *Curses.Lines, cols = *Curses.Cols;
  while (!TerminalKeyQueued() && EndingSignal == 0 && rows == *Curses.Lines &&
         cols == *Curses.Cols) {
    WaitForEvent(true, -1);
    ServiceTerminal();
  }
}

std::uint8_t TerminalReadKey() {
  TerminalWaitForKey();
  // A resize ended the wait, not a key.
  while (Terminal.Running && EndingSignal == 0 && !TerminalKeyQueued()) TerminalWaitForKey();
  if (EndingSignal != 0) return KeyEscape;  // the run is to end: whatever waits gives up
  return PopTerminalKey();
}

void TerminalDelay(unsigned milliseconds) {
  if (!Terminal.Running) return;
  TerminalPresentNow();
  std::uint64_t deadline = NowNs() + static_cast<std::uint64_t>(milliseconds) * 1000000u;
  while (EndingSignal == 0) {
    std::uint64_t now = NowNs();
    if (now >= deadline) break;
    WaitForEvent(false, static_cast<int>((deadline - now + 999999) / 1000000));
    ServiceTerminal();
  }
}

bool TerminalTypesUtf8() {
  return Terminal.Utf8;
}

void TerminalBeep() {
  if (Terminal.Running) Curses.beep();
}

namespace {

AnswerSource AnswerFromKeys(FixedText<255>&) {
  return AnswerSource::Keys;
}
// A terminal has no speaker to hold a tone; its beep is the nearest sound.
void BeepForTone(unsigned) {
  TerminalBeep();
}

const HostServices TerminalHost = {
    .Presents = true,
    .Keyboard = true,
    .FramesOnly = true,
    .ScreenGoesAtStop = true,
    .Notice = &IgnoreText,  // the screen shows notices and questions
    .ShowQuestion = &IgnoreText,
    .KeyWaiting = &TerminalKeyWaiting,
    .ReadKey = &TerminalReadKey,
    .WaitForKey = &TerminalWaitForKey,
    .TakeAnswerLine = &AnswerFromKeys,
    .TypesUtf8 = &TerminalTypesUtf8,
    .Delay = &TerminalDelay,
    .ToneOn = &BeepForTone,
    .ToneOff = &Nothing,
    .Bell = &TerminalBeep,
    .PresentIfDue = &TerminalPresentIfDue,
    .PresentNow = &TerminalPresentNow,
    .FrameDue = &TerminalFrameDue,
    .ScreenSize = &TerminalScreenSize,
    .Stop = &StopTerminalHost,
};

}  // namespace
