#pragma once
#include "platform/app/CommandLine.h"

namespace bf {

/// The scene the game starts in.
inline constexpr const char* kStartScene = "Splash";

/// Runs the game as the command line asks; returns the exit status.
int runGame(const CommandLine& cl);

} // namespace bf
