// The first line of a recorded input script: how the recording was run (its level or scene, seed, screen,
// platform kind, frame time, length and content), so that playing it back needs no options and a playback that
// differs can say how. Expects one line of text; knows nothing of the run it describes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

namespace quill {

// {"replay":1,"level":"Ep001Level001","seed":0,"screen":[1080,1920,440.0],"platform":"editor",
//  "dt":0.016666666666666666,"frames":1790,"content":"0123456789abcdef"}
// "replay" (the format's version, 1) is the only field every header has; a recorder writes them all. "level" (the
// boot, then that level) and "scene" (that scene alone) exclude each other; "screen" is width and height in
// pixels and the density in dots per inch; "dt" the fixed frame time in seconds; "frames" the frames recorded;
// "content" the content folder's hash (HashContentFolder) as 16 hex digits.
struct ReplayHeader {
    static constexpr int kVersion = 1;

    struct ScreenSize {
        int width = 0;
        int height = 0;
        double dpi = 0.0;
        bool operator==(const ScreenSize&) const = default;
    };

    std::string level;
    std::string scene;
    std::optional<uint64_t> seed;
    std::optional<ScreenSize> screen;
    std::optional<PlatformKind> platform;
    std::optional<double> dt;
    std::optional<long long> frames;
    std::string content;

    // Reads the first line of a script. A line that is no header (not a JSON object with "replay"): nullopt with
    // `error` left empty. A header with a wrong field or an unknown version: nullopt, and `error` says what.
    static std::optional<ReplayHeader> ParseLine(const std::string& text, std::string& error);
    // The header of the script file at `path`, read from its first line, as ParseLine; nullopt with `error` left
    // empty when the file has no header or can't be read (reading the script says why).
    static std::optional<ReplayHeader> ReadFile(const std::string& path, std::string& error);

    // One line of JSON without a line break, fields in the order above; fields without a value are left out.
    std::string ToLine() const;

    // What this recording and a playback described by `playing` do differently, one text per difference, such
    // as "recorded with --seed 0, playing with --seed 7"; only fields both of them have are compared, and the
    // length ("frames") never is. Empty when they agree.
    std::vector<std::string> MismatchesWith(const ReplayHeader& playing) const;
};

// Whether `name` can name a scene: 1 to 100 letters, digits, '_' or '-' (so never a path).
bool IsPlainSceneName(const std::string& name);

}  // namespace quill
