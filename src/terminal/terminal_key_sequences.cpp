// The escape sequences of a terminal's keyboard, read to their end and made
// into PC key codes. Curses' own key decoding is off: it knows only the
// sequences that terminfo names for the TERM in use, and hands on the bytes
// of any other key as typed characters. Here every CSI sequence (ESC [,
// parameters, intermediates, a final byte), every SS3 sequence (ESC O) and
// every ESC-prefixed Alt key is taken whole; what has no PC code is dropped
// whole, so that none of its bytes reach an answer.
#include "terminal/terminal_host.h"

namespace {

enum class SequenceState : std::uint8_t {
  None,           // no sequence open
  Escape,         // ESC read
  Csi,            // ESC [ read, parameters may follow
  Ss3,            // ESC O read, parameters may follow
  LinuxFunction,  // ESC [ [ read: the Linux console's F1 to F5
};

struct KeySequenceRecord {
  SequenceState State;
  bool Alt;                // an ESC before the sequence: the key was typed with Alt
  bool Unusual;            // private markers, sub-parameters or intermediates: no PC key
  bool Started;            // a byte came after the introducer
  unsigned Parameters[2];  // the first two numeric parameters
  unsigned Count;          // parameters begun
};
KeySequenceRecord Sequence;

// Keys beyond the typewriter keys, as the PC scan codes give them plain,
// with Shift, Ctrl and Alt; 0 where the PC has no such key.
struct ScanCodes {
  std::uint8_t Plain, Shift, Ctrl, Alt;
};
enum class NamedKey : std::uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Centre,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12
};
constexpr ScanCodes ScanCodesOf[] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},  // Up Down Right
    {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},  // Left Home End
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1},                            // PgUp PgDn
    {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3}, {0x4C, 0x4C, 0x8F, 0x00},  // Ins Del 5
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},  // F1 F2 F3
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},  // F4 F5 F6
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},  // F7 F8 F9
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F10 F11 F12
};

// xterm's modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr unsigned ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8;

void PushNamedKey(NamedKey key, unsigned modifiers) {
  const ScanCodes& codes = ScanCodesOf[static_cast<unsigned>(key)];
  std::uint8_t scan = codes.Plain;
  if (modifiers & CtrlBit) {
    scan = codes.Ctrl;
  } else if (modifiers & (AltBit | MetaBit)) {
    scan = codes.Alt;
  } else if (modifiers & ShiftBit) {
    scan = codes.Shift;
  }
  if (scan != 0) QueueExtendedKey(scan);
}

// Alt with a letter or a digit row key gives its scan code; other Alt keys
// have none in the PC's BIOS and are dropped.
void PushAltKey(char32_t character) {
  static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  for (unsigned i = 0; i < sizeof rows - 1; ++i) {
    if (rows[i] != 0 && static_cast<char32_t>(rows[i]) == character)
      return QueueExtendedKey(static_cast<std::uint8_t>(0x10 + i));
  }
  static const char digits[] = "1234567890-=";
  for (unsigned i = 0; i < sizeof digits - 1; ++i) {
    if (static_cast<char32_t>(digits[i]) == character)
      return QueueExtendedKey(static_cast<std::uint8_t>(0x78 + i));
  }
  if (character == 0x7F || character == 8) return QueueExtendedKey(0x0E);  // Alt-Backspace
  if (character == U'\r') return QueueExtendedKey(0x1C);                   // Alt-Enter
}

unsigned Parameter(unsigned index, unsigned absent) {
  if (index >= Sequence.Count || index >= 2) return absent;
  return Sequence.Parameters[index] == 0 ? absent : Sequence.Parameters[index];
}

// The modifier bits of a sequence whose modifier parameter is at index.
unsigned Modifiers(unsigned index) {
  unsigned modifiers = Parameter(index, 1) - 1;
  if (Sequence.Alt) modifiers |= AltBit;
  return modifiers;
}

// The final bytes that name a key alike after CSI and SS3: the cursor keys,
// Home, End, the keypad's centre and (SS3, or CSI 1;m) F1 to F4.
bool LetterKey(char32_t final, NamedKey& key) {
  switch (final) {
    case U'A':
      key = NamedKey::Up;
      return true;
    case U'B':
      key = NamedKey::Down;
      return true;
    case U'C':
      key = NamedKey::Right;
      return true;
    case U'D':
      key = NamedKey::Left;
      return true;
    case U'H':
      key = NamedKey::Home;
      return true;
    case U'F':
      key = NamedKey::End;
      return true;
    case U'E':
      key = NamedKey::Centre;
      return true;
    case U'P':
    case U'Q':
    case U'R':
    case U'S':
      key = static_cast<NamedKey>(static_cast<unsigned>(NamedKey::F1) + (final - U'P'));
      return true;
    default:
      return false;
  }
}

// CSI n ~ (and rxvt's $ ^ @ for Shift, Ctrl, Ctrl-Shift): the editing and function keys.
bool TildeKey(unsigned number, NamedKey& key) {
  struct Entry {
    unsigned Number;
    NamedKey Key;
  };
  constexpr Entry entries[] = {
      {1, NamedKey::Home},   {2, NamedKey::Insert},   {3, NamedKey::Delete}, {4, NamedKey::End},
      {5, NamedKey::PageUp}, {6, NamedKey::PageDown}, {7, NamedKey::Home},   {8, NamedKey::End},
      {11, NamedKey::F1},    {12, NamedKey::F2},      {13, NamedKey::F3},    {14, NamedKey::F4},
      {15, NamedKey::F5},    {17, NamedKey::F6},      {18, NamedKey::F7},    {19, NamedKey::F8},
      {20, NamedKey::F9},    {21, NamedKey::F10},     {23, NamedKey::F11},   {24, NamedKey::F12},
  };
  for (const Entry& entry : entries) {
    if (entry.Number == number) {
      key = entry.Key;
      return true;
    }
  }
  return false;
}

void FinishCsi(char32_t final) {
  if (Sequence.Unusual) return;
  NamedKey key;
  if (final == U'Z') return QueueExtendedKey(0x0F);  // Shift-Tab
  if (final == U'~' || final == U'$' || final == U'^' || final == U'@') {
    unsigned modifiers = Modifiers(1);
    if (final == U'$') modifiers |= ShiftBit;
    if (final == U'^') modifiers |= CtrlBit;
    if (final == U'@') modifiers |= CtrlBit | ShiftBit;
    if (TildeKey(Parameter(0, 0), key)) PushNamedKey(key, modifiers);
    return;
  }
  // A letter key takes no number of its own: CSI A, or CSI 1 ; m A.
  if (Parameter(0, 1) == 1 && LetterKey(final, key)) PushNamedKey(key, Modifiers(1));
}

void FinishSs3(char32_t final) {
  if (Sequence.Unusual) return;
  NamedKey key;
  if (LetterKey(final, key)) return PushNamedKey(key, Modifiers(0));  // old xterms: SS3 m P
  if (Sequence.Count > 0 || Sequence.Alt) return;
  // The numeric keypad in application mode sends its characters as SS3 sequences.
  if (final == U'M') return QueueKey(13);
  if (final == U'X') return QueueKey('=');
  if (final >= U'j' && final <= U'y') QueueKey(static_cast<std::uint8_t>(final - 0x40));
}

void TakeParameterByte(char32_t c) {
  Sequence.Started = true;
  if (c >= U'0' && c <= U'9') {
    if (Sequence.Count == 0) Sequence.Count = 1;
    if (Sequence.Count <= 2) {
      unsigned& value = Sequence.Parameters[Sequence.Count - 1];
      if (value < 100000) value = value * 10 + (c - U'0');
    }
  } else if (c == U';') {
    if (Sequence.Count == 0) Sequence.Count = 1;
    ++Sequence.Count;
  } else {
    Sequence.Unusual = true;  // ':' sub-parameters and the private markers < = > ?
  }
}

void OpenSequence(SequenceState state) {
  bool alt = Sequence.Alt;
  Sequence = KeySequenceRecord{};
  Sequence.State = state;
  Sequence.Alt = alt;
}

void FeedSequence(char32_t c);

// A byte that cannot belong to the open sequence: the sequence is dropped
// and the byte counts on its own.
void BreakSequence(char32_t c) {
  Sequence = KeySequenceRecord{};
  FeedSequence(c);
}

void FeedSequence(char32_t c) {
  switch (Sequence.State) {
    case SequenceState::None:
      if (c == 0x1B) {
        Sequence = KeySequenceRecord{};
        Sequence.State = SequenceState::Escape;
      } else {
        QueueCharacter(c);
      }
      return;
    case SequenceState::Escape:
      if (c == U'[') return OpenSequence(SequenceState::Csi);
      if (c == U'O') return OpenSequence(SequenceState::Ss3);
      if (c == 0x1B) {
        // ESC ESC: Alt with a key that sends a sequence of its own, or Esc typed twice.
        if (Sequence.Alt) QueueKey(0x1B);
        Sequence.Alt = true;
        return;
      }
      if (Sequence.Alt) QueueKey(0x1B);  // Esc, then an Alt key
      PushAltKey(c);
      Sequence = KeySequenceRecord{};
      return;
    case SequenceState::Csi:
    case SequenceState::Ss3:
      if (Sequence.State == SequenceState::Csi && !Sequence.Started && c == U'[') {
        Sequence.State = SequenceState::LinuxFunction;
        return;
      }
      if (c >= 0x30 && c <= 0x3F) return TakeParameterByte(c);
      if (c >= 0x20 && c <= 0x2F) {
        Sequence.Started = true;
        Sequence.Unusual = true;
        return;
      }
      if (c >= 0x40 && c <= 0x7E) {
        if (Sequence.State == SequenceState::Csi) {
          FinishCsi(c);
        } else {
          FinishSs3(c);
        }
        Sequence = KeySequenceRecord{};
        return;
      }
      return BreakSequence(c);
    case SequenceState::LinuxFunction:
      if (c >= U'A' && c <= U'E') {
        PushNamedKey(static_cast<NamedKey>(static_cast<unsigned>(NamedKey::F1) + (c - U'A')),
                     Sequence.Alt ? AltBit : 0);
        Sequence = KeySequenceRecord{};
        return;
      }
      if (c >= 0x20 && c <= 0x7E) {
        Sequence = KeySequenceRecord{};
        return;
      }
      return BreakSequence(c);
  }
}

}  // namespace

void FeedTerminalCharacter(char32_t character) {
  FeedSequence(character);
}

bool TerminalSequenceOpen() {
  return Sequence.State != SequenceState::None;
}

// Nothing more came within the escape delay: what was read is all the key.
void CloseTerminalSequence() {
  switch (Sequence.State) {
    case SequenceState::Escape:
      QueueKey(0x1B);  // a lone Esc
      if (Sequence.Alt) QueueKey(0x1B);
      break;
    case SequenceState::Ss3:
      if (!Sequence.Started && !Sequence.Alt) PushAltKey(U'O');
      break;
    case SequenceState::None:
    case SequenceState::Csi:
    case SequenceState::LinuxFunction:
      break;  // a sequence cut short is dropped whole, as is Alt-[
  }
  Sequence = KeySequenceRecord{};
}
