#include <string_view>

#include "control/history_command.h"
#include "control/run_sequence.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "history")
    return RunHistoryCommand(argc - 1, argv + 1);
  return RunKarvello(argc, argv);
}
