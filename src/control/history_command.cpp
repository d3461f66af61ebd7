#include "control/history_command.h"

#include <dirent.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/command_parse.h"
#include "control/replace_file.h"
#include "files/write_all.h"
#include "history/history.h"
#include "history_screen/history_screen.h"
#include "host/complaint.h"
#include "host/host.h"
#include "ledger/ledger.h"
#include "ledger/station_ledger.h"
#include "paths/paths.h"
#include "pc/machine.h"
#include "progress/progress.h"
#include "report/station_file.h"
#include "signals/ending_signal.h"
#include "terminal/host_choice.h"
#include "text/ascii_case.h"
#include "text/locale_text.h"
#include "video/video.h"

namespace {

constexpr const char* HistoryUsage =
    "usage: karvello history [--once] [--stations [--top N]] [--csv | --json | --text | --html "
    "FILE] [LEDGER]\n"
    "  --once       sum each repeated record line only once\n"
    "  --stations   who used the BBS, from the station file beside the ledger (.VXS):\n"
    "               --csv and --json give the stations alone, the bulletin and the page\n"
    "               add the top stations of each year, the history screen shows them\n"
    "               on S\n"
    "  --top N      the length of the top lists (default 10)\n"
    "  --csv        a row per call and month, as CSV\n"
    "  --json       the whole history as one JSON object\n"
    "  --text       the bulletin: plain ASCII of at most 79 columns\n"
    "  --html FILE  one HTML page with charts, replacing FILE whole ('-': standard output)\n"
    "  --help       show this text and exit\n"
    "LEDGER is a .VXR file; without it, the one *.VXR in the current directory.\n"
    "Without a format, on a terminal: the history screen (q quits).\n";

enum class HistoryFormat { Unset, Bulletin, Csv, Json, Html };

struct HistoryArguments {
  HistoryFormat Format = HistoryFormat::Unset;
  bool Once = false;
  bool Stations = false;
  std::size_t Top = 10;
  std::string Ledger;  // empty: find the one in the current directory
  std::string Page;    // the --html file; "-" for standard output
};

ParseOutcome UsageError(const std::string& problem) {
  return RefuseUsage(problem, "karvello history");
}

const option Options[] = {
    {"once", no_argument, nullptr, 'o'},
    {"stations", no_argument, nullptr, 's'},
    {"top", required_argument, nullptr, 'T'},
    {"csv", no_argument, nullptr, 'c'},
    {"json", no_argument, nullptr, 'j'},
    {"text", no_argument, nullptr, 't'},
    {"html", required_argument, nullptr, 'H'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The option getopt_long just refused. A long one is the word optind passed
// ("--bogus", or "--once=1", for which optopt holds the option's own letter);
// a short one is only in optopt: inside a group such as "-ox" optind still
// points at the group, so the word before it is some earlier word.
std::string RefusedOption(char** argv) {
  const char* word = argv[optind - 1];
  if (std::strncmp(word, "--", 2) == 0) {
    if (optopt == 0) return word;
    const char* value = std::strchr(word, '=');
    if (value != nullptr)
      for (const option* known = Options; known->name != nullptr; ++known)
        if (known->val == optopt &&
            std::strncmp(known->name, word + 2, static_cast<std::size_t>(value - word - 2)) == 0)
          return word;
  }
  return std::string("-") + static_cast<char>(optopt);
}

// Parses into arguments.
ParseOutcome ParseHistoryArguments(int argc, char** argv, HistoryArguments& arguments) {
  optind = 0;  // 0, not 1: glibc then also forgets where it was inside a word such as "-ox"
  opterr = 0;
  for (;;) {
    int longIndex = 0;
    int option = getopt_long(argc, argv, ":", Options, &longIndex);
    if (option == -1) break;
    HistoryFormat format = HistoryFormat::Unset;
    switch (option) {
      case 'o':
        arguments.Once = true;
        continue;
      case 's':
        arguments.Stations = true;
        continue;
      case 'T': {
        const std::string_view value = optarg;
        std::size_t top = 0;
        for (char c : value) {
          if (!IsDigit(c) || top > 1000000) return UsageError("history: --top needs a count");
          top = top * 10 + static_cast<std::size_t>(c - '0');
        }
        if (value.empty() || top == 0) return UsageError("history: --top needs a count");
        arguments.Top = top;
        continue;
      }
      case 'h':
        return AnswerOnStandardOutput(HistoryUsage);
      case 'c':
        format = HistoryFormat::Csv;
        break;
      case 'j':
        format = HistoryFormat::Json;
        break;
      case 't':
        format = HistoryFormat::Bulletin;
        break;
      case 'H':
        if (!arguments.Page.empty() && arguments.Page != optarg)
          return UsageError("history: one --html file at most");
        arguments.Page = optarg;
        if (arguments.Page.empty()) return UsageError("history: the page's name is empty");
        format = HistoryFormat::Html;
        break;
      case ':':
        return UsageError("history: " + std::string(argv[optind - 1]) + " needs a file name");
      default:
        return UsageError("history: unknown option " + RefusedOption(argv));
    }
    if (arguments.Format != HistoryFormat::Unset && arguments.Format != format)
      return UsageError("history: --csv, --json, --text and --html exclude each other");
    arguments.Format = format;
  }
  if (argc - optind > 1) return UsageError("history: one ledger at most");
  if (arguments.Top != 10 && !arguments.Stations)
    return UsageError("history: --top is for --stations");
  if (optind < argc) {
    arguments.Ledger = argv[optind];
    if (arguments.Ledger.empty()) return UsageError("history: the ledger's name is empty");
  }
  return GoOnWithCommand;
}

bool EndsInVxr(const char* name) {
  std::size_t length = std::strlen(name);
  return length > 4 && EqualsIgnoringAsciiCase(std::string_view(name + length - 4), ".vxr");
}

// The one *.VXR (any case) of the current directory; otherwise the status.
int FindLedger(std::string& ledger) {
  DIR* directory = opendir(".");
  if (directory == nullptr) {
    int error = errno;
    Complain(std::string(".: ") + std::strerror(error));
    return error;
  }
  std::vector<std::string> found;
  // Only a file, or a link to one, is a ledger: a folder named OLD.VXR is not.
  // A hidden file (.x.VXR, an editor's or a copy's) is not the ledger.
  while (dirent* entry = readdir(directory))
    if (entry->d_name[0] != '.' && EndsInVxr(entry->d_name) && NamesRegularFile(entry->d_name))
      found.push_back(entry->d_name);
  closedir(directory);
  std::sort(found.begin(), found.end());
  if (found.size() == 1) {
    ledger = found[0];
    return -1;
  }
  if (found.empty()) {
    Complain("history: no *.VXR ledger in the current directory; name one");
  } else {
    std::string names;
    for (const std::string& name : found) names += (names.empty() ? "" : ", ") + name;
    Complain("history: more than one ledger here (" + names + "); name one");
  }
  return 2;
}

// --once takes equal lines for one record written twice; but two increments
// of one log and month that --new runs appended may be equal, and are then
// summed once too few. A state file beside the ledger tells that such runs
// wrote to it.
void TellOfIncrements(const LedgerSummary& summary, const std::string& ledger) {
  if (!summary.Once || summary.Repeats == 0) return;
  const std::string state = ProgressFileNameFor(ledger);
  struct stat status;
  if (::stat(state.c_str(), &status) != 0) return;
  Complain(ledger + ": " + std::to_string(summary.Repeats) +
           " repeated record lines summed once, but --new runs wrote to it (" + state +
           "), whose equal increments are no repeats: without --once each is summed");
}

// The lines that could not be read, one line each, as the run reports its notices.
void ReportSkipped(const LedgerSummary& summary, const std::string& ledger) {
  for (const LedgerSkip& skip : summary.Skipped)
    Complain(ledger + ": line " + std::to_string(skip.Line) + ": " +
             std::string(skip.Reason.View()));
  if (summary.SkippedTotal > summary.Skipped.size())
    Complain(ledger + ": " + std::to_string(summary.SkippedTotal - summary.Skipped.size()) +
             " more lines skipped");
}

// The output leaves while it is made, a part (the head, a call, the end) at
// a time, in writes of about this size: it never waits whole in memory.
constexpr std::size_t OutputPiece = 64 * 1024;

// Returns 0, or the error number of the failed write; ENOMEM when a part
// could not get the memory it needs.
int WriteHistory(HistoryPartWriter writer, const LedgerSummary& summary, int fd) {
  std::string pending;
  try {
    pending.reserve(OutputPiece * 2);
    for (std::size_t part = 0; part < HistoryParts(summary); ++part) {
      writer(summary, part, pending);
      if (pending.size() < OutputPiece && part + 1 < HistoryParts(summary)) continue;
      if (int error = WriteAll(fd, pending); error != 0) return error;
      pending.clear();
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return 0;
}

// Memory that runs out ends the command with status 1, as it ends a run.
int StatusOf(int error) {
  return error == ENOMEM ? 1 : error;
}

int WriteToStandardOutput(HistoryPartWriter writer, const LedgerSummary& summary) {
  const int error = WriteHistory(writer, summary, STDOUT_FILENO);
  if (error != 0) Complain(std::string("standard output: ") + std::strerror(error));
  return StatusOf(error);
}

int WritePage(HistoryPartWriter writer, const LedgerSummary& summary, const std::string& page) {
  FileReplacement replacement;
  int error = StartReplacement(page, replacement);
  if (error == 0) {
    error = WriteHistory(writer, summary, replacement.Fd);
    error = FinishReplacement(replacement, error);
  }
  if (error != 0)
    Complain(!replacement.Problem.empty() ? replacement.Problem
                                          : page + ": " + std::strerror(error));
  return StatusOf(error);
}

// The stations shown beside the ledger's history, when --stations asks.
struct ShownStationsRecord {
  StationLedgerSummary Summary;
  std::size_t Top = 10;
};
ShownStationsRecord ShownStations;

// The bulletin with the top stations after it, the page with their section
// before its end.
void AppendBulletinWithStationsPart(const LedgerSummary& summary, std::size_t part,
                                    std::string& out) {
  AppendHistoryBulletinPart(summary, part, out);
  if (part + 1 == HistoryParts(summary))
    AppendStationsBulletin(ShownStations.Summary, ShownStations.Top, out);
}
void AppendPageWithStationsPart(const LedgerSummary& summary, std::size_t part, std::string& out) {
  if (part + 1 == HistoryParts(summary))
    AppendStationsHtml(ShownStations.Summary, ShownStations.Top, out);
  AppendHistoryHtmlPart(summary, part, out);
}

void ReportSkippedStations(const StationLedgerSummary& summary) {
  const std::string name(summary.Name.View());
  for (const LedgerSkip& skip : summary.Skipped)
    Complain(name + ": line " + std::to_string(skip.Line) + ": " + std::string(skip.Reason.View()));
  if (summary.SkippedTotal > summary.Skipped.size())
    Complain(name + ": " + std::to_string(summary.SkippedTotal - summary.Skipped.size()) +
             " more lines skipped");
}

// A whole output made at once (the stations' CSV and JSON) to standard output.
int WriteWholeToStandardOutput(const std::string& text) {
  const int error = WriteAll(STDOUT_FILENO, text);
  if (error != 0) Complain(std::string("standard output: ") + std::strerror(error));
  return StatusOf(error);
}

// The history screen on the terminal, as the run's screen is set up; false
// when the terminal cannot show it (the bulletin is written instead).
bool ShowHistoryScreen(const LedgerSummary& summary,
                       const StationLedgerSummary* stations = nullptr) {
  PowerOnVga();
  StartHost();
  if (!HostPresents()) return false;
  ConsoleStart();
  DetectVideo();
  RunHistoryScreen(summary, stations);
  // The skipped lines follow on the shell's screen, once the terminal is back.
  StopHost();
  return true;
}

}  // namespace

int RunHistoryCommand(int argc, char** argv) {
  HistoryArguments arguments;
  if (const ParseOutcome parsed = ParseHistoryArguments(argc, argv, arguments); !parsed.GoOn)
    return parsed.Status;
  if (arguments.Ledger.empty())
    if (int status = FindLedger(arguments.Ledger); status >= 0) return status;

  if (arguments.Format == HistoryFormat::Html && arguments.Page != "-" &&
      NamesOneFile(arguments.Page, arguments.Ledger)) {
    Complain(arguments.Page + ": is the ledger itself; the page would replace it");
    return 2;
  }

  LedgerSummary summary;
  int error = 0;
  try {
    error = SummariseLedger(arguments.Ledger, arguments.Once, summary);
  } catch (const std::bad_alloc&) {
    // The summary grows with the calls and months of the ledger.
    error = ENOMEM;
  }
  if (error != 0) {
    Complain(arguments.Ledger + ": " + std::strerror(error));
    return StatusOf(error);
  }

  TellOfIncrements(summary, arguments.Ledger);
  if (arguments.Stations) {
    const FixedText<80> stationFile = StationFileNameFor(arguments.Ledger);
    if (stationFile.Length != arguments.Ledger.size()) {
      Complain(arguments.Ledger + ": too long a name for its station file");
      return 2;
    }
    ShownStations.Top = arguments.Top;
    try {
      error = SummariseStationLedger(stationFile.View(), ShownStations.Summary);
    } catch (const std::bad_alloc&) {
      error = ENOMEM;
    }
    if (error != 0) {
      Complain(std::string(stationFile.View()) + ": " + std::strerror(error));
      return StatusOf(error);
    }
    ReportSkippedStations(ShownStations.Summary);
    std::string text;
    if (arguments.Format == HistoryFormat::Json) {
      AppendStationsJson(ShownStations.Summary, text);
      return WriteWholeToStandardOutput(text);
    }
    if (arguments.Format == HistoryFormat::Csv) {
      AppendStationsCsv(ShownStations.Summary, text);
      return WriteWholeToStandardOutput(text);
    }
  }
  // The page, the screen and the bulletin show the stations beside the months.
  const StationLedgerSummary* stations = arguments.Stations ? &ShownStations.Summary : nullptr;
  const HistoryPartWriter page = stations ? AppendPageWithStationsPart : AppendHistoryHtmlPart;
  const HistoryPartWriter bulletin =
      stations ? AppendBulletinWithStationsPart : AppendHistoryBulletinPart;
  switch (arguments.Format) {
    case HistoryFormat::Json:
      return WriteToStandardOutput(AppendHistoryJsonPart, summary);
    case HistoryFormat::Csv:
      ReportSkipped(summary, arguments.Ledger);
      if (summary.Repeats)
        Complain(arguments.Ledger + ": " + std::to_string(summary.Repeats) +
                 (summary.Once ? " repeated record lines, summed once"
                               : " repeated record lines, each summed"));
      return WriteToStandardOutput(AppendHistoryCsvPart, summary);
    case HistoryFormat::Html:
      ReportSkipped(summary, arguments.Ledger);
      if (arguments.Page == "-") return WriteToStandardOutput(page, summary);
      return WritePage(page, summary, arguments.Page);
    case HistoryFormat::Unset:
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && ShowHistoryScreen(summary, stations)) {
        // The screen gives up its key wait once an ending signal came.
        if (EndingSignal != 0) return 128 + EndingSignal;
        ReportSkipped(summary, arguments.Ledger);
        return 0;
      }
      [[fallthrough]];
    case HistoryFormat::Bulletin:
      ReportSkipped(summary, arguments.Ledger);
      return WriteToStandardOutput(bulletin, summary);
  }
  return 0;
}
