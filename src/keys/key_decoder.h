// The bytes a terminal's keyboard sends, made into PC keys (pc/pc_keys.h).
// Every CSI sequence (ESC [, parameters, intermediates, a final byte), every
// SS3 sequence (ESC O) and every ESC-prefixed Alt key is taken whole; what has
// no PC key is dropped whole, so that none of its bytes reach an answer. A
// decoder is a value: bytes go in, keys come out, nothing else is touched.
#pragma once

#include <cstdint>
#include <string_view>

enum class KeySequenceState : std::uint8_t {
  None,           // no sequence open
  Escape,         // ESC read
  Csi,            // ESC [ read, parameters may follow
  Ss3,            // ESC O read, parameters may follow
  LinuxFunction,  // ESC [ [ read: the Linux console's F1 to F5
};

struct KeySequenceRecord {
  KeySequenceState State;
  bool Alt;                // an ESC before the sequence: the key was typed with Alt
  bool Unusual;            // private markers, sub-parameters or intermediates: no PC key
  bool Started;            // a byte came after the introducer
  unsigned Parameters[2];  // the first two numeric parameters
  unsigned Count;          // parameters begun
};

// One PC key: a character's code, or KeyExtended with the scan code.
struct PcKey {
  std::uint8_t Code;
  std::uint8_t Scan;  // of an extended key; 0 otherwise
};

constexpr unsigned DecodedKeysCapacity = 64;

struct KeyDecoder {
  // The bytes are UTF-8 and a character is the key of its CP437 glyph;
  // otherwise each byte is a key as it stands.
  bool Utf8;
  KeySequenceRecord Sequence;
  char32_t Partial;                 // UTF-8: the bits of a character begun
  std::uint8_t Awaited;             // its continuation bytes still to come
  std::uint8_t Length;              // its length in bytes
  PcKey Keys[DecodedKeysCapacity];  // what came out since the last TakeDecodedKeys
  unsigned KeyCount;  // beyond the capacity keys are dropped, as a full PC buffer drops them
  unsigned Refused;   // characters with no key (no CP437 glyph, or not UTF-8): each one a beep
};

KeyDecoder NewKeyDecoder(bool utf8);

void DecodeKeyByte(KeyDecoder& decoder, std::uint8_t byte);

// An escape sequence (or a UTF-8 character) awaits its rest.
bool KeySequenceOpen(const KeyDecoder& decoder);
// Nothing more came within the escape delay: what was read is all the key (a
// lone Esc is the Esc key); a sequence cut short is dropped whole.
void CloseKeySequence(KeyDecoder& decoder);

// Empties the keys and the refusals, for the next bytes.
void TakeDecodedKeys(KeyDecoder& decoder);
