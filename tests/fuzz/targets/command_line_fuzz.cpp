// Arbitrary words as the run's command line. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch), whatever
//     the words: options glued or apart, abbreviated, repeated, values that
//     look like options, empty values, bytes of any value;
//   - a command line taken has status 0 and answers that a run can use: a
//     call that is not empty and holds no line break, a year without one, a
//     type of the menu or none, never a list together with log arguments,
//     and the log arguments inside argv;
//   - a command line refused has status 2.
//
// Input: the words, separated by NUL bytes (at most 32 words). Words that
// would ask for --help or --version, also as -h among short options, are
// left out: their answer closes standard output, which the fuzzer's process
// keeps.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/log_formats.h"
#include "control/command_line.h"
#include "fuzz_support.h"

namespace {

bool HoldsLineBreak(const char* text) {
  return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

// Whether the word's short options hold -h before one that takes a value.
bool AsksHelpShort(std::string_view word) {
  if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
  for (char c : word.substr(1)) {
    if (c == 'h') return true;
    if (std::strchr("ctyl", c) != nullptr) return false;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  std::vector<std::string> words = {"karvello"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && words.size() <= 32) {
    const std::size_t end = rest.find('\0');
    words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  for (const std::string& word : words)
    if (word.starts_with("--h") || word.starts_with("--v") || AsksHelpShort(word)) return 0;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  const ParseOutcome parsed = ReadCommandLine(argc, argv.data());
  if (!parsed.GoOn) {
    FUZZ_CHECK(parsed.Status == 2, "a refused command line is a usage error");
    return 0;
  }
  FUZZ_CHECK(parsed.Status == 0, "a command line taken has status 0");
  FUZZ_CHECK(CommandLine.Call == nullptr || CommandLine.Call[0] != '\0', "a call is not empty");
  FUZZ_CHECK(!HoldsLineBreak(CommandLine.Call), "a call holds no line break");
  FUZZ_CHECK(!HoldsLineBreak(CommandLine.Year), "a year holds no line break");
  const std::int16_t type = CommandLine.TypeChoice;
  FUZZ_CHECK(type == 0 || LogFormatOfMenuNumber(type) != nullptr, "a type of the menu");
  FUZZ_CHECK(CommandLine.List == nullptr || CommandLine.LogCount == 0,
             "a list or log arguments, never both");
  FUZZ_CHECK(CommandLine.LogCount >= 0 && CommandLine.LogCount < argc, "the logs are arguments");
  FUZZ_CHECK(CommandLine.LogNames + CommandLine.LogCount == argv.data() + argc,
             "the logs are the last arguments");
  return 0;
}
