// The host's choice and the dispatch of every service on Pc.Host.
#include "platform/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/locale_text.h"
#include "platform/machine.h"
#include "platform/plain_host.h"
#include "platform/run_end.h"
#include "platform/terminal_host.h"
#include "platform/test_host.h"

// Takes the locale's encoding first, then tries the terminal host and falls back to the plain one.
// The test host is not chosen here.
void StartHost() {
  TakeLocaleEncoding();
  static bool stopAtExit = false;
  // atexit would register StopHost again at each call, so the flag keeps repeated starts to one
  // registration.
  if (!stopAtExit) {
    std::atexit(StopHost);
    stopAtExit = true;
  }
  // Both ends must be terminals: with either one redirected, the run uses the plain host.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && StartTerminalHost(stdin, stdout)) return;
  Pc.Host = HostKind::Plain;
}

void StopHost() {
  StopTerminalHost();
}

// The terminal host drops the line; the test host keeps it in its list of notices.
void HostNotice(std::string_view line) {
  switch (Pc.Host) {
    case HostKind::Plain:
      PlainNotice(line);
      break;
    case HostKind::Test:
      TestHost.Notices.emplace_back(line);
      break;
    case HostKind::Terminal:
      break;
  }
}

// Bytes outside printable ASCII become \x and two hex digits: 0x1B turns into \x1b. UTF-8 text is
// escaped byte by byte, and a backslash passes unchanged, so the result cannot always be turned
// back.
std::string EscapeControlBytes(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside the hex table.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      escaped += "\\x";
      escaped += hex[byte >> 4];
      escaped += hex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// On the plain host this stays false even though HostReadKey returns at once with Enter, so a loop
// that polls here first never gets that key.
bool HostKeyWaiting() {
  switch (Pc.Host) {
    case HostKind::Terminal:
      return TerminalKeyWaiting();
    case HostKind::Test:
      return TestKeyWaiting();
    case HostKind::Plain:
      break;
  }
  return false;
}

std::uint8_t HostReadKey() {
  switch (Pc.Host) {
    case HostKind::Terminal:
      return TerminalReadKey();
    case HostKind::Test:
      return TestReadKey();
    case HostKind::Plain:
      break;
  }
  return 13;  // no key ever comes: a modal wait ends as if Enter were pressed
}

// The test and plain hosts return at once, so a return does not mean that a key is there.
void HostWaitForKey() {
  if (Pc.Host == HostKind::Terminal) TerminalWaitForKey();
}

void HostShowQuestion(std::string_view question) {
  if (Pc.Host == HostKind::Plain) PlainShowQuestion(question);
}

// Keys tells the caller to build the answer itself through HostReadKey, as ConsoleReadLine does;
// the terminal host always answers so.
AnswerSource HostTakeAnswerLine(FixedText<255>& answer) {
  switch (Pc.Host) {
    case HostKind::Terminal:
      break;
    case HostKind::Plain:
      return PlainTakeAnswerLine(answer);
    case HostKind::Test:
      return TestTakeAnswerLine(answer);
  }
  return AnswerSource::Keys;
}

bool HostTypesUtf8() {
  switch (Pc.Host) {
    case HostKind::Terminal:
      return TerminalTypesUtf8();
    case HostKind::Test:
      return TestHost.TypesUtf8;
    case HostKind::Plain:
      break;
  }
  return false;
}

// Does not return, since EndRun exits the process, here with status 2.
void HostEndOfAnswers() {
  std::fputs("karvello: standard input ended while an answer was awaited\n", stderr);
  EndRun(2);
}

// Only the terminal host is asked to wait; the test host records the length, and the plain host
// goes straight on.
void HostDelay(unsigned milliseconds) {
  switch (Pc.Host) {
    case HostKind::Terminal:
      TerminalDelay(milliseconds);
      break;
    case HostKind::Test:
      TestRecord(TestEventKind::Wait, milliseconds);
      break;
    case HostKind::Plain:
      break;
  }
}

// A terminal has no speaker to hold a tone; its beep is the nearest sound.
void HostToneOn(unsigned hertz) {
  // The pitch reaches only the test host's record; the terminal's beep takes none.
  switch (Pc.Host) {
    case HostKind::Terminal:
      TerminalBeep();
      break;
    case HostKind::Test:
      TestRecord(TestEventKind::ToneOn, hertz);
      break;
    case HostKind::Plain:
      break;
  }
}

// The terminal's beep is not held, so there is nothing to stop.
void HostToneOff() {
  if (Pc.Host == HostKind::Test) TestRecord(TestEventKind::ToneOff, 0);
}

void HostBell() {
  switch (Pc.Host) {
    case HostKind::Terminal:
      TerminalBeep();
      break;
    case HostKind::Test:
      TestRecord(TestEventKind::Bell, 0);
      break;
    case HostKind::Plain:
      break;
  }
}

void HostPresentIfDue() {
  if (Pc.Host == HostKind::Terminal) TerminalPresentIfDue();
}

void HostPresentNow() {
  if (Pc.Host == HostKind::Terminal) TerminalPresentNow();
}
