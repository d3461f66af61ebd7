// The services a host fills when it has nothing of that kind: no keys, no
// time, no tone, nothing to present. Shared by the hosts of this room and by
// the machine's state before any host starts.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.h"
#include "pc/pc_keys.h"

inline void IgnoreText(std::string_view) {}
inline bool NoKeyWaiting() {
  return false;  // also: no frame is ever due
}
inline std::uint8_t NoKey() {
  return KeyEnter;  // no key ever comes: a modal wait ends as if Enter were pressed
}
inline void Nothing() {}
inline void NoTime(unsigned) {}
inline HostScreenSize NoScreenSize() {
  return {0, 0};
}
inline bool KeysAreBytes() {
  return false;  // no keys: answers are lines of bytes as they stand
}
