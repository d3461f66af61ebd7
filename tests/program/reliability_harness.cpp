/*
 * Drives the program under test in two ways and checks what it leaves behind. As a child process,
 * Launch prepares files for the three standard streams and forks, and Finish reaps the child and
 * reads those files back. On a terminal, StartTerminalRun runs a generated shell script in a tmux
 * pane, AnswerOnTerminal types the answers, and the script's status and modes files tell
 * WaitForTerminalExit and ExpectTerminalSane how the run ended, so they are used in that order.
 * Other functions build log input and take the report apart.
 */
#include "program/reliability_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// Outputs of every child, removed when the test program ends.
struct OutputDirs {
  std::vector<std::string> Dirs;
  ~OutputDirs() {
    for (const std::string& dir : Dirs) {
      // The error_code overload reports a failed removal without throwing; an exception leaving a
      // destructor would end the program.
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
} Outputs;

std::string MakeOutputDir() {
  char pattern[] = "/tmp/karvello-child-XXXXXX";
  // The fallback is not recorded in Outputs, so the clean-up does not try to remove /tmp itself.
  if (mkdtemp(pattern) == nullptr) return "/tmp";
  Outputs.Dirs.emplace_back(pattern);
  return pattern;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void BecomeChild(const LaunchOptions& options, const char* input, const char* output,
                              const char* error, char* const* argv) {
  int in = open(input, O_RDONLY);
  int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(error, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit, not exit: static destructors must not run in the forked copy, where ~OutputDirs would
  // delete directories the parent still reads.
  if (in < 0 || out < 0 || err < 0) _exit(SetupFailedStatus);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  setpgid(0, 0);  // its own group: a signal for it reaches nothing else
  if (options.ReadOnlyDir) {
    const char* dir = options.Dir.c_str();
    if (unshare(CLONE_NEWNS) != 0) _exit(SetupFailedStatus);
    // A new namespace starts with the propagation of the old one; without private mounts the bind
    // below could spread back to the parent's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(SetupFailedStatus);
    if (mount(dir, dir, nullptr, MS_BIND, nullptr) != 0) _exit(SetupFailedStatus);
    // The kernel ignores MS_RDONLY on the first bind, so read-only takes a second, remounting
    // call.
    if (mount(nullptr, dir, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(SetupFailedStatus);
  }
  // Must follow the mounts: a working directory entered earlier would still refer to the writable
  // directory underneath the bind.
  if (chdir(options.Dir.c_str()) != 0) _exit(SetupFailedStatus);
  // 0 is a real limit, only a negative value leaves it alone. The limit also covers stdout and
  // stderr, which are regular files here.
  if (options.FileSizeLimit >= 0) {
    rlimit limit{static_cast<rlim_t>(options.FileSizeLimit),
                 static_cast<rlim_t>(options.FileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(SetupFailedStatus);
  }
  // An ignored signal stays ignored across exec, whereas a handler would be reset.
  if (options.IgnoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
  execv(argv[0], argv);
  _exit(SetupFailedStatus);
}

// Makes one shell word: inside single quotes only the quote itself is special, so it closes the
// string, adds an escaped quote and reopens. it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

Launched Launch(const LaunchOptions& options) {
  Launched child;
  child.Outputs = MakeOutputDir();
  const std::string input = child.Outputs + "/stdin";
  const std::string output = child.Outputs + "/stdout";
  const std::string error = child.Outputs + "/stderr";
  // The whole input is on disk before the fork, so the parent never has to feed a pipe while it
  // waits.
  WriteBytes(input, options.Input);
  std::vector<std::string> command = options.Command;
  if (command.empty()) command.push_back(KARVELLO_BINARY);
  std::vector<char*> argv;
  // argv points into the strings of command, so command must not change from here until the fork.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A failed fork leaves Pid at -1, which Finish answers with a default result.
  child.Pid = fork();
  if (child.Pid == 0)
    BecomeChild(options, input.c_str(), output.c_str(), error.c_str(), argv.data());
  return child;
}

Finished Finish(Launched& child, int timeoutMs) {
  Finished result;
  if (child.Pid <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int raw = 0;
  for (;;) {
    // WNOHANG returns at once while the child runs, which lets the loop watch the deadline between
    // naps of 2 ms.
    pid_t done = waitpid(child.Pid, &raw, WNOHANG);
    if (done == child.Pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.Pid, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie remains and raw holds its final
      // state for the macros below.
      waitpid(child.Pid, &raw, 0);
      result.TimedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The pid is free for reuse once reaped. Clearing it makes a second Finish return a default
  // result instead of waiting for, or killing, a stranger.
  child.Pid = -1;
  result.Exited = WIFEXITED(raw);
  result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.Signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  result.Stdout = ReadBytes(child.Outputs + "/stdout");
  result.Stderr = ReadBytes(child.Outputs + "/stderr");
  return result;
}

Finished RunPlain(const LaunchOptions& options, int timeoutMs) {
  Launched child = Launch(options);
  return Finish(child, timeoutMs);
}

std::string Answers(const std::string& call, const std::string& type, const std::string& list,
                    const std::string& year) {
  std::string answers = call + "\n" + type + "\n";
  if (type == "2" || type == "5") answers += year + "\n";
  return answers + list + "\n";
}

bool ReadOnlyBindWorks() {
  // Probed once per test program; later calls return the stored answer.
  static const bool works = [] {
    TempDir dir;
    LaunchOptions options;
    options.Dir = dir.Path;
    options.ReadOnlyDir = true;
    // The ! turns a refused touch into status 0. A failed setup gives 125 and so counts as not
    // working.
    options.Command = {"/bin/sh", "-c", "! touch probe 2>/dev/null"};
    Finished probe = RunPlain(options, 10000);
    return probe.Exited && probe.Status == 0 && !PathExists(dir.File("probe"));
  }();
  return works;
}

std::string MonthOfRecord(std::size_t n) {
  // Record 11 gives month 12, and record 12 wraps round to 01.
  const std::size_t month = n % 12 + 1;
  return std::string(1, static_cast<char>('0' + month / 10)) + static_cast<char>('0' + month % 10);
}

std::string W0rliLine(int month, int day) {
  char line[64];
  std::snprintf(line, sizeof line, "M91%02d%02d0802SA WB0TAX ALL@USA #1201\r\n", month, day);
  return line;
}

std::string ChurningLog(int count, int every) {
  std::string log;
  // A line is 36 bytes, so 40 for each avoids regrowing the string.
  log.reserve(static_cast<std::size_t>(count) * 40);
  for (int i = 0; i < count; ++i) log += W0rliLine(i / every % 12 + 1);
  return log;
}

// "a\r\nb" gives the lines a and b with Whole false; "a\r\n" gives just a, with no empty line
// after it. Empty input has no lines and counts as whole.
ReportLines SplitReport(const std::string& bytes) {
  ReportLines report;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      report.Lines.push_back(bytes.substr(at));
      report.Whole = false;
      break;
    }
    report.Lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return report;
}

std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      while (at < line.size()) {
        // The doubled quote has to be tested first, or its first half would be taken for the
        // closing quote. "b""c" yields b"c.
        if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          at += 2;
        } else if (line[at] == '"') {
          ++at;
          break;
        } else {
          field += line[at++];
        }
      }
    }
    while (at < line.size() && line[at] != ',') field += line[at++];
    fields.push_back(field);
    // The end is tested before the comma is skipped, so "a," yields two fields, the second empty,
    // and an empty line yields one empty field.
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  return fields;
}

std::vector<std::vector<std::string>> ExpectWholeRecords(const std::string& bytes) {
  std::vector<std::vector<std::string>> records;
  ReportLines report = SplitReport(bytes);
  EXPECT_TRUE(report.Whole) << "the report ends inside a record: \""
                            << (report.Lines.empty() ? "" : report.Lines.back()) << "\"";
  if (report.Lines.empty()) {
    ADD_FAILURE() << "the report is empty";
    return records;
  }
  EXPECT_EQ(report.Lines[0].rfind("\"BBS_Call\",\"LOG FILE\"", 0), 0u) << "the header comes first";
  for (std::size_t i = 1; i < report.Lines.size(); ++i) {
    const std::string& line = report.Lines[i];
    // The cut-off tail was already reported through Whole; it is neither checked nor returned as a
    // record.
    if (!report.Whole && i + 1 == report.Lines.size()) break;
    EXPECT_NE(line.rfind("\"BBS_Call\"", 0), 0u) << "a second header at line " << i + 1;
    std::vector<std::string> fields = CsvFields(line);
    EXPECT_EQ(fields.size(), 23u) << "line " << i + 1 << ": " << line;
    records.push_back(std::move(fields));
  }
  return records;
}

// ---- The terminal ----------------------------------------------------------

bool StartTerminalRun(TerminalRun& run, const std::string& preamble, const std::string& prefix,
                      const std::string& wrapper) {
  // The trap keeps the shell alive through Ctrl-C so it can write its files; a trapped signal,
  // unlike an ignored one, returns to its default in the commands it starts. status is written
  // last, so whoever sees it finds modes complete. The final sleep keeps the pane open for
  // inspection.
  const std::string script =
      "trap : INT\n"
      "before=$(stty -g)\n"
      "mkdir -p work && cd work || exit 1\n" +
      preamble + "\n" + prefix + " " + Quote(KARVELLO_BINARY) +
      "\n"
      "status=$?\n"
      "cd ..\n"
      "after=$(stty -g)\n"
      "if [ \"$before\" = \"$after\" ]; then echo same > modes; else echo changed > modes; fi\n"
      "printf 'AFTER\\n'\n"
      "echo $status > status\n"
      "exec sleep 60\n";
  // The pane starts idle, so that the script can be put into its directory.
  if (!StartPane(run.Pane, "sleep 60")) return false;
  run.Work = run.Pane.Dir + "work/";
  std::filesystem::create_directories(run.Work);
  WriteBytes(run.Pane.Dir + "run.sh", script);
  Tmux(run.Pane, "respawn-pane -k -t probe " + Quote(wrapper + " sh ./run.sh"));
  // A status file also ends the wait, so a run that stops before its first question does not use
  // up the ten seconds; the result is true then as well.
  const bool started = WaitUntil(
      [&] { return ScreenHolds(run, U"What BBS Call ? ") || PathExists(run.Pane.Dir + "status"); },
      10000);
  run.InitialTitle = PaneFormat(run.Pane, "#{pane_title}");
  return started;
}

// Searches row by row, so text wrapped over two rows is not found.
bool ScreenHolds(const TerminalRun& run, const std::u32string& text) {
  const PaneScreen screen = CapturePane(run.Pane);
  for (std::size_t row = 0; row < screen.size(); ++row)
    if (RowText(screen, row).find(text) != std::u32string::npos) return true;
  return false;
}

bool AnswerOnTerminal(TerminalRun& run, const std::string& call, const std::string& type,
                      const std::string& list, const std::string& year) {
  auto answer = [&](const std::u32string& question, const std::string& text) {
    if (!WaitUntil([&] { return ScreenHolds(run, question); }, 10000)) return false;
    // -l sends the text literally; without it an answer that spells a key name would be sent as
    // that key. Enter is meant as a key and goes separately.
    Tmux(run.Pane, "send-keys -t probe -l " + Quote(text));
    Tmux(run.Pane, "send-keys -t probe Enter");
    return true;
  };
  if (!answer(U"What BBS Call ? ", call)) return false;
  if (!answer(U"What log type 1, 2, 3 or 5 ? ", type)) return false;
  if ((type == "2" || type == "5") && !answer(U"Which Year (19XX) ? ", year)) return false;
  return answer(U"What Log list ? ", list);
}

int WaitForTerminalExit(TerminalRun& run, int timeoutMs) {
  const std::string path = run.Pane.Dir + "status";
  // The shell creates the file before echo fills it. Read in between, the empty text would become
  // 0 and look like a successful exit.
  if (!WaitUntil([&] { return PathExists(path) && !ReadBytes(path).empty(); }, timeoutMs))
    return -1;
  return std::atoi(ReadBytes(path).c_str());
}

// Call after WaitForTerminalExit, since modes is read at once, without polling.
void ExpectTerminalSane(TerminalRun& run) {
  EXPECT_EQ(ReadBytes(run.Pane.Dir + "modes"), "same\n") << "stty finds the modes changed";
  EXPECT_EQ(PaneFormat(run.Pane, "#{cursor_flag}"), "1") << "the cursor is shown";
  EXPECT_EQ(PaneFormat(run.Pane, "#{alternate_on}"), "0") << "back on the normal screen";
  EXPECT_EQ(PaneFormat(run.Pane, "#{keypad_cursor_flag}#{keypad_flag}"), "00")
      << "keypad modes off";
  EXPECT_EQ(PaneFormat(run.Pane, "#{pane_title}"), run.InitialTitle) << "the title is untouched";
  // The status file can appear before tmux has drawn the output, so the marker is awaited.
  ASSERT_TRUE(WaitUntil([&] { return ScreenHolds(run, U"AFTER"); }, 5000));
  const PaneScreen screen = CapturePane(run.Pane);
  for (std::size_t row = 0; row < screen.size(); ++row) {
    const std::u32string text = RowText(screen, row);
    const std::size_t at = text.find(U"AFTER");
    if (at == std::u32string::npos) continue;
    const PaneCell& cell = screen[row][at];
    EXPECT_EQ(cell.Foreground, -1) << "text after the run in the default colours";
    EXPECT_EQ(cell.Background, -1);
    EXPECT_FALSE(cell.Bold || cell.Blink || cell.Reverse) << "and without attributes";
  }
}

pid_t KarvelloPid(const TerminalRun& run) {
  // The pane's shell, and below it (through a wrapper) karvello itself.
  std::vector<pid_t> parents{
      static_cast<pid_t>(std::atoi(PaneFormat(run.Pane, "#{pane_pid}").c_str()))};
  // Searches the process tree level by level: the pane's own process first, then at most three
  // generations below it.
  for (int depth = 0; depth < 4 && !parents.empty(); ++depth) {
    std::vector<pid_t> children;
    for (pid_t parent : parents) {
      if (ReadBytes("/proc/" + std::to_string(parent) + "/comm") == "karvello\n") return parent;
      std::istringstream list(ReadBytes("/proc/" + std::to_string(parent) + "/task/" +
                                        std::to_string(parent) + "/children"));
      pid_t child;
      while (list >> child) children.push_back(child);
    }
    parents = children;
  }
  return -1;
}

bool WaitForFileSize(const std::string& path, long long bytes, int timeoutMs) {
  return WaitUntil(
      [&] {
        struct stat info;
        // A file that does not exist yet counts as too small, so the wait may start before the
        // program creates it.
        return stat(path.c_str(), &info) == 0 && info.st_size >= bytes;
      },
      timeoutMs);
}
