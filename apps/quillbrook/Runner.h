// Runs the game from checked options: start-up (seed, preferences, runtime, input, content, first scene), the
// frame loop (fixed frame time headless, paced in real time otherwise) and shut-down. Returns the exit status.
#pragma once

#include "apps/quillbrook/CommandLine.h"

namespace quillbrook {

// 0 when the run finished, 2 for bad arguments found only now (an unreadable input script, an unwritable trace,
// an unknown scene), 3 for content errors.
int Run(const RunOptions& options);

// --check-content: every content error on stderr; 3 if there was any, else 0.
int CheckContent(const RunOptions& options);

// --level: the boot flow, then the level from the catalogue through the loading screen, as the menu does it.
int StartLevelThroughBoot(const RunOptions& options);

}  // namespace quillbrook
