#pragma once
#include <string>

#include "platform/app/CommandLine.h"

namespace bf {

/// Runs the game as the command line asks, starting in `startScene` (the game's first scene)
/// unless the command line names another; returns the exit status.
int runGame(const CommandLine& cl, const std::string& startScene);

} // namespace bf
