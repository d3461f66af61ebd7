// Keys of the terminal as the PC keyboard gives them: a character of code page
// 437, or 0 followed by the scan code of an extended key.
#include <curses.h>

#include "platform/cp437.h"
#include "platform/terminal_host.h"

namespace {

// Room for as many keys as anyone types ahead; what comes beyond is dropped,
// as the PC's keyboard buffer drops keys when it is full.
struct KeyQueueRecord {
  std::uint8_t Codes[256];  // ring of PC key codes
  unsigned Head;            // index of the next code to read
  unsigned Count;           // codes in the ring
};
KeyQueueRecord KeyQueue;

void PushCodes(std::uint8_t first, std::uint8_t second, unsigned count) {
  constexpr unsigned capacity = sizeof KeyQueue.Codes;
  if (KeyQueue.Count + count > capacity) return;
  KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = first;
  if (count == 2) KeyQueue.Codes[(KeyQueue.Head + KeyQueue.Count++) % capacity] = second;
}

void PushKey(std::uint8_t code) {
  PushCodes(code, 0, 1);
}
void PushExtendedKey(std::uint8_t scan) {
  PushCodes(0, scan, 2);
}

struct FunctionKey {
  int Curses;
  std::uint8_t Scan;
};
constexpr FunctionKey FunctionKeys[] = {
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50},  {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D}, {KEY_HOME, 0x47},
    {KEY_END, 0x4F},   {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},    {KEY_DC, 0x53},
    {KEY_A1, 0x47},    {KEY_A3, 0x49},    {KEY_B2, 0x4C},    {KEY_C1, 0x4F},    {KEY_C3, 0x51},
    {KEY_BTAB, 0x0F},  {KEY_F(11), 0x85}, {KEY_F(12), 0x86},  // F11, F12
    {KEY_F(23), 0x87}, {KEY_F(24), 0x88},                     // shifted
    {KEY_F(35), 0x89}, {KEY_F(36), 0x8A},                     // with Ctrl
    {KEY_F(59), 0x8B}, {KEY_F(60), 0x8C},                     // with Alt
};

// Curses numbers the shifted, Ctrl and Alt function keys on from F13 in
// blocks of twelve; the PC numbers F1 to F10 of each block in a row of ten.
bool FunctionKeyScan(int key, std::uint8_t& scan) {
  for (const FunctionKey& entry : FunctionKeys) {
    if (entry.Curses == key) {
      scan = entry.Scan;
      return true;
    }
  }
  struct Block {
    int FirstCurses;
    std::uint8_t FirstScan;
  };
  constexpr Block blocks[] = {
      {KEY_F(1), 0x3B}, {KEY_F(13), 0x54}, {KEY_F(25), 0x5E}, {KEY_F(49), 0x68}};
  for (const Block& block : blocks) {
    if (key >= block.FirstCurses && key < block.FirstCurses + 10) {
      scan = static_cast<std::uint8_t>(block.FirstScan + (key - block.FirstCurses));
      return true;
    }
  }
  return false;
}

void PushCursesKey(int key) {
  if (key == KEY_ENTER) return PushKey(13);
  if (key == KEY_BACKSPACE) return PushKey(8);
  std::uint8_t scan;
  if (FunctionKeyScan(key, scan)) PushExtendedKey(scan);
}

void PushCharacter(wint_t character) {
  if (character == L'\r' || character == L'\n') return PushKey(13);
  if (character == 0x7F) return PushKey(8);          // what most terminals send for Backspace
  if (character == 0) return PushExtendedKey(0x03);  // Ctrl-@, as the PC gives it
  std::uint8_t glyph;
  if (UnicodeToCp437(static_cast<char32_t>(character), glyph)) PushKey(glyph);
}

}  // namespace

void DrainTerminalInput() {
  wint_t key;
  int kind;
  while ((kind = wget_wch(stdscr, &key)) != ERR) {
    if (kind == KEY_CODE_YES) {
      if (key == KEY_RESIZE) {
        RepaintAfterResize();
      } else {
        PushCursesKey(static_cast<int>(key));
      }
    } else {
      PushCharacter(key);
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
