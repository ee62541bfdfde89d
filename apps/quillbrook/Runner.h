// Runs the game from checked options: start-up (seed, preferences, runtime, input, content, first scene), the
// frame loop (fixed frame time headless, paced in real time otherwise) and shut-down. Returns the exit status.
#pragma once

#include "apps/quillbrook/CommandLine.h"
#include "engine/core/RuntimeSetup.h"

namespace quillbrook {

// 0 when the run finished, 2 for bad arguments found only now (an unreadable input script, an unwritable trace,
// an unknown scene), 3 for content errors, 4 when progress written during the run could not be saved (a busy
// store that stayed locked past the bounded wait at exit, or a read-only store), 5 when the trace could not be
// written to the end, 128 + the signal for a run ended by SIGINT or SIGTERM (after a clean shutdown).
int Run(const RunOptions& options);

// What the run's Runtime is made from: the options' screen, platform, preferences file (default: prefs.db in the
// app's data folder), content folder and seed (default 0 headless, random otherwise); headless when no window
// opened; the wall clock simulated from --utc-start, or from now in a headless run.
quill::RuntimeSetup SetupFor(const RunOptions& options, bool windowOpen);

// --check-content: every content error on stderr; 3 if there was any, else 0.
int CheckContent(const RunOptions& options);

// --level: the boot flow, then the level from the catalogue through the loading screen, as the menu does it.
int StartLevelThroughBoot(const RunOptions& options);

}  // namespace quillbrook
