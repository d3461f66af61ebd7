// `karvello history`: the ledger read back and shown as the bulletin, CSV or
// JSON on standard output, or written as an HTML page to a file.
#pragma once

#include <string_view>

// The word after karvello that names the command.
constexpr std::string_view HistoryCommandName = "history";

// argv[0] is "history"; the options and the ledger follow. Returns the exit
// status: 0, 2 for bad arguments or when no single ledger is found, or the
// operating system's error number when the ledger cannot be read or the
// output cannot be written.
int RunHistoryCommand(int argc, char** argv);
