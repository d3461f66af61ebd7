// Any bytes from a terminal's keyboard. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - an extended key always has its scan code, and no more keys come out
//     than the decoder has room for;
//   - the keys do not depend on how the bytes arrive: all at once, or one at
//     a time with the keys taken after each, give the same keys and refusals;
//   - once the escape delay has ended, no sequence is open.
//
// Input: byte 0, bit 0, chooses UTF-8 or bytes as they stand; the rest are
// the keyboard's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "keys/key_decoder.h"
#include "keys/key_decoder_testing.h"

namespace {

struct Decoded {
  std::vector<PcKey> Keys;
  unsigned Refused = 0;
};

void Take(KeyDecoder& decoder, Decoded& out) {
  FUZZ_CHECK(decoder.KeyCount <= DecodedKeysCapacity, "the keys fit the decoder's room");
  for (unsigned i = 0; i < decoder.KeyCount; ++i) {
    const PcKey& key = decoder.Keys[i];
    FUZZ_CHECK(key.Code != 0 || key.Scan != 0, "an extended key has its scan code");
    FUZZ_CHECK(key.Code == 0 || key.Scan == 0, "a plain key has no scan code");
    out.Keys.push_back(key);
  }
  out.Refused += decoder.Refused;
  TakeDecodedKeys(decoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder byByte = NewKeyDecoder(utf8);
  Decoded oneAtATime;
  for (char byte : bytes) {
    DecodeKeyByte(byByte, static_cast<std::uint8_t>(byte));
    Take(byByte, oneAtATime);
  }
  CloseKeySequence(byByte);
  FUZZ_CHECK(!KeySequenceOpen(byByte), "no sequence is open after the escape delay");
  Take(byByte, oneAtATime);

  KeyDecoder whole = NewKeyDecoder(utf8);
  DecodeKeyBytes(whole, bytes);
  CloseKeySequence(whole);
  const bool overflowed = whole.KeyCount == DecodedKeysCapacity;
  Decoded allAtOnce;
  Take(whole, allAtOnce);
  if (!overflowed) {
    FUZZ_CHECK(allAtOnce.Keys.size() == oneAtATime.Keys.size(), "as many keys either way");
    for (std::size_t i = 0; i < allAtOnce.Keys.size(); ++i)
      FUZZ_CHECK(allAtOnce.Keys[i].Code == oneAtATime.Keys[i].Code &&
                     allAtOnce.Keys[i].Scan == oneAtATime.Keys[i].Scan,
                 "the same keys either way");
    FUZZ_CHECK(allAtOnce.Refused == oneAtATime.Refused, "the same refusals either way");
  }
  return 0;
}
