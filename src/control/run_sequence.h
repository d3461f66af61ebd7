// The program's entry: start-up, the dialogue, the walk over the list, the end.
#pragma once

int RunKarvello(int argc, char** argv);
