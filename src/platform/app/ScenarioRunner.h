#pragma once
#include "platform/app/CommandLine.h"

namespace bf {

/// Runs a scenario script headless; returns the process exit status (0 all held, 1 an
/// expectation failed, 2 the script is malformed).
int runScenario(const CommandLine& cl);

} // namespace bf
