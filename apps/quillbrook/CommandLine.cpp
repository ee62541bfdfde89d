/*
 * Turns argv into RunOptions, or into an exit status whose message has already been printed. CLI11
 * fills the plain fields directly, while values with stricter rules arrive as text and go through
 * the small parsers here. ParseCommandLine stops at the first refusal and hands the options out
 * only at its end. Its order matters: the replay header is applied after the explicit options, so
 * it can tell what they left open, and the check for a run length comes after the header, which
 * may supply one.
 */
#include "apps/quillbrook/CommandLine.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <CLI/CLI.hpp>

#include "apps/quillbrook/ReplayOptions.h"
#include "engine/core/Time.h"

#ifndef QUILL_SOURCE_CONTENT_DIR
#define QUILL_SOURCE_CONTENT_DIR "content"
#endif

namespace quillbrook {
namespace {

namespace fs = std::filesystem;

// Returns the status, so a caller prints the message and sets its exit code in one statement.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "quillbrook: %s\n", message.c_str());
    return 2;
}

// Splits at the first x, and both sides must be plain digits: "1080x1920" gives 1080 and 1920,
// while "1080x" and "10x20x30" give nothing, the latter because "20x30" is no number.
std::optional<std::pair<int, int>> ParseScreen(const std::string& text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    auto number = [](const std::string& part) -> std::optional<int> {
        // The limit of five characters keeps stoi within int, so it can't throw. Leading zeros
        // count towards it: "001080" is refused.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        int v = std::stoi(part);
        if (v < 1 || v > 16384) return std::nullopt;
        return v;
    };
    auto w = number(text.substr(0, x));
    auto h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

// Leaves the range to the caller; negative numbers pass.
std::optional<double> ParseNumber(const std::string& text) {
    // Locale-independent: "0.5" is a half everywhere.
    double v = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The number must use up the whole text: "0.5s" stops at the s and is refused. from_chars also
    // reads "inf" and "nan", which isfinite turns away.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A whole decimal number from 0 to 2^64-1, digits only ("-1", "1e23" and "18446744073709551616" are refused).
std::optional<uint64_t> ParseSeed(const std::string& text) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    // For an unsigned type from_chars takes no minus sign, and it reports a value that doesn't fit
    // instead of wrapping it, so no range check is needed.
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Run lengths past these are typing mistakes, not runs anyone waits for (a million seconds is over eleven days).
constexpr long long kMaxFrames = 100'000'000;
// The --seconds message spells this limit out in digits, so the two change together. It isn't held
// against kMaxFrames: 1e7 seconds at 1/60 are 600 million frames, and are still accepted.
constexpr double kMaxSeconds = 1e7;
// Below a microsecond the frame clock stops meaning anything (and near the end of a long run stops advancing).
constexpr double kMinDt = 1e-6;

// Follows the link Linux keeps to the running program, so the result doesn't depend on the working
// directory. Empty when the link can't be read.
std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

// The quill:: qualifier is needed: without it the function would call itself.
bool IsPlainSceneName(const std::string& name) { return quill::IsPlainSceneName(name); }

std::string DefaultContentDir() {
    std::string dir = ExecutableDir();
    std::error_code ec;
    // A program at /opt/q/quillbrook uses /opt/q/content when that is a folder. The error code
    // makes a path that can't be examined count as absent instead of throwing.
    if (!dir.empty() && fs::is_directory(fs::path(dir) / "content", ec)) return (fs::path(dir) / "content").string();
    return QUILL_SOURCE_CONTENT_DIR;
}

// Each early return leaves result.options empty. Callers must test that and not exitCode, which is
// 0 after --help as well as on success.
ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    ParsedCommandLine result;
    RunOptions o;

    CLI::App app{"Quillbrook: opens the game in a window, or runs it headless for tests and recordings.",
                 "quillbrook"};
    // Kept as text so that the parsers above decide what is valid, and a refusal can quote what
    // was typed.
    std::string dtText, secondsText, screenText, dpiText, platformText, utcText, adsText;
    std::vector<std::string> screenshotTexts;
    // CLI11 converts this one itself, so "--frames abc" already fails in the parse and only the
    // range is left to check.
    long long frames = -1;
    std::string seedText;

    app.add_flag("--headless", o.headless, "No window and no audio; fixed frame time and seed");
    app.add_option("--dt", dtText, "Fixed frame time in seconds of a headless run, or of a window run of --input or --bot (default 1/60)");
    app.add_option("--seed", seedText, "Seed of the random service (0 to 2^64-1)");
    app.add_option("--frames", frames, "Number of frames to run");
    app.add_option("--seconds", secondsText, "Seconds to run (simulated; real in real-time play)");
    auto* sceneOpt = app.add_option("--scene", o.scene, "Load only this scene, without the boot scene");
    auto* levelOpt = app.add_option("--level", o.level, "Boot, then start this level as the menu would");
    // Giving both is a parse error, so at most one of the two names is set by the command line.
    sceneOpt->excludes(levelOpt);
    app.add_option("--input", o.inputPath, "Scripted input: one JSON object per line (a replay header on line 1 stands for the options it was recorded with)");
    app.add_option("--trace", o.tracePath, "Write the trace (JSON lines) to this file, or - for stdout");
    app.add_option("--content", o.contentDir, "The content folder");
    app.add_option("--prefs", o.prefsPath, "The preferences file (default: prefs.db in the data folder)");
    app.add_option("--screen", screenText, "Screen size in pixels, WxH (default 1080x1920)");
    app.add_option("--dpi", dpiText, "Screen density in dots per inch (default 440)");
    app.add_option("--platform", platformText,
                   "android, ios, desktop or editor (default: desktop in a window, editor headless)");
    app.add_option("--utc-start", utcText, "Start of the simulated UTC clock, ISO 8601");
    app.add_option("--screenshot", screenshotTexts, "T:PATH, a PNG of the screen at time T (simulated; in real-time play the time played); repeatable");
    app.add_option("--ads", adsText, "How the stand-in ad layer answers headless: complete, skip or none");
    app.add_flag("--check-content", o.checkContent, "Check all content, print every error, exit 3 if any");
    app.add_flag("--bot", o.bot, "The autoplay bot plays the level and prints the outcome (exit 1 if it fails)");
    app.add_option("--bot-out", o.botOut, "With --bot: write the input script of the bot's play to this file");
    std::string speedText;
    app.add_flag("--paused", o.paused, "A window run of --input or --bot: start paused (Space plays, Right steps)");
    app.add_option("--speed", speedText, "A window run of --input or --bot: start at this speed (0.25 to 8)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help arrives as an exception that is itself a ParseError, so its handler must stand
        // before the general one, which would report it as a bad option. app.exit prints the help
        // and returns 0.
        result.exitCode = app.exit(e);
        return result;
    } catch (const CLI::CallForAllHelp& e) {
        result.exitCode = app.exit(e);
        return result;
    } catch (const CLI::ParseError& e) {
        // app.exit would return CLI11's own error codes here; Refuse keeps the status at 2.
        result.exitCode = Refuse(std::string(e.what()) + " (see --help)");
        return result;
    }

    // Tells an option typed with an empty value from one not typed at all, which the strings alone
    // can't show. The name must be registered above, since count throws on an unknown one.
    auto given = [&](const char* name) { return app.count(name) > 0; };

    if (given("--seed")) {
        auto seed = ParseSeed(seedText);
        if (!seed) {
            result.exitCode = Refuse("--seed: expected a whole number from 0 to 18446744073709551615, got \"" +
                                     seedText + "\"");
            return result;
        }
        // Seed 0 is a choice too: the optional is then set, and a replay header's seed no longer
        // replaces it.
        o.seed = *seed;
    }

    if (given("--dt")) {
        auto dt = ParseNumber(dtText);
        // Taken from a default TimeState, so the limit and the message follow the engine's clock.
        double maxDt = quill::TimeState{}.maximumDeltaTime;
        // The small margin accepts a typed limit that rounding puts a hair above maxDt.
        if (!dt || *dt < kMinDt || *dt > maxDt + 1e-9) {
            result.exitCode = Refuse("--dt: expected a frame time in seconds from 0.000001 to " +
                                     std::to_string(maxDt) + ", got \"" + dtText + "\"");
            return result;
        }
        o.dt = *dt;
        // dt has a default, so its value can't show whether it was asked for; the flag keeps a
        // replay header from replacing it.
        o.dtGiven = true;
    }
    if (given("--frames")) {
        // 0 is allowed: the scene is loaded and the run ends before its first step.
        if (frames < 0 || frames > kMaxFrames) {
            result.exitCode = Refuse("--frames: expected a number of frames from 0 to " + std::to_string(kMaxFrames) +
                                     ", got " + std::to_string(frames));
            return result;
        }
        o.frames = frames;
    }
    if (given("--seconds")) {
        auto s = ParseNumber(secondsText);
        if (!s || *s < 0.0 || *s > kMaxSeconds) {
            result.exitCode = Refuse("--seconds: expected a number of seconds from 0 to 10000000, got \"" +
                                     secondsText + "\"");
            return result;
        }
        o.seconds = *s;
    }
    // Checks only the form of the name, and refuses an empty one. Whether the content has such a
    // scene is looked up when the run starts.
    if (given("--scene") && !IsPlainSceneName(o.scene)) {
        result.exitCode = Refuse("--scene: \"" + o.scene +
                                 "\" is not a scene name (letters, digits, '_' and '-' only)");
        return result;
    }
    if (given("--level") && !IsPlainSceneName(o.level)) {
        result.exitCode = Refuse("--level: \"" + o.level +
                                 "\" is not a scene name (letters, digits, '_' and '-' only)");
        return result;
    }
    // An empty path means "no script" to FixedStep and Run, so letting it through would quietly
    // start a different kind of run.
    if (given("--input") && o.inputPath.empty()) {
        result.exitCode = Refuse("--input: expected a file name");
        return result;
    }
    if (given("--trace") && o.tracePath.empty()) {
        result.exitCode = Refuse("--trace: expected a file name, or - for stdout");
        return result;
    }
    // The trace replaces a file; a folder, a device, a FIFO or a link at the path is refused, never written.
    if (std::error_code ec; given("--trace") && o.tracePath != "-") {
        // symlink_status looks at the link itself, so even a link to a regular file is refused. A
        // path where nothing exists passes, and the run creates the file.
        if (const auto status = fs::symlink_status(o.tracePath, ec); fs::exists(status) && !fs::is_regular_file(status)) {
            result.exitCode = Refuse("--trace: \"" + o.tracePath + "\" exists and is not a regular file");
            return result;
        }
    }
    if (given("--content")) {
        std::error_code ec;
        if (o.contentDir.empty() || !fs::is_directory(o.contentDir, ec)) {
            result.exitCode = Refuse("--content: \"" + o.contentDir + "\" is not a folder");
            return result;
        }
    } else {
        o.contentDir = DefaultContentDir();
    }
    // SetupFor reads an empty path as the default preferences file, so an empty value typed here
    // is refused.
    if (given("--prefs") && o.prefsPath.empty()) {
        result.exitCode = Refuse("--prefs: expected a file name");
        return result;
    }
    if (given("--screen")) {
        auto size = ParseScreen(screenText);
        if (!size) {
            result.exitCode = Refuse("--screen: expected WxH in pixels from 1 to 16384, such as 1080x1920, got \"" +
                                     screenText + "\"");
            return result;
        }
        o.screenWidth = size->first;
        o.screenHeight = size->second;
        // Screen and density have separate flags because a replay header fills each on its own:
        // with only --screen given, the recorded dpi is still taken.
        o.screenGiven = true;
    }
    if (given("--dpi")) {
        auto dpi = ParseNumber(dpiText);
        if (!dpi || *dpi <= 0.0 || *dpi > 10000.0) {
            result.exitCode = Refuse("--dpi: expected a screen density above 0 and at most 10000, got \"" + dpiText + "\"");
            return result;
        }
        o.dpi = *dpi;
        o.dpiGiven = true;
    }
    // Must come after the parse, because the default depends on FixedStep, which reads headless,
    // bot and inputPath. A plain window run gets Desktop, one with --input gets Editor, and a
    // replay header may still change it while platformGiven is false.
    if (given("--platform")) {
        auto kind = quill::Application::ParsePlatformKind(platformText);
        if (!kind) {
            result.exitCode =
                Refuse("--platform: expected android, ios, desktop or editor, got \"" + platformText + "\"");
            return result;
        }
        o.platform = *kind;
        o.platformGiven = true;
    } else {
        // A run simulated as headless ones are takes their kind too, so its trace is theirs.
        o.platform = o.FixedStep() ? quill::PlatformKind::Editor : quill::PlatformKind::Desktop;
    }
    if (given("--utc-start")) {
        o.utcStart = quill::ParseIso8601Utc(utcText);
        if (!o.utcStart) {
            result.exitCode = Refuse("--utc-start: expected an ISO 8601 time such as 2026-12-23T08:05:03Z, got \"" +
                                     utcText + "\"");
            return result;
        }
    }
    for (const std::string& text : screenshotTexts) {
        // Only the first colon splits, so the file name may hold more: "2.5:shots/a:b.png" is time
        // 2.5 and path "shots/a:b.png".
        size_t colon = text.find(':');
        std::optional<double> t = colon == std::string::npos ? std::nullopt : ParseNumber(text.substr(0, colon));
        // Without a colon t is empty and the test ends there, before colon + 1 could wrap round to
        // 0.
        if (!t || *t < 0.0 || colon + 1 >= text.size()) {
            result.exitCode =
                Refuse("--screenshot: expected T:PATH (seconds, a colon, a file name), got \"" + text + "\"");
            return result;
        }
        const std::string path = text.substr(colon + 1);
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        // A bare file name has an empty parent, which means the working directory and is accepted;
        // "shots/" names no file and is refused.
        if (fs::path(path).filename().empty() || (!folder.empty() && !fs::is_directory(folder, ec))) {
            result.exitCode = Refuse("--screenshot: \"" + path + "\" can't be written: " +
                                     (fs::path(path).filename().empty() ? std::string("it names no file")
                                                                        : "there is no folder \"" + folder.string() + "\""));
            return result;
        }
        // A screenshot replaces a file; a folder, a device, a FIFO or a link at the path is refused, never replaced.
        if (const auto status = fs::symlink_status(path, ec); fs::exists(status) && !fs::is_regular_file(status)) {
            result.exitCode = Refuse("--screenshot: \"" + path + "\" exists and is not a regular file");
            return result;
        }
        // Kept in the order typed, not sorted by time.
        o.screenshots.push_back({*t, path});
    }
    if (given("--ads")) {
        if (adsText == "complete")
            o.ads = AdsReply::Complete;
        else if (adsText == "skip")
            o.ads = AdsReply::Skip;
        else if (adsText == "none")
            o.ads = AdsReply::None;
        else {
            result.exitCode = Refuse("--ads: expected complete, skip or none, got \"" + adsText + "\"");
            return result;
        }
    }
    if (given("--bot-out") && !o.bot) {
        result.exitCode = Refuse("--bot-out: only with --bot");
        return result;
    }
    if (o.bot) {
        std::error_code ec;
        const fs::path folder = fs::path(o.botOut).parent_path();
        // The bot needs a level to play and makes its own input, so a script beside it is refused.
        if ((o.scene.empty() && o.level.empty()) || given("--input")) {
            result.exitCode = Refuse("--bot: plays a --level or --scene, with no --input of its own");
            return result;
        }
        // Checked now because the script is written only after the play, when a missing folder
        // would cost the whole run. An existing file passes and is overwritten.
        if (given("--bot-out") && (o.botOut.empty() || fs::path(o.botOut).filename().empty() ||
                                   (!folder.empty() && !fs::is_directory(folder, ec)))) {
            result.exitCode = Refuse("--bot-out: \"" + o.botOut + "\" can't be written: expected a file in an existing folder");
            return result;
        }
    }
    // A recorded replay brings its own level, seed, screen, platform kind, frame time and length.
    if (!o.inputPath.empty() && !o.checkContent) {
        // Prints its own message, so the code is passed on without Refuse. It relies on the given
        // flags and optionals set above to see what was typed.
        if (int code = ApplyReplayHeader(o); code != 0) {
            result.exitCode = code;
            return result;
        }
    }
    // The controls belong to a run watched in the window.
    for (const char* control : {"--paused", "--speed"}) {
        // FixedStep is also true for headless runs, so both tests are needed to leave just the
        // watched ones.
        if (given(control) && (o.headless || !o.FixedStep())) {
            result.exitCode = Refuse(std::string(control) + ": only in a window run of --input or --bot");
            return result;
        }
    }
    if (given("--speed")) {
        auto speed = ParseNumber(speedText);
        if (!speed || *speed < 0.25 || *speed > 8.0) {
            result.exitCode = Refuse("--speed: expected a speed from 0.25 to 8 (0.25, 0.5, 1, 2, 4 or 8), got \"" +
                                     speedText + "\"");
            return result;
        }
        o.speed = *speed;
    }
    // Stands after the replay header, whose frame count serves as a length. The bot ends its own
    // run and a content check steps no frames; any other headless run without a length would go on
    // until the game quits or a signal arrives.
    if (o.headless && !o.checkContent && !o.bot && !o.frames && !o.seconds) {
        result.exitCode = Refuse("--headless needs a run length: --frames N or --seconds S");
        return result;
    }

    result.options = std::move(o);
    return result;
}

}  // namespace quillbrook
