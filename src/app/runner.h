#pragma once

#include "app/command_line.h"

namespace app {

// Builds the engine and the game, runs it as the options say, saves on a clean exit and returns
// the process's exit status.
int Run(const CommandLine& options);

}  // namespace app
