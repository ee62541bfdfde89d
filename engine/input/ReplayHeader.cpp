/*
 * Turns the first line of a script into a checked header, writes a header back as JSON, and words
 * the differences between a recording and a playback. Reading a file cuts off its first line and
 * hands it to the line parser, which settles whether this is a header at all before one checking
 * pass fills in the fields. That pass stops at the first fault, and a header that fails is dropped
 * whole.
 */
#include "engine/input/ReplayHeader.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Time.h"

namespace quill {
namespace {

using nlohmann::json;

// The same bounds as the command line's options: a header can't ask for a run the command line would refuse.
constexpr int kMaxScreenSide = 16384;
constexpr double kMaxDpi = 10000.0;
constexpr double kMinDt = 1e-6;
constexpr long long kMaxFrames = 100'000'000;
constexpr size_t kContentHashDigits = 16;
// As deep as a script line may nest: a line deeper than that is refused by the script's own reading.
constexpr int kHeaderJsonDepth = 32;

// The shortest text that reads back as `v`.
std::string Number(double v) {
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so it fits.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}

// Returns the first complaint, or nullopt when the header is good. Fields go into `h` as they
// pass, so after a complaint `h` is partly filled and must not be used.
std::optional<std::string> Read(const json& j, ReplayHeader& h) {
    static const std::set<std::string> kFields{"replay", "level", "scene", "seed", "screen",
                                               "platform", "dt", "frames", "content"};
    // A misspelt field is an error rather than skipped, as the playback would otherwise run
    // without that setting and not say so.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kFields.count(it.key())) return "unknown field \"" + it.key() + "\" in the replay header";

    // Indexing a const json object with a missing key is undefined, so the caller must have
    // checked for "replay"; the fields below are tested with contains first.
    const json& version = j["replay"];
    if (!version.is_number_integer()) return "\"replay\" must be the header's version, a whole number";
    if (version.get<long long>() != ReplayHeader::kVersion)
        return "replay header version " + version.dump() + " is not known (this build reads version " +
               std::to_string(ReplayHeader::kVersion) + ")";

    // A name that is present but empty is refused too, so an empty level or scene in `h` means
    // that the field was absent.
    for (const char* key : {"level", "scene"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_string() || !IsPlainSceneName(j[key].get<std::string>()))
            return "\"" + std::string(key) + "\" must be a scene name (letters, digits, '_' and '-' only)";
        (std::string(key) == "level" ? h.level : h.scene) = j[key].get<std::string>();
    }
    if (!h.level.empty() && !h.scene.empty()) return "\"level\" and \"scene\" in one header; a run starts only one way";

    if (j.contains("seed")) {
        const json& seed = j["seed"];
        // Non-negative whole numbers parse as unsigned, so the full 64-bit range passes. -1 fails
        // the sign test, and 1.0 fails because it is a floating-point number.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0))
            return "\"seed\" must be a whole number from 0 to 18446744073709551615";
        h.seed = seed.get<uint64_t>();
    }
    if (j.contains("screen")) {
        const json& s = j["screen"];
        // An unsigned value beyond the signed range turns negative in the conversion and so fails
        // the lower bound.
        auto side = [](const json& v) { return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= kMaxScreenSide; };
        // The array's size is tested before its elements are read, since indexing past its end is
        // undefined.
        if (!s.is_array() || s.size() != 3 || !side(s[0]) || !side(s[1]) || !s[2].is_number() ||
            !(s[2].get<double>() > 0.0 && s[2].get<double>() <= kMaxDpi))
            return "\"screen\" must be [width, height, dpi]: whole pixels from 1 to 16384 and a density above 0 and "
                   "at most 10000";
        h.screen = ReplayHeader::ScreenSize{s[0].get<int>(), s[1].get<int>(), s[2].get<double>()};
    }
    if (j.contains("platform")) {
        std::optional<PlatformKind> kind;
        // A value that is no string leaves `kind` empty and gets the same complaint as an unknown
        // name.
        if (j["platform"].is_string()) kind = Application::ParsePlatformKind(j["platform"].get<std::string>());
        if (!kind) return "\"platform\" must be \"android\", \"ios\", \"desktop\" or \"editor\"";
        h.platform = kind;
    }
    if (j.contains("dt")) {
        const double maxDt = TimeState{}.maximumDeltaTime;
        // The slack of 1e-9 admits a frame time meant to equal the limit that rounding has put a
        // hair above it.
        if (!j["dt"].is_number() || !(j["dt"].get<double>() >= kMinDt && j["dt"].get<double>() <= maxDt + 1e-9))
            return "\"dt\" must be a frame time in seconds from 0.000001 to " + Number(maxDt);
        h.dt = j["dt"].get<double>();
    }
    if (j.contains("frames")) {
        const json& f = j["frames"];
        if (!f.is_number_integer() || f.get<long long>() < 0 || f.get<long long>() > kMaxFrames)
            return "\"frames\" must be a number of frames from 0 to " + std::to_string(kMaxFrames);
        h.frames = f.get<long long>();
    }
    if (j.contains("content")) {
        const json& c = j["content"];
        // Anything but a string becomes the empty text, which then fails the length test.
        const std::string text = c.is_string() ? c.get<std::string>() : std::string();
        if (text.size() != kContentHashDigits || text.find_first_not_of("0123456789abcdef") != std::string::npos)
            return "\"content\" must be the content's hash, 16 lower-case hex digits";
        h.content = text;
    }
    return std::nullopt;
}

}  // namespace

// Compares character ranges instead of asking the locale, so the bytes of accented letters are
// refused everywhere. "Ep001Level001" passes; "a/b" and "a.b" don't.
bool IsPlainSceneName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<ReplayHeader> ReplayHeader::ParseLine(const std::string& text, std::string& error) {
    error.clear();
    // Checked on the raw text, so that a deeply nested line never reaches the parser. Such a line
    // counts as no header, with `error` left empty.
    if (!JsonDepthWithin(text, kHeaderJsonDepth)) return std::nullopt;
    const json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object() || !j.contains("replay")) return std::nullopt;
    ReplayHeader header;
    if (auto why = Read(j, header)) {
        error = *why;
        return std::nullopt;
    }
    return header;
}

std::optional<ReplayHeader> ReplayHeader::ReadFile(const std::string& path, std::string& error) {
    error.clear();
    std::error_code ec;
    // With an error code passed in, a missing path gives false instead of an exception; a folder
    // ends here as well.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path);
    std::string first;
    if (!in || !std::getline(in, first)) return std::nullopt;
    // getline takes off only the line feed, so a script with CRLF line ends can still carry the
    // '\r'.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return ParseLine(first, error);
}

std::string ReplayHeader::ToLine() const {
    // Keeps the fields in the order they are added, where plain json would sort them by name.
    nlohmann::ordered_json j;
    j["replay"] = kVersion;
    if (!level.empty()) j["level"] = level;
    if (!scene.empty()) j["scene"] = scene;
    // The optionals are tested for presence, not value, so a seed of 0 is still written.
    if (seed) j["seed"] = *seed;
    if (screen) j["screen"] = {screen->width, screen->height, screen->dpi};
    if (platform) j["platform"] = Application::PlatformName(*platform);
    if (dt) j["dt"] = *dt;
    if (frames) j["frames"] = *frames;
    if (!content.empty()) j["content"] = content;
    return j.dump();
}

std::vector<std::string> ReplayHeader::MismatchesWith(const ReplayHeader& playing) const {
    std::vector<std::string> out;
    auto differ = [&](const std::string& recorded, const std::string& now) {
        out.push_back("recorded with " + recorded + ", playing with " + now);
    };
    // With a recorded level A and a playback of scene B, the text reads "recorded with --level A,
    // playing with --scene B".
    auto start = [](const ReplayHeader& h) {
        return !h.level.empty() ? "--level " + h.level : !h.scene.empty() ? "--scene " + h.scene : "the boot scene";
    };
    // A header that names no start says nothing about it; a playback always starts somewhere.
    if ((!level.empty() || !scene.empty()) && (level != playing.level || scene != playing.scene))
        differ(start(*this), start(playing));
    if (seed && playing.seed && *seed != *playing.seed)
        differ("--seed " + std::to_string(*seed), "--seed " + std::to_string(*playing.seed));
    // Pixels and density are compared apart, so a screen that differs in both gives two texts.
    if (screen && playing.screen) {
        if (screen->width != playing.screen->width || screen->height != playing.screen->height)
            differ("--screen " + std::to_string(screen->width) + "x" + std::to_string(screen->height),
                   "--screen " + std::to_string(playing.screen->width) + "x" + std::to_string(playing.screen->height));
        if (screen->dpi != playing.screen->dpi)
            differ("--dpi " + Number(screen->dpi), "--dpi " + Number(playing.screen->dpi));
    }
    if (platform && playing.platform && *platform != *playing.platform)
        differ(std::string("--platform ") + Application::PlatformName(*platform),
               std::string("--platform ") + Application::PlatformName(*playing.platform));
    // An exact comparison, so the smallest difference counts; Number writes enough digits to tell
    // the two values apart.
    if (dt && playing.dt && *dt != *playing.dt) differ("--dt " + Number(*dt), "--dt " + Number(*playing.dt));
    if (!content.empty() && !playing.content.empty() && content != playing.content)
        differ("content " + content, "content " + playing.content + " (the content folder changed since)");
    return out;
}

}  // namespace quill
