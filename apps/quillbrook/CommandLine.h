// The runner's command line: every option of quillbrook, read with CLI11 and checked, so that the run itself
// only sees valid values. A bad option gives a message naming it and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/UtcClock.h"

namespace quillbrook {

enum class AdsReply { None, Complete, Skip };

struct Screenshot {
    double time = 0.0;
    std::string path;
};

struct RunOptions {
    bool headless = false;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
    std::optional<uint64_t> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string scene;  // --scene: only this scene, no boot
    std::string level;  // --level: boot, then this level
    std::string inputPath;
    std::string tracePath;  // "-" for stdout
    std::string contentDir;
    std::string prefsPath;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;  // a window otherwise opens at a size that fits the display
    double dpi = 440.0;
    bool dpiGiven = false;     // a window otherwise takes the display's density
    quill::PlatformKind platform = quill::PlatformKind::Editor;
    bool platformGiven = false;  // otherwise it follows the run (or an --input replay's header)
    std::optional<quill::UtcTime> utcStart;
    std::vector<Screenshot> screenshots;
    AdsReply ads = AdsReply::None;
    bool checkContent = false;
    bool bot = false;    // --bot: the autoplay bot plays the level (no --input)
    std::string botOut;  // --bot-out: where the bot writes the input script of its play
    // A watched run's controls at its start: --paused, --speed.
    bool paused = false;
    double speed = 1.0;

    // Whether the run is simulated with the fixed frame time: headless, and in the window a run of an input
    // script or of the bot (so it repeats exactly what a headless run of it does). Only the rest is real time.
    bool FixedStep() const { return headless || bot || !inputPath.empty(); }
};

// The result of reading the command line: the options, or an exit status (0 after --help, 2 on a bad option,
// whose message has been printed on stderr).
struct ParsedCommandLine {
    std::optional<RunOptions> options;
    int exitCode = 0;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

// The content folder used without --content: "content" next to the executable when there is one, else the
// source tree's.
std::string DefaultContentDir();

// Whether `name` can be a scene's name: 1 to 100 letters, digits, '_' or '-' (so never a path).
bool IsPlainSceneName(const std::string& name);

}  // namespace quillbrook
