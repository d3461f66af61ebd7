// A small program on the real hosts, for the host tests: it fills the screen,
// scrolls, reads keys or answers, or shows a notice, as its first argument says.
//   glyphs READY        every glyph and every attribute, then waits for a key
//   safety READY        lines holding escape sequences, cursor hidden, then waits for a key
//   scroll READY        lines through the console until a key is pressed
//   stall READY         works for ever without a console call
//   keys READY OUT      the PC codes of the keys typed, one per line into OUT, until 'q'
//   lines | numbers     answers from the host, printed to standard output
//   notice TEXT         one notice
//   fileerror NAME      the end after a failed file operation on NAME
// READY is a file created once the first frame has been presented; it holds
// the probe's process id.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_testing.h"
#include "control/run_end.h"
#include "host/host.h"
#include "pc/machine.h"
#include "terminal/host_choice.h"
#include "text/locale_text.h"
#include "video/video.h"

namespace {

void SignalReady(const char* path) {
  HostPresentNow();
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%d\n", static_cast<int>(getpid()));
    std::fclose(file);
  }
}

void FillGlyphScreen() {
  // Rows 1 to 4: glyphs 00h to FFh in light grey on black; rows 5 to 8: letters
  // in the 256 attributes.
  for (unsigned glyph = 0; glyph < 256; ++glyph) {
    PokeWord(ColourTextSegment, static_cast<std::uint16_t>(glyph * 2),
             MakeWord(0x07, static_cast<std::uint8_t>(glyph)));
  }
  for (unsigned attribute = 0; attribute < 256; ++attribute) {
    std::uint8_t letter = static_cast<std::uint8_t>('A' + attribute % 26);
    PokeWord(ColourTextSegment, static_cast<std::uint16_t>((320 + attribute) * 2),
             MakeWord(static_cast<std::uint8_t>(attribute), letter));
  }
  ConsoleSetWindow(1, 10, 80, 25);
  ConsoleSetAttr(0x1F);
  ConsoleWrite("cursor here");
}

void Scroll() {
  ConsoleSetWindow(2, 10, 79, 24);
  ConsoleSetAttr(0x0A);
  for (long line = 1; !ConsoleKeyWaiting(); ++line) {
    EndRunIfSignalled();
    ConsoleWrite("Log line ");
    ConsoleWriteNumber(line);
    ConsoleWrite(" W0RLI 920101 0000 SP N0CALL @ WW BULLETIN TEXT TEXT TEXT");
    ConsoleNewLine();
  }
}

// The probe ends its runs as control does.
void EndAnswerless(AnswerEnd end) {
  if (end == AnswerEnd::InputEnded) EndRunOnEndOfAnswers();
  EndRunIfSignalled();
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  PowerOnVga();
  ConsoleStart();
  StartHost();
  if (mode == "glyphs" && argc > 2) {
    FillGlyphScreen();
    SignalReady(argv[2]);
    ConsoleWaitForKey();
    ConsoleReadKey();
  } else if (mode == "safety" && argc > 2) {
    HideCursor();
    ConsoleWrite("before");
    ConsoleNewLine();
    ConsoleWrite("\x1b]0;owned\x07");
    ConsoleNewLine();
    ConsoleWrite("\x1b[2J");
    ConsoleNewLine();
    ConsoleWrite("after");
    SignalReady(argv[2]);
    ConsoleReadKey();
  } else if (mode == "scroll" && argc > 2) {
    FillGlyphScreen();
    SignalReady(argv[2]);
    Scroll();
  } else if (mode == "stall" && argc > 2) {
    FillGlyphScreen();
    SignalReady(argv[2]);
    volatile unsigned long spin = 0;
    for (;;) spin = spin + 1;
  } else if (mode == "keys" && argc > 3) {
    std::FILE* out = std::fopen(argv[3], "w");
    if (!out) return 1;
    SignalReady(argv[2]);
    for (std::uint8_t key = ConsoleReadKey(); key != 'q'; key = ConsoleReadKey()) {
      EndRunIfSignalled();
      std::fprintf(out, "%u\n", key);
      std::fflush(out);
    }
    std::fclose(out);
  } else if (mode == "lines") {
    for (FixedText<255> answer;;) {
      EndAnswerless(ConsoleReadLine(answer));
      std::printf("[%s]\n", EscapeForLocale(answer.View()).c_str());
      std::fflush(stdout);
    }
  } else if (mode == "numbers") {
    for (std::optional<long> number;;) {
      EndAnswerless(ConsoleReadNumber(number));
      if (number) {
        std::printf("%ld\n", *number);
      } else {
        std::printf("none\n");
      }
      std::fflush(stdout);
    }
  } else if (mode == "notice" && argc > 2) {
    HostNotice(argv[2]);
  } else if (mode == "fileerror" && argc > 2) {
    EndRunOnFileError(argv[2], ENOENT);
  } else {
    std::fprintf(stderr, "host_probe: unknown mode\n");
    return 64;
  }
  EndRun(0);
}
