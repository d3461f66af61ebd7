// The host: what connects the emulated PC to the world. A host is one record
// of services; Pc.Host points at the one in use, and every service below goes
// through it. The program has two, and StartHost (terminal/host_choice.h),
// above both, chooses between them:
//   TerminalHost  the live screen on an ncursesw terminal, keys from its keyboard
//   PlainHost     nothing drawn; answer lines from standard input, notices on standard error
// Until a host is started (PowerOn disconnects it) the machine has none: nothing
// is presented, no key comes (a read gives Enter), no answer comes, no time passes.
// No host ends the run. Once an ending signal has come (EndingSignal, also a
// terminal that hung up) every wait gives up at once: a key read gives Esc,
// the waits for a key, a delay and an answer line return, and no frame is
// presented any more; the layer above sees the signal and ends the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "text/fixed_text.h"

enum class AnswerSource : std::uint8_t {
  Keys,       // the console edits the answer from keys
  Line,       // the host supplied the whole line
  Exhausted,  // no answer will ever come
  Cut,        // an ending signal cut the wait for the line short (EndingSignal)
};

// The rows and columns of the screen a host shows; 0 x 0 for one whose
// screen has no size of its own (plain mode: the machine's text memory is
// the screen).
struct HostScreenSize {
  unsigned Rows, Cols;
  bool operator==(const HostScreenSize&) const = default;
};

struct HostServices {
  bool Presents;          // someone sees the text screen; false: drawing may be skipped
  bool Keyboard;          // keys can come; false: asking whether one waits is never worth it
  bool FramesOnly;        // the screen is seen only in its frames: drawing may wait for the next
  bool ScreenGoesAtStop;  // what the screen showed is gone once the host is stopped
  void (*Notice)(std::string_view line);
  void (*ShowQuestion)(std::string_view question);
  bool (*KeyWaiting)();
  std::uint8_t (*ReadKey)();  // PC key code; an extended key comes as 0, then its scan code
  void (*WaitForKey)();
  AnswerSource (*TakeAnswerLine)(FixedText<255>& answer);
  bool (*TypesUtf8)();  // see HostTypesUtf8
  void (*Delay)(unsigned milliseconds);
  void (*ToneOn)(unsigned hertz);
  void (*ToneOff)();
  void (*Bell)();
  void (*PresentIfDue)();
  void (*PresentNow)();
  bool (*FrameDue)();              // a frame would be presented now, were one asked for
  HostScreenSize (*ScreenSize)();  // see HostShownSize
  void (*Stop)();  // shows the last frame and puts the terminal back; the host in use is then plain
};
extern const HostServices PlainHost;

// Stops the host in use: shows the last frame and puts the terminal back;
// safe to call twice.
void StopHost();

// Whether the host in use shows the screen: false in plain mode, where
// everything drawn lands in a text memory nobody sees.
bool HostPresents();

// Whether any key can ever come from the host in use (none comes in plain mode).
bool HostHasKeyboard();

// Whether what the screen showed is gone once the host is stopped (the
// terminal puts its own screen back), so that what the run did must be told
// on standard output.
bool HostScreenGoesAtStop();

// Whether the host in use shows the screen only in its frames, so that drawing
// nobody can see before the next frame may be held back until then.
bool HostShowsFramesOnly();

// While the layer above holds drawing back (only frames show the screen), it
// holds the frames back too: none is presented, by any service, until it lets
// them go, so no frame shows the screen short of what is held. HostFrameDue
// tells it when a frame is due, so that it can draw what it holds and present.
void HostHoldFrames(bool held);
bool HostFramesHeld();
bool HostFrameDue();

// One notice of the program, in its own words. Plain: one line on standard
// error, escaped for the locale (EscapeForLocale). Terminal: nothing, the screen shows it.
void HostNotice(std::string_view line);

// Writes text to standard output and flushes it: 0, or the reason it was
// not written (a full disk, a closed pipe), so that a lost line is never a
// success.
int WriteStandardOutput(std::string_view text);

// The line on standard error for such a failure: "karvello: write error: ...".
void ComplainOfWriteError(int error);

// Services for the console.
bool HostKeyWaiting();
std::uint8_t HostReadKey();
void HostWaitForKey();
// The question that the next answer line answers, for a host whose person at
// the keyboard cannot see the screen. Plain: written to standard error when
// standard input is a terminal; piped answers stay silent.
void HostShowQuestion(std::string_view question);
AnswerSource HostTakeAnswerLine(FixedText<255>& answer);
// Whether typed keys stand for Unicode characters that answers carry as UTF-8
// (a terminal under a UTF-8 locale): the key is the character's CP437 glyph.
// Otherwise a key is the byte typed, and answers carry it as it stands.
bool HostTypesUtf8();

void HostDelay(unsigned milliseconds);
void HostToneOn(unsigned hertz);
void HostToneOff();
void HostBell();
void HostPresentIfDue();  // cheap; presents when a frame is due (about 60 a second at most)
void HostPresentNow();
// The size of the screen the host shows now (a terminal's, after a resize);
// 0 x 0 when its screen has no size of its own. A wait for a key
// (HostWaitForKey) returns when it changes, so that a screen drawn to the
// size can be drawn anew.
HostScreenSize HostShownSize();
