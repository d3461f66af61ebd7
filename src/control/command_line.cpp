// The command line through getopt_long: answers as options, log files as
// arguments. Usage errors and the answers to --help and --version end here,
// before the machine is powered on.
#include "control/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "host/complaint.h"
#include "host/host.h"
#include "text/ascii_case.h"
#include "text/locale_text.h"

CommandLineRecord CommandLine;

namespace {

constexpr std::string_view Usage =
    "usage: karvello [-n] [-c CALL] [-t TYPE] [-y YEAR] [-l LIST | LOG...]\n"
    "       karvello history [--once] [--csv | --json | --text | --html FILE] [LEDGER]\n"
    "       karvello --help | --version\n"
    "Counts the traffic of packet-radio BBS logs month by month and appends one\n"
    "CSV record per month and log file to <CALL>.VXR in the current directory.\n"
    "Each answer not given as an option is asked.\n"
    "\n"
    "  -c, --call CALL   the BBS call (its first 10 characters)\n"
    "  -t, --type TYPE   the log type: 1 or w0rli, 2 or auto, 3 or mbl313, 5 or mbl512,\n"
    "                    6 or fbb\n"
    "  -y, --year YEAR   the year of AUTO, MBL512 and FBB logs (its first 4 characters)\n"
    "  -l, --list LIST   a file naming one log file per line\n"
    "  -n, --new         count only the whole lines that each log gained since the\n"
    "                    last --new run (the state is kept in <CALL>.VXP)\n"
    "  LOG...            log files, read in this order, instead of a list\n"
    "      --help        show this text and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "A name that does not exist as written is looked up as DOS would: '\\' as '/',\n"
    "a drive such as C:\\ as the current directory, and letters in any case.\n"
    "'karvello history --help' tells how to read the report back.\n";

// Values above any character, so that an option given a value it does not
// take is told apart from an unknown short option.
constexpr int HelpOption = 256;
constexpr int VersionOption = 257;

constexpr option LongOptions[] = {{"call", required_argument, nullptr, 'c'},
                                  {"type", required_argument, nullptr, 't'},
                                  {"year", required_argument, nullptr, 'y'},
                                  {"list", required_argument, nullptr, 'l'},
                                  {"new", no_argument, nullptr, 'n'},
                                  {"help", no_argument, nullptr, HelpOption},
                                  {"version", no_argument, nullptr, VersionOption},
                                  {nullptr, 0, nullptr, 0}};

// Leading ':' has a missing value reported as ':'; leading '+' would stop at
// the first log name, so options may follow the logs as in other GNU tools.
constexpr const char* ShortOptions = ":c:t:y:l:n";

bool Refuse(const std::string& what, int& status) {
  Complain(what);
  std::fwrite(Usage.data(), 1, Usage.size(), stderr);
  status = 2;
  return false;
}

// Standard output is checked at the write and at the close, so that a full
// disk or a closed pipe is an error and not a silent success.
bool Answer(std::string_view text, int& status) {
  int error = WriteStandardOutput(text);
  if (std::fclose(stdout) != 0 && error == 0) error = errno;
  status = 0;
  if (error == 0) return false;
  ComplainOfWriteError(error);
  status = 1;
  return false;
}

// The call and the year go into every record of the report, one line each.
bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool RefuseLineBreak(const char* option, int& status) {
  return Refuse(
      std::string(option) + ": '" + optarg + "' holds a line break, which no report line can",
      status);
}

}  // namespace

std::int16_t LogTypeChoiceFor(const char* value) {
  struct LogTypeName {
    std::string_view Number;
    std::string_view Keyword;
    std::int16_t Choice;
  };
  constexpr LogTypeName Types[] = {
      {"1", "W0RLI", 1}, {"2", "AUTO", 2}, {"3", "MBL313", 3}, {"5", "MBL512", 5}, {"6", "FBB", 6}};
  const std::string_view text = value;
  for (const LogTypeName& type : Types) {
    if (text == type.Number || EqualsIgnoringAsciiCase(text, type.Keyword)) return type.Choice;
  }
  return 0;
}

bool ReadCommandLine(int argc, char** argv, int& status) {
  CommandLine = CommandLineRecord{};
  status = 0;
  opterr = 0;  // the messages below name the argument in the program's own words
  optind = 0;  // 0, not 1: glibc then also forgets where it was inside a word such as "-ox"
  int option;
  while ((option = getopt_long(argc, argv, ShortOptions, LongOptions, nullptr)) != -1) {
    switch (option) {
      case 'c':
        if (HoldsLineBreak(optarg)) return RefuseLineBreak("--call", status);
        // The call names the report: an empty one would make the hidden ".VXR".
        if (*optarg == '\0') return Refuse("--call: the call is empty", status);
        CommandLine.Call = optarg;
        break;
      case 't':
        CommandLine.TypeChoice = LogTypeChoiceFor(optarg);
        if (CommandLine.TypeChoice == 0) {
          return Refuse(std::string("--type: '") + optarg +
                            "' is not a log type (1, 2, 3, 5, 6, w0rli, auto, mbl313, mbl512, fbb)",
                        status);
        }
        break;
      case 'y':
        if (HoldsLineBreak(optarg)) return RefuseLineBreak("--year", status);
        CommandLine.Year = optarg;
        break;
      case 'l':
        CommandLine.List = optarg;
        break;
      case 'n':
        CommandLine.CountNew = true;
        break;
      case HelpOption:
        return Answer(Usage, status);
      case VersionOption:
        return Answer("karvello " KARVELLO_VERSION "\n", status);
      case ':':
        return Refuse(std::string("option '") + argv[optind - 1] + "' needs a value", status);
      default:
        if (optopt == HelpOption || optopt == VersionOption) {
          return Refuse(std::string("option '") + argv[optind - 1] + "' takes no value", status);
        }
        if (optopt != 0) {
          return Refuse(std::string("unknown option '-") + static_cast<char>(optopt) + "'", status);
        }
        return Refuse(std::string("unknown option '") + argv[optind - 1] + "'", status);
    }
  }
  CommandLine.LogNames = argv + optind;
  CommandLine.LogCount = argc - optind;
  if (CommandLine.List != nullptr && CommandLine.LogCount > 0) {
    return Refuse(std::string("--list and log file arguments exclude each other (first log '") +
                      CommandLine.LogNames[0] + "')",
                  status);
  }
  return true;
}
