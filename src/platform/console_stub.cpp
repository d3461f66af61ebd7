// Placeholder bodies until the console is built: no keys, no output, no time.
#include "platform/console.h"

static std::uint8_t StubAttr = 7;

void ConsoleClear() {}
void ConsoleSetWindow(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
void ConsoleSetAttr(std::uint8_t attribute) { StubAttr = attribute; }
// Replaces the low four bits and keeps the high four: attribute 0x1F with colour 2 becomes 0x12.
void ConsoleSetForeground(std::uint8_t colour) {
  StubAttr = static_cast<std::uint8_t>((StubAttr & 0xF0) | (colour & 0x0F));
}
std::uint8_t ConsoleAttr() { return StubAttr; }
void ConsoleSetRetraceWait(bool) {}
void ConsoleWrite(std::string_view) {}
void ConsoleWriteChar(char) {}
void ConsoleWriteNumber(long long) {}
void ConsoleNewLine() {}
bool ConsoleKeyWaiting() { return false; }
// Enter, so that a loop reading keys until Enter comes to an end.
std::uint8_t ConsoleReadKey() { return 13; }
void ConsoleWaitForKey() {}
void ConsoleReadLine(FixedText<255>& answer) { answer.Assign(""); }
// Leaves the number untouched and reports failure, so a caller that repeats until it succeeds
// would never finish.
bool ConsoleReadNumber(long&) { return false; }
void ConsoleDelay(unsigned) {}
void ConsoleToneOn(unsigned) {}
void ConsoleToneOff() {}
