// For the tests: the decoder fed a whole string of bytes at once.
#pragma once

#include <string_view>

#include "keys/key_decoder.h"

// DecodeKeyByte for each byte in turn.
void DecodeKeyBytes(KeyDecoder& decoder, std::string_view bytes);
