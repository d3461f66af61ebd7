// Keys of the terminal as the PC keyboard gives them: a character of code page
// 437, or 0 followed by the scan code of an extended key.
#include <curses.h>

#include "terminal/terminal_host.h"
#include "text/cp437.h"

namespace {

// Room for as many keys as anyone types ahead; what comes beyond is dropped,
// as the PC's keyboard buffer drops keys when it is full.
struct KeyQueueRecord {
  std::uint8_t Codes[256];  // ring of PC key codes
  unsigned Head;            // index of the next code to read
  unsigned Count;           // codes in the ring
};
KeyQueueRecord KeyQueue;

// How long an Esc waits for the rest of a sequence before it is a key of its own.
constexpr int EscapeDelayMs = 25;

void QueueCodes(std::uint8_t first, std::uint8_t second, unsigned count) {
  constexpr unsigned capacity = sizeof KeyQueue.Codes;
  if (KeyQueue.Count + count > capacity) return;
  KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = first;
  if (count == 2) KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = second;
}

// One character from curses: under a UTF-8 locale a whole character; under
// any other a byte as the terminal sent it, which the locale's conversion
// would drop when it does not know it (the C locale knows no byte from 80h).
int ReadCharacter(wint_t& key) {
  if (TerminalTypesUtf8()) return wget_wch(stdscr, &key);
  const int byte = wgetch(stdscr);
  if (byte == ERR) return ERR;
  key = static_cast<wint_t>(byte);
  return byte >= KEY_MIN ? KEY_CODE_YES : OK;
}

// The next character; when an escape sequence is open and nothing is there
// yet, waits the escape delay for its rest.
int NextCharacter(wint_t& key) {
  int kind = ReadCharacter(key);
  if (kind != ERR || !TerminalSequenceOpen()) return kind;
  wtimeout(stdscr, EscapeDelayMs);
  kind = ReadCharacter(key);
  nodelay(stdscr, TRUE);
  if (kind == ERR) CloseTerminalSequence();
  return kind;
}

}  // namespace

void QueueKey(std::uint8_t code) {
  QueueCodes(code, 0, 1);
}

void QueueExtendedKey(std::uint8_t scan) {
  QueueCodes(0, scan, 2);
}

// Under a UTF-8 locale a character becomes its CP437 glyph, which the answer
// turns back into the character's UTF-8; a character with no glyph (or only
// one of the control codes' glyphs) cannot be shown and is refused with the
// tone. Under another locale each byte typed is a key of its own, so that the
// answer holds the bytes typed, as in plain mode.
void QueueCharacter(char32_t character) {
  if (character == U'\r' || character == U'\n') return QueueKey(13);
  if (character == 0x7F) return QueueKey(8);          // what most terminals send for Backspace
  if (character == 0) return QueueExtendedKey(0x03);  // Ctrl-@, as the PC gives it
  if (character < 0x80) return QueueKey(static_cast<std::uint8_t>(character));
  std::uint8_t key;
  if (TerminalTypesUtf8()) {
    if (UnicodeToCp437(character, key) && key >= 0x20) return QueueKey(key);
  } else if (character < 0x100) {
    return QueueKey(static_cast<std::uint8_t>(character));
  }
  TerminalBeep();
}

void DrainTerminalInput() {
  wint_t key;
  int kind;
  while ((kind = NextCharacter(key)) != ERR) {
    if (kind == KEY_CODE_YES) {
      if (key == KEY_RESIZE) RepaintAfterResize();
    } else {
      FeedTerminalCharacter(static_cast<char32_t>(key));
    }
  }
}

bool TerminalKeyQueued() {
  return KeyQueue.Count > 0;
}

std::uint8_t PopTerminalKey() {
  if (KeyQueue.Count == 0) return 13;
  std::uint8_t code = KeyQueue.Codes[KeyQueue.Head];
  KeyQueue.Head = (KeyQueue.Head + 1) % sizeof KeyQueue.Codes;
  --KeyQueue.Count;
  return code;
}
