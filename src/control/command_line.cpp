// The command line through getopt_long: answers as options, log files as
// arguments. Usage errors and the answers to --help and --version end here,
// before the machine is powered on.
#include "control/command_line.h"

#include <getopt.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/log_formats.h"
#include "control/file_exists.h"
#include "control/history_command.h"
#include "control/typed_year.h"
#include "files/dos_names.h"
#include "host/complaint.h"
#include "text/ascii_case.h"

CommandLineRecord CommandLine;

namespace {

constexpr std::string_view UsageHead =
    "usage: karvello [-n | -f] [-v | -q] [-c CALL] [-t TYPE] [-y YEAR] [-l LIST | LOG...]\n"
    "       karvello history [--once] [--csv | --json | --text | --html FILE] [LEDGER]\n"
    "       karvello -h | --help | --version\n"
    "Counts the traffic of packet-radio BBS logs month by month and appends one\n"
    "CSV record per month and log file to <CALL>.VXR in the current directory.\n"
    "Each answer not given as an option is asked.\n"
    "\n"
    "  -c, --call CALL   the BBS call (its first 10 characters)\n";

constexpr std::string_view UsageTail =
    "  -l, --list LIST   a file naming one log file per line\n"
    "  -n, --new         count only the whole lines that each log gained since the\n"
    "                    last --new run (the state is kept in <CALL>.VXP)\n"
    "  -f, --follow      then read the last log on as it grows, until Q, Esc or a\n"
    "                    signal stops it (implies --new)\n"
    "  LOG...            log files, read in this order, instead of a list\n"
    "  -v, --verbose     end a plain run with a line of what it read and wrote\n"
    "  -q, --quiet       tell nothing but failures\n"
    "  -h, --help        show this text and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "A name that does not exist as written is looked up as DOS would: '\\' as '/',\n"
    "a drive such as C:\\ as the current directory, and letters in any case.\n"
    "'karvello history --help' tells how to read the report back.\n";

// The column where an option's words start, and the width they keep to (the
// widest of the fixed lines).
constexpr std::size_t OptionTextColumn = 20;
constexpr std::size_t UsageWidth = 82;

// The words after the option's name, wrapped at the usage's width; a word
// may hold spaces where no line may break.
std::string OptionLine(std::string_view option, const std::vector<std::string>& words) {
  std::string text = "  " + std::string(option);
  text.resize(OptionTextColumn, ' ');
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0 && text.size() - lineStart + 1 + words[i].size() > UsageWidth) {
      text += '\n';
      lineStart = text.size();
      text.append(OptionTextColumn, ' ');
    } else if (i > 0) {
      text += ' ';
    }
    text += words[i];
  }
  return text + '\n';
}

// "A, B and C".
std::string NamesInProse(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// "1 or w0rli, 2 or auto, ..." as words.
std::vector<std::string> TypeWords() {
  std::vector<std::string> words = {"the", "log", "type:"};
  for (const LogFormat& format : LogFormats) {
    const bool last = &format == std::end(LogFormats) - 1;
    words.push_back(std::to_string(format.MenuNumber) + " or " + std::string(format.Keyword) +
                    (last ? "" : ","));
  }
  return words;
}

std::vector<std::string> YearWords() {
  std::vector<std::string_view> asking, fourDigits;
  for (const LogFormat& format : LogFormats) {
    if (AsksYear(format)) asking.push_back(format.Name);
    if (AsksYear(format) && format.FourDigitYear) fourDigits.push_back(format.Name);
  }
  return {"the",    "year",
          "of",     NamesInProse(asking),
          "logs:",  "four",
          "digits", "(two",
          "for",    "19YY,",
          "but",    "not",
          "for",    NamesInProse(fourDigits) + ")"};
}

// Whether the year fits the logs of any format, before the type is known.
bool YearFitsSomeFormat(std::string_view year) {
  for (const LogFormat& format : LogFormats)
    if (YearFitsFormat(year, format)) return true;
  return false;
}

// Whether the command line gives every answer but the year.
bool AllButTheYearGiven() {
  return CommandLine.Call != nullptr && CommandLine.TypeChoice != 0 &&
         (CommandLine.List != nullptr || CommandLine.LogCount > 0);
}

// The numbers, then the keywords: "1, 2, 3, 5, 6, w0rli, ...".
std::string TypeValues() {
  std::string text;
  for (const LogFormat& format : LogFormats) text += std::to_string(format.MenuNumber) + ", ";
  for (const LogFormat& format : LogFormats) text += std::string(format.Keyword) + ", ";
  return text.substr(0, text.size() - 2);
}

// Values above any character, so that an option given a value it does not
// take is told apart from an unknown short option.
constexpr int HelpOption = 256;
constexpr int VersionOption = 257;

constexpr option LongOptions[] = {{"call", required_argument, nullptr, 'c'},
                                  {"type", required_argument, nullptr, 't'},
                                  {"year", required_argument, nullptr, 'y'},
                                  {"list", required_argument, nullptr, 'l'},
                                  {"new", no_argument, nullptr, 'n'},
                                  {"follow", no_argument, nullptr, 'f'},
                                  {"verbose", no_argument, nullptr, 'v'},
                                  {"quiet", no_argument, nullptr, 'q'},
                                  {"help", no_argument, nullptr, HelpOption},
                                  {"version", no_argument, nullptr, VersionOption},
                                  {nullptr, 0, nullptr, 0}};

// Leading ':' has a missing value reported as ':'; leading '+' would stop at
// the first log name, so options may follow the logs as in other GNU tools.
constexpr const char* ShortOptions = ":c:t:y:l:nfvqh";

ParseOutcome Refuse(const std::string& what) {
  return RefuseUsage(what, "karvello");
}

// The call and the year go into every record of the report, one line each.
bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Whether a and b differ by at most one letter put in, left out, changed, or
// swapped with its neighbour (histroy for history), in any case.
bool WithinOneEdit(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t same = 0;
  while (same < a.size() && AsciiUpper(a[same]) == AsciiUpper(b[same])) ++same;
  const auto equal = [](std::string_view x, std::string_view y) {
    return EqualsIgnoringAsciiCase(x, y);
  };
  if (a.size() < b.size()) return equal(a.substr(same), b.substr(same + 1));
  if (same == a.size()) return true;
  if (equal(a.substr(same + 1), b.substr(same + 1))) return true;
  return same + 1 < a.size() && AsciiUpper(a[same]) == AsciiUpper(b[same + 1]) &&
         AsciiUpper(a[same + 1]) == AsciiUpper(b[same]) &&
         equal(a.substr(same + 2), b.substr(same + 2));
}

// What a word may have been meant as: a command or a long option that it
// is one edit from, or begins (hist for history). Words of fewer than three
// letters are taken for names. Empty for none.
std::string MeantCommand(std::string_view word) {
  constexpr std::size_t Shortest = 3;
  if (word.size() < Shortest) return "";
  const auto near = [word](std::string_view candidate) {
    return WithinOneEdit(word, candidate) ||
           (word.size() < candidate.size() &&
            EqualsIgnoringAsciiCase(word, candidate.substr(0, word.size())));
  };
  if (near(HistoryCommandName)) return "karvello " + std::string(HistoryCommandName);
  for (const option& known : LongOptions)
    if (known.name != nullptr && near(known.name)) return "karvello --" + std::string(known.name);
  return "";
}

// A first argument that names no file but looks like a command or an option
// mistyped is a usage error, not a missing log.
ParseOutcome RefuseMistypedCommand(const char* first) {
  if (first == nullptr || *first == '-') return GoOnWithCommand;
  std::string path;
  LocateDosName(first, path);
  if (!NamesNoFile(FileOpenError(path))) return GoOnWithCommand;
  const std::string meant = MeantCommand(first);
  if (meant.empty()) return GoOnWithCommand;
  Complain(std::string("'") + first + "' is not a log file; did you mean '" + meant + "'?");
  return {false, 2};
}

ParseOutcome RefuseLineBreak(const char* option) {
  return Refuse(std::string(option) + ": '" + optarg +
                "' holds a line break, which no report line can");
}

}  // namespace

std::string GivenYearProblem(const LogFormat& format) {
  const std::string_view year = CommandLine.Year != nullptr ? CommandLine.Year : "";
  if (YearFitsFormat(year, format)) return "";
  const std::string given = "--year: '" + std::string(year) + "'";
  if (format.FourDigitYear && YearFitsSomeFormat(year))
    return given + " is not a year of four digits, which " + std::string(format.Name) +
           " logs need";
  return given + " is not a year of two or four digits";
}

std::string UsageText() {
  return std::string(UsageHead) + OptionLine("-t, --type TYPE", TypeWords()) +
         OptionLine("-y, --year YEAR", YearWords()) + std::string(UsageTail);
}

ParseOutcome ReadCommandLine(int argc, char** argv) {
  CommandLine = CommandLineRecord{};
  // getopt_long moves the arguments about; the first is looked at as given.
  const char* const first = argc > 1 ? argv[1] : nullptr;
  opterr = 0;  // the messages below name the argument in the program's own words
  optind = 0;  // 0, not 1: glibc then also forgets where it was inside a word such as "-ox"
  int option;
  while ((option = getopt_long(argc, argv, ShortOptions, LongOptions, nullptr)) != -1) {
    switch (option) {
      case 'c':
        if (HoldsLineBreak(optarg)) return RefuseLineBreak("--call");
        // The call names the report: an empty one would make the hidden ".VXR".
        if (*optarg == '\0') return Refuse("--call: the call is empty");
        CommandLine.Call = optarg;
        break;
      case 't':
        if (const LogFormat* format = LogFormatForOption(optarg); format != nullptr) {
          CommandLine.TypeChoice = format->MenuNumber;
        } else {
          return Refuse(std::string("--type: '") + optarg + "' is not a log type (" + TypeValues() +
                        ")");
        }
        break;
      case 'y':
        if (HoldsLineBreak(optarg)) return RefuseLineBreak("--year");
        CommandLine.Year = optarg;
        break;
      case 'l':
        CommandLine.List = optarg;
        break;
      case 'n':
        CommandLine.CountNew = true;
        break;
      case 'f':
        CommandLine.Follow = true;
        CommandLine.CountNew = true;
        break;
      case 'v':
      case 'q': {
        const Verbosity told = option == 'v' ? Verbosity::Verbose : Verbosity::Quiet;
        if (CommandLine.Told != Verbosity::Normal && CommandLine.Told != told)
          return Refuse("--verbose and --quiet exclude each other");
        CommandLine.Told = told;
        break;
      }
      case 'h':
      case HelpOption:
        return AnswerOnStandardOutput(UsageText());
      case VersionOption:
        return AnswerOnStandardOutput("karvello " KARVELLO_VERSION "\n");
      case ':':
        return Refuse(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        if (optopt == HelpOption || optopt == VersionOption) {
          return Refuse(std::string("option '") + argv[optind - 1] + "' takes no value");
        }
        if (optopt != 0) {
          return Refuse(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        }
        return Refuse(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  CommandLine.LogNames = argv + optind;
  CommandLine.LogCount = argc - optind;
  if (const ParseOutcome mistyped = RefuseMistypedCommand(first); !mistyped.GoOn) return mistyped;
  if (CommandLine.List != nullptr && CommandLine.LogCount > 0) {
    return Refuse(std::string("--list and log file arguments exclude each other (first log '") +
                  CommandLine.LogNames[0] + "')");
  }
  // The year is checked once the type is known; the dialogue checks it
  // against a type it asks.
  const LogFormat* type = LogFormatOfMenuNumber(CommandLine.TypeChoice);
  if (CommandLine.Year != nullptr) {
    if (type != nullptr && !GivenYearProblem(*type).empty()) return Refuse(GivenYearProblem(*type));
    if (!YearFitsSomeFormat(CommandLine.Year)) {
      return Refuse(std::string("--year: '") + CommandLine.Year +
                    "' is not a year of two or four digits");
    }
  } else if (AllButTheYearGiven() && TypedYearNeeded(*type)) {
    // A run with every other answer given is a script's: it is told what is
    // missing rather than asked.
    return Refuse("the year is needed for " + std::string(type->Name) + " logs: give -y YEAR");
  }
  return GoOnWithCommand;
}
