// The real karvello binary under stress: started as a child process with
// limits, signals and mount namespaces of its own, or in a real terminal in
// tmux; its report read back and checked record by record.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_pane.h"

// ---- Child processes -------------------------------------------------------

struct LaunchOptions {
  std::string Dir;                    // working directory
  std::string Input;                  // all of standard input
  std::vector<std::string> Command;   // program and arguments; karvello when empty
  long long FileSizeLimit = -1;       // RLIMIT_FSIZE in bytes; -1 leaves it
  bool IgnoreFileSizeSignal = false;  // SIGXFSZ ignored, so a write past the limit fails with EFBIG
  bool ReadOnlyDir =
      false;  // Dir bound read-only onto itself in a mount namespace of the child's own
};

// karvello in dir with the input, and nothing else changed.
inline LaunchOptions InDir(const std::string& dir, const std::string& input) {
  LaunchOptions options;
  options.Dir = dir;
  options.Input = input;
  return options;
}

struct Launched {
  pid_t Pid = -1;
  std::string Outputs;  // directory of the child's standard input, output and error
};

struct Finished {
  bool Exited = false;  // ended by exit (else by a signal)
  int Status = -1;      // exit status
  int Signal = 0;       // the signal that ended it
  bool TimedOut = false;
  std::string Stdout;
  std::string Stderr;
  // What a shell's $? shows: the status, or 128 + the signal.
  int ShellStatus() const { return Exited ? Status : 128 + Signal; }
};

// Status 125: the child could not set itself up (namespace, mount, exec).
constexpr int SetupFailedStatus = 125;

Launched Launch(const LaunchOptions& options);
// Waits for the child; one that runs past the timeout is killed and marked.
Finished Finish(Launched& child, int timeoutMs = 30000);
Finished RunPlain(const LaunchOptions& options, int timeoutMs = 30000);

// The dialogue's answers as plain mode reads them: the year only for types 2 and 5.
std::string Answers(const std::string& call, const std::string& type, const std::string& list,
                    const std::string& year = "");

// Whether this machine lets a child bind a directory read-only in a mount
// namespace of its own (root, or user namespaces, and a kernel that allows it).
bool ReadOnlyBindWorks();

// ---- Logs ------------------------------------------------------------------

// The month of the n-th record (from 0) of a log whose months go round from 01.
std::string MonthOfRecord(std::size_t n);
// A W0RLI message line of the month (01 to 12) of 1991, an incoming bulletin.
std::string W0rliLine(int month, int day = 1);
// count lines, the month changing every `every` lines: every change closes a record.
std::string ChurningLog(int count, int every = 1);

// ---- The report ------------------------------------------------------------

// The report's bytes cut into lines at CR LF; Whole is false when bytes
// follow the last CR LF (a record cut off in the middle).
struct ReportLines {
  std::vector<std::string> Lines;
  bool Whole = true;
};
ReportLines SplitReport(const std::string& bytes);

// The fields of one CSV line: quotes around a field are taken off, a doubled
// quote inside is one quote, blanks before a field are skipped (the header
// has them).
std::vector<std::string> CsvFields(std::string_view line);

// Every line after the header one record of 23 fields, the report ending
// with a line end, the header exactly once and first. Adds a gtest failure
// for what is wrong; returns the records' fields.
std::vector<std::vector<std::string>> ExpectWholeRecords(const std::string& bytes);

// ---- The terminal ----------------------------------------------------------

// karvello in a tmux pane at 80 x 25, run from Work (a folder "work/" in the
// pane's directory) by a script that runs `preamble` (shell lines) first and
// karvello as `prefix karvello` (prefix: a command such as prlimit), and that
// afterwards leaves in the pane's directory "status" (the exit status) and
// "modes" ("same" when stty finds the terminal's modes as before the run),
// and prints AFTER on the terminal. wrapper: a command the whole script runs
// under, such as "unshare -m". True once the first question is on the screen.
struct TerminalRun {
  TmuxPane Pane;
  std::string Work;          // karvello's working directory, ending in '/'
  std::string InitialTitle;  // the pane's title as karvello started
};
bool StartTerminalRun(TerminalRun& run, const std::string& preamble = "",
                      const std::string& prefix = "", const std::string& wrapper = "");
// Answers the dialogue with send-keys, each question awaited on the screen.
bool AnswerOnTerminal(TerminalRun& run, const std::string& call, const std::string& type,
                      const std::string& list, const std::string& year = "");
// The exit status once the script has written it; -1 on timeout.
int WaitForTerminalExit(TerminalRun& run, int timeoutMs = 20000);
// The terminal as the shell had it: modes, cursor shown, normal screen,
// keypad modes off, the pane's title untouched, and text after the run in the
// terminal's default colours.
void ExpectTerminalSane(TerminalRun& run);
bool ScreenHolds(const TerminalRun& run, const std::u32string& text);
// The pid of the karvello that the pane's shell runs; -1 when there is none.
pid_t KarvelloPid(const TerminalRun& run);

// Polls until the file holds at least `bytes` bytes.
bool WaitForFileSize(const std::string& path, long long bytes, int timeoutMs = 10000);
