// The keyboard's escape sequences, read to their end and made into PC key
// codes. Curses' own key decoding is off: it knows only the sequences that
// terminfo names for the TERM in use, and hands on the bytes of any other key
// as typed characters.
#include "keys/key_decoder.h"

#include "keys/key_decoder_testing.h"
#include "pc/pc_keys.h"
#include "text/cp437.h"
namespace {

void PushCodes(KeyDecoder& d, std::uint8_t code, std::uint8_t scan) {
  if (d.KeyCount < DecodedKeysCapacity) d.Keys[d.KeyCount++] = PcKey{code, scan};
}

void PushKey(KeyDecoder& d, std::uint8_t code) {
  PushCodes(d, code, 0);
}

void PushExtendedKey(KeyDecoder& d, std::uint8_t scan) {
  PushCodes(d, KeyExtended, scan);
}

// Under UTF-8 a character becomes its CP437 glyph, which the answer turns
// back into the character's UTF-8; a character with no glyph (or only one of
// the control codes' glyphs) cannot be shown and is refused. Otherwise each
// byte typed is a key of its own, so that the answer holds the bytes typed,
// as in plain mode.
void PushCharacter(KeyDecoder& d, char32_t character) {
  if (character == U'\r' || character == U'\n') return PushKey(d, KeyEnter);
  if (character == 0x7F) return PushKey(d, KeyBackspace);     // what most terminals send for it
  if (character == 0) return PushExtendedKey(d, ScanCtrlAt);  // as the PC gives it
  if (character < 0x80) return PushKey(d, static_cast<std::uint8_t>(character));
  std::uint8_t key;
  if (d.Utf8) {
    if (UnicodeToCp437(character, key) && key >= 0x20) return PushKey(d, key);
  } else if (character < 0x100) {
    return PushKey(d, static_cast<std::uint8_t>(character));
  }
  ++d.Refused;
}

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

void PushNamedKey(KeyDecoder& d, NamedKey key, unsigned modifiers) {
  const ScanCodes& codes = ScanCodesOf[static_cast<unsigned>(key)];
  std::uint8_t scan = codes.Plain;
  if (modifiers & CtrlBit) {
    scan = codes.Ctrl;
  } else if (modifiers & (AltBit | MetaBit)) {
    scan = codes.Alt;
  } else if (modifiers & ShiftBit) {
    scan = codes.Shift;
  }
  if (scan != 0) PushExtendedKey(d, scan);
}

// Alt with a letter or a digit row key gives its scan code; other Alt keys
// have none in the PC's BIOS and are dropped.
void PushAltKey(KeyDecoder& d, char32_t character) {
  static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  for (unsigned i = 0; i < sizeof rows - 1; ++i) {
    if (rows[i] != 0 && static_cast<char32_t>(rows[i]) == character)
      return PushExtendedKey(d, static_cast<std::uint8_t>(ScanAltQ + i));
  }
  static const char digits[] = "1234567890-=";
  for (unsigned i = 0; i < sizeof digits - 1; ++i) {
    if (static_cast<char32_t>(digits[i]) == character)
      return PushExtendedKey(d, static_cast<std::uint8_t>(ScanAlt1 + i));
  }
  if (character == 0x7F || character == 8) return PushExtendedKey(d, ScanAltBackspace);
  if (character == U'\r') return PushExtendedKey(d, ScanAltEnter);
}

unsigned Parameter(const KeyDecoder& d, unsigned index, unsigned absent) {
  if (index >= d.Sequence.Count || index >= 2) return absent;
  return d.Sequence.Parameters[index] == 0 ? absent : d.Sequence.Parameters[index];
}

// The modifier bits of a sequence whose modifier parameter is at index.
unsigned Modifiers(const KeyDecoder& d, unsigned index) {
  unsigned modifiers = Parameter(d, index, 1) - 1;
  if (d.Sequence.Alt) modifiers |= AltBit;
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

void FinishCsi(KeyDecoder& d, char32_t final) {
  if (d.Sequence.Unusual) return;
  NamedKey key;
  if (final == U'Z') return PushExtendedKey(d, ScanShiftTab);
  if (final == U'~' || final == U'$' || final == U'^' || final == U'@') {
    unsigned modifiers = Modifiers(d, 1);
    if (final == U'$') modifiers |= ShiftBit;
    if (final == U'^') modifiers |= CtrlBit;
    if (final == U'@') modifiers |= CtrlBit | ShiftBit;
    if (TildeKey(Parameter(d, 0, 0), key)) PushNamedKey(d, key, modifiers);
    return;
  }
  // A letter key takes no number of its own: CSI A, or CSI 1 ; m A.
  if (Parameter(d, 0, 1) == 1 && LetterKey(final, key)) PushNamedKey(d, key, Modifiers(d, 1));
}

void FinishSs3(KeyDecoder& d, char32_t final) {
  if (d.Sequence.Unusual) return;
  NamedKey key;
  if (LetterKey(final, key)) return PushNamedKey(d, key, Modifiers(d, 0));  // old xterms: SS3 m P
  if (d.Sequence.Count > 0 || d.Sequence.Alt) return;
  // The numeric keypad in application mode sends its characters as SS3 sequences.
  if (final == U'M') return PushKey(d, KeyEnter);
  if (final == U'X') return PushKey(d, '=');
  if (final >= U'j' && final <= U'y') PushKey(d, static_cast<std::uint8_t>(final - 0x40));
}

void TakeParameterByte(KeyDecoder& d, char32_t c) {
  d.Sequence.Started = true;
  if (c >= U'0' && c <= U'9') {
    if (d.Sequence.Count == 0) d.Sequence.Count = 1;
    if (d.Sequence.Count <= 2) {
      unsigned& value = d.Sequence.Parameters[d.Sequence.Count - 1];
      if (value < 100000) value = value * 10 + (c - U'0');
    }
  } else if (c == U';') {
    if (d.Sequence.Count == 0) d.Sequence.Count = 1;
    ++d.Sequence.Count;
  } else {
    d.Sequence.Unusual = true;  // ':' sub-parameters and the private markers < = > ?
  }
}

void OpenSequence(KeyDecoder& d, KeySequenceState state) {
  bool alt = d.Sequence.Alt;
  d.Sequence = KeySequenceRecord{};
  d.Sequence.State = state;
  d.Sequence.Alt = alt;
}

void FeedSequence(KeyDecoder& d, char32_t c);

// A byte that cannot belong to the open sequence: the sequence is dropped
// and the byte counts on its own.
void BreakSequence(KeyDecoder& d, char32_t c) {
  d.Sequence = KeySequenceRecord{};
  FeedSequence(d, c);
}

void FeedSequence(KeyDecoder& d, char32_t c) {
  switch (d.Sequence.State) {
    case KeySequenceState::None:
      if (c == 0x1B) {
        d.Sequence = KeySequenceRecord{};
        d.Sequence.State = KeySequenceState::Escape;
      } else {
        PushCharacter(d, c);
      }
      return;
    case KeySequenceState::Escape:
      if (c == U'[') return OpenSequence(d, KeySequenceState::Csi);
      if (c == U'O') return OpenSequence(d, KeySequenceState::Ss3);
      if (c == 0x1B) {
        // ESC ESC: Alt with a key that sends a sequence of its own, or Esc typed twice.
        if (d.Sequence.Alt) PushKey(d, KeyEscape);
        d.Sequence.Alt = true;
        return;
      }
      if (d.Sequence.Alt) PushKey(d, KeyEscape);  // Esc, then an Alt key
      PushAltKey(d, c);
      d.Sequence = KeySequenceRecord{};
      return;
    case KeySequenceState::Csi:
    case KeySequenceState::Ss3:
      if (d.Sequence.State == KeySequenceState::Csi && !d.Sequence.Started && c == U'[') {
        d.Sequence.State = KeySequenceState::LinuxFunction;
        return;
      }
      if (c >= 0x30 && c <= 0x3F) return TakeParameterByte(d, c);
      if (c >= 0x20 && c <= 0x2F) {
        d.Sequence.Started = true;
        d.Sequence.Unusual = true;
        return;
      }
      if (c >= 0x40 && c <= 0x7E) {
        if (d.Sequence.State == KeySequenceState::Csi) {
          FinishCsi(d, c);
        } else {
          FinishSs3(d, c);
        }
        d.Sequence = KeySequenceRecord{};
        return;
      }
      return BreakSequence(d, c);
    case KeySequenceState::LinuxFunction:
      if (c >= U'A' && c <= U'E') {
        PushNamedKey(d, static_cast<NamedKey>(static_cast<unsigned>(NamedKey::F1) + (c - U'A')),
                     d.Sequence.Alt ? AltBit : 0);
        d.Sequence = KeySequenceRecord{};
        return;
      }
      if (c >= 0x20 && c <= 0x7E) {
        d.Sequence = KeySequenceRecord{};
        return;
      }
      return BreakSequence(d, c);
  }
}

// A UTF-8 character from its bytes: its length from the first, its value
// checked once it is whole (no overlong form, no surrogate, none past
// U+10FFFF). A byte that cannot stand where it comes is refused; one that
// cuts a character short refuses that character and counts on its own.
void TakeUtf8Byte(KeyDecoder& d, std::uint8_t byte) {
  if (d.Awaited > 0) {
    if ((byte & 0xC0) == 0x80) {
      d.Partial = (d.Partial << 6) | (byte & 0x3Fu);
      if (--d.Awaited > 0) return;
      constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
      const char32_t c = d.Partial;
      if (c < Least[d.Length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++d.Refused;
        return;
      }
      return FeedSequence(d, c);
    }
    d.Awaited = 0;
    ++d.Refused;
  }
  if (byte < 0x80) return FeedSequence(d, byte);
  if (byte >= 0xC2 && byte <= 0xDF) {
    d.Partial = byte & 0x1Fu;
    d.Length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    d.Partial = byte & 0x0Fu;
    d.Length = 3;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    d.Partial = byte & 0x07u;
    d.Length = 4;
  } else {
    ++d.Refused;  // a stray continuation, or a byte no UTF-8 text holds
    return;
  }
  d.Awaited = static_cast<std::uint8_t>(d.Length - 1);
}

}  // namespace

KeyDecoder NewKeyDecoder(bool utf8) {
  KeyDecoder decoder{};
  decoder.Utf8 = utf8;
  return decoder;
}

void DecodeKeyByte(KeyDecoder& d, std::uint8_t byte) {
  if (d.Utf8) return TakeUtf8Byte(d, byte);
  FeedSequence(d, byte);
}

void DecodeKeyBytes(KeyDecoder& d, std::string_view bytes) {
  for (char byte : bytes) DecodeKeyByte(d, static_cast<std::uint8_t>(byte));
}

bool KeySequenceOpen(const KeyDecoder& d) {
  return d.Sequence.State != KeySequenceState::None || d.Awaited > 0;
}

void CloseKeySequence(KeyDecoder& d) {
  if (d.Awaited > 0) {
    d.Awaited = 0;
    ++d.Refused;
  }
  switch (d.Sequence.State) {
    case KeySequenceState::Escape:
      PushKey(d, KeyEscape);  // a lone Esc
      if (d.Sequence.Alt) PushKey(d, KeyEscape);
      break;
    case KeySequenceState::Ss3:
      if (!d.Sequence.Started && !d.Sequence.Alt) PushAltKey(d, U'O');
      break;
    case KeySequenceState::None:
    case KeySequenceState::Csi:
    case KeySequenceState::LinuxFunction:
      break;  // a sequence cut short is dropped whole, as is Alt-[
  }
  d.Sequence = KeySequenceRecord{};
}

void TakeDecodedKeys(KeyDecoder& d) {
  d.KeyCount = 0;
  d.Refused = 0;
}
