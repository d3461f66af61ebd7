// The program's entry: start-up, the dialogue, the walk over the list, the end.
#pragma once

#include <string>

// The whole run on a machine that is powered on, with its host started and
// its video detected.
void RunSequence();

// What the run did, in one line without the program's name: log files
// read, missing and unreadable ones, records appended and the report's name.
std::string ClosingLine();

// The program: arguments, machine and host, the run, the end.
int RunKarvello(int argc, char** argv);
