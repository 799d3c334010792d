#pragma once
#include "support/TestDirs.h"
