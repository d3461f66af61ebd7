/*
 * Scripts a host for the machine out of one global record, TestHost. The machine reaches it
 * through the function pointers in a HostServices table: input callbacks drain the queues of keys
 * and lines, and output callbacks append events or notices. The Start functions select a table and
 * clear the record, so a test starts the host first, then queues input, runs code and inspects the
 * record or the text cells.
 */
#include "support/test_host.h"

#include "console/console_screen.h"
#include "pc/machine.h"

TestHostRecord TestHost;

namespace {

void Record(TestEventKind kind, unsigned value) {
  TestHost.Events.push_back({kind, value});
  // Only waits move the clock: Wait 50, ToneOn 440, Wait 20 leaves three events and ClockMs at 70.
  if (kind == TestEventKind::Wait) TestHost.ClockMs += value;
}

void TestNotice(std::string_view line) {
  TestHost.Notices.emplace_back(line);
}

bool TestKeyWaiting() {
  return !TestHost.Keys.empty();
}

std::uint8_t TestReadKey() {
  if (TestHost.Keys.empty()) return 13;
  std::uint8_t key = TestHost.Keys.front();
  TestHost.Keys.pop_front();
  return key;
}

void TestWaitForKey() {}

AnswerSource TestTakeAnswerLine(FixedText<255>& answer) {
  if (!TestHost.Lines.empty()) {
    // The answer is filled before the pop, which destroys the string that front() refers to.
    answer.Assign(TestHost.Lines.front());
    TestHost.Lines.pop_front();
    return AnswerSource::Line;
  }
  // Keys stay queued here; the result only tells the caller where the answer can come from.
  return TestHost.Keys.empty() ? AnswerSource::Exhausted : AnswerSource::Keys;
}

void TestDelay(unsigned milliseconds) {
  Record(TestEventKind::Wait, milliseconds);
}
void TestToneOn(unsigned hertz) {
  Record(TestEventKind::ToneOn, hertz);
}
void TestToneOff() {
  Record(TestEventKind::ToneOff, 0);
}
void TestBell() {
  Record(TestEventKind::Bell, 0);
}
void NoFrames() {}
bool NoFrameDue() {
  return false;
}

void NoQuestion(std::string_view) {}
HostScreenSize TestShownSize() {
  return TestHost.ShownSize;
}
bool TestTypesUtf8() {
  return TestHost.TypesUtf8;
}

const HostServices TestHostServices = {
    .Presents = true,
    .Keyboard = true,
    .FramesOnly = false,
    .ScreenGoesAtStop = false,
    .Notice = &TestNotice,
    .ShowQuestion = &NoQuestion,
    .KeyWaiting = &TestKeyWaiting,
    .ReadKey = &TestReadKey,
    .WaitForKey = &TestWaitForKey,
    .TakeAnswerLine = &TestTakeAnswerLine,
    .TypesUtf8 = &TestTypesUtf8,
    .Delay = &TestDelay,
    .ToneOn = &TestToneOn,
    .ToneOff = &TestToneOff,
    .Bell = &TestBell,
    .PresentIfDue = &NoFrames,
    .PresentNow = &NoFrames,
    .FrameDue = &NoFrameDue,
    .ScreenSize = &TestShownSize,
    .Stop = &NoFrames,
};

// The same host as one that shows the screen only in frames, presented only
// when asked for (PresentNow).
HostServices FramesOnlyServices() {
  HostServices services = TestHostServices;
  services.FramesOnly = true;
  return services;
}
// Pc.Host keeps a pointer to this table, so it needs static lifetime.
const HostServices FramesOnlyTestHostServices = FramesOnlyServices();

}  // namespace

void StartTestHost() {
  Pc.Host = &TestHostServices;
  TestHost = TestHostRecord{};
}

void StartFramesOnlyTestHost() {
  Pc.Host = &FramesOnlyTestHostServices;
  TestHost = TestHostRecord{};
}

void TestHostQueueKeys(std::string_view keys) {
  // The view's length decides what is queued, so a key with a 0 prefix needs an explicit length:
  // string_view("\0H", 2) queues 0 and 72, while the bare literal converts to an empty view.
  for (char key : keys) TestHost.Keys.push_back(static_cast<std::uint8_t>(key));
}

void TestHostQueueLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) TestHost.Lines.emplace_back(line);
}

std::uint8_t TestScreenChar(std::uint8_t row, std::uint8_t col) {
  // A text cell is two bytes, the character and then its attribute.
  return TextCellAt(CurrentTextScreen(), row, col)[0];
}

std::uint8_t TestScreenAttr(std::uint8_t row, std::uint8_t col) {
  return TextCellAt(CurrentTextScreen(), row, col)[1];
}

std::string TestScreenText(std::uint8_t row, std::uint8_t col, std::uint8_t length) {
  std::string text;
  // Column 78 with length 3 reads columns 78, 79 and 80; length 0 gives an empty string.
  for (unsigned i = 0; i < length; ++i)
    text += static_cast<char>(TestScreenChar(row, static_cast<std::uint8_t>(col + i)));
  return text;
}
