// quillbrook: the game's one executable. Reads the command line, then checks content, or runs the game in a
// window or headless (see Runner.h for the run, CommandLine.h for the options).
#include "apps/quillbrook/CommandLine.h"
#include "apps/quillbrook/Runner.h"

int main(int argc, char** argv) {
    quillbrook::ParsedCommandLine parsed = quillbrook::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const quillbrook::RunOptions& options = *parsed.options;
    if (options.checkContent) return quillbrook::CheckContent(options);
    if (!options.level.empty()) return quillbrook::StartLevelThroughBoot(options);
    return quillbrook::Run(options);
}
