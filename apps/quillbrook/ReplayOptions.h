// The runner's side of replay headers: what a recording made with the run's options writes in its first line,
// and how an --input replay's header fills in the options the command line left out. Expects checked options.
#pragma once

#include <string>

#include "apps/quillbrook/CommandLine.h"
#include "engine/input/ReplayHeader.h"

namespace quillbrook {

// The header of a run made with `options`, without its length and content hash: the level or scene, the seed
// (0 headless when not given), the screen (headless, or asked for with --screen), the platform kind and the
// frame time.
quill::ReplayHeader HeaderOf(const RunOptions& options);

// The hash of the options' content folder as a header records it; empty, after a warning on stderr that starts
// with `option`, when a file of it can't be read.
std::string ContentHashOf(const RunOptions& options, const std::string& option);

// For --input with a header: takes the level or scene, seed, screen, platform kind and frame time from it where
// the command line gave none, and its length for a headless run given none; then warns once on stderr naming
// each option (and the content) that differs from the recording. A script without a header changes nothing.
// Returns 0, or 2 after naming the file and line of a malformed header.
int ApplyReplayHeader(RunOptions& options);

}  // namespace quillbrook
