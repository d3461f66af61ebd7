// The program's entry: start-up, the dialogue, the walk over the list, the end.
#pragma once

// The whole run on a machine that is powered on, with its host started and
// its video detected.
void RunSequence();

// The program: arguments, machine and host, the run, the end.
int RunKarvello(int argc, char** argv);
