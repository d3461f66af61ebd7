// The test host: keys and answer lines scripted by the test, a virtual clock
// that records every wait and tone instead of sleeping, and the text memory
// readable cell by cell. Nothing leaves the process. It connects to the
// machine as any host does, through a HostServices record in Pc.Host.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

enum class TestEventKind : std::uint8_t { Wait, ToneOn, ToneOff, Bell };

struct TestEvent {
  TestEventKind Kind;
  unsigned Value;  // milliseconds of a wait, hertz of a tone, else 0
  bool operator==(const TestEvent&) const = default;
};

struct TestHostRecord {
  std::deque<std::uint8_t> Keys;     // PC key codes still to be read
  std::deque<std::string> Lines;     // answer lines still to be taken, without line ends
  std::vector<TestEvent> Events;     // waits, tones and bells in the order they came
  std::uint64_t ClockMs;             // the virtual clock: the sum of all waits
  std::vector<std::string> Notices;  // what HostNotice was given
  bool TypesUtf8;                    // keys are glyphs of characters typed as UTF-8
  HostScreenSize ShownSize;          // the size it shows: 0 x 0, none of its own, unless set
};
extern TestHostRecord TestHost;

// Makes the test host the machine's host, with empty queues and record.
// Call it after PowerOn, which disconnects every host.
void StartTestHost();
// The same, as a host that shows the screen only in frames (FramesOnly): a
// frame comes only with HostPresentNow, and none is ever due by itself.
void StartFramesOnlyTestHost();

// Key codes as the console reads them: "\0H" is Up (0, then scan code 48h).
// With nothing queued a key read gives 13 (Enter) and a wait for a key returns
// at once, so no modal wait blocks a test; a key is waiting exactly when queued.
void TestHostQueueKeys(std::string_view keys);

// Whole answer lines; an answer line is taken from these first, then edited
// from queued keys. With neither, the run ends as at the end of input (status 2).
void TestHostQueueLines(std::initializer_list<std::string_view> lines);

// The text memory of the current mode, positions 1-based.
std::uint8_t TestScreenChar(std::uint8_t row, std::uint8_t col);
std::uint8_t TestScreenAttr(std::uint8_t row, std::uint8_t col);
std::string TestScreenText(std::uint8_t row, std::uint8_t col, std::uint8_t length);
