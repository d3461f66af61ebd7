// Keys of the terminal as the PC keyboard gives them: a character of code page
// 437, or 0 followed by the scan code of an extended key.
#include "keys/key_decoder.h"
#include "pc/pc_keys.h"
#include "terminal/curses_calls.h"
#include "terminal/terminal_host.h"

namespace {

// Room for as many keys as anyone types ahead; what comes beyond is dropped,
// as the PC's keyboard buffer drops keys when it is full.
struct KeyQueueRecord {
  std::uint8_t Codes[256];  // ring of PC key codes
  unsigned Head;            // index of the next code to read
  unsigned Count;           // codes in the ring
};
KeyQueueRecord KeyQueue;
KeyDecoder Decoder;

// How long an Esc waits for the rest of a sequence before it is a key of its own.
constexpr int EscapeDelayMs = 25;

void QueueCodes(std::uint8_t first, std::uint8_t second, unsigned count) {
  constexpr unsigned capacity = sizeof KeyQueue.Codes;
  if (KeyQueue.Count + count > capacity) return;
  KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = first;
  if (count == 2) KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = second;
}

// What the decoder made of the bytes so far goes into the queue, a refused
// character as the tone.
void QueueDecodedKeys() {
  for (unsigned i = 0; i < Decoder.KeyCount; ++i) {
    const PcKey& key = Decoder.Keys[i];
    QueueCodes(key.Code, key.Scan, key.Code == KeyExtended ? 2 : 1);
  }
  for (unsigned i = 0; i < Decoder.Refused; ++i) TerminalBeep();
  TakeDecodedKeys(Decoder);
}

// The next byte as the terminal sent it (the decoder reads its UTF-8), or a
// key code of curses (a resize); when a sequence is open and nothing is there
// yet, waits the escape delay for its rest.
int NextByte() {
  WINDOW* screen = *Curses.StandardScreen;
  int byte = Curses.wgetch(screen);
  if (byte != ERR || !KeySequenceOpen(Decoder)) return byte;
  Curses.wtimeout(screen, EscapeDelayMs);
  byte = Curses.wgetch(screen);
  Curses.nodelay(screen, TRUE);
  if (byte == ERR) {
    CloseKeySequence(Decoder);
    QueueDecodedKeys();
  }
  return byte;
}

}  // namespace

void StartKeyReading(bool utf8) {
  Decoder = NewKeyDecoder(utf8);
}

void DrainTerminalInput() {
  int byte;
  while ((byte = NextByte()) != ERR) {
    if (byte >= KEY_MIN) {
      if (byte == KEY_RESIZE) RepaintAfterResize();
    } else {
      DecodeKeyByte(Decoder, static_cast<std::uint8_t>(byte));
      QueueDecodedKeys();
    }
  }
}

bool TerminalKeyQueued() {
  return KeyQueue.Count > 0;
}

std::uint8_t PopTerminalKey() {
  if (KeyQueue.Count == 0) return KeyEnter;
  std::uint8_t code = KeyQueue.Codes[KeyQueue.Head];
  KeyQueue.Head = (KeyQueue.Head + 1) % sizeof KeyQueue.Codes;
  --KeyQueue.Count;
  return code;
}
