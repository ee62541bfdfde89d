/*
 * Reads a script in full before any of it is applied, then plays it back against the frame clock.
 * Load hands the file to Parse, which checks each line through ParseLine and sorts the results by
 * time; one bad line rejects the whole script. Install hooks ApplyDue to the start of a frame,
 * where m_next moves forward through the sorted lines, so a line is applied once. Pointer and key
 * lines end in InputState's queue, app lines in the runtime's, and the other two kinds in
 * handlers, which must be set before their lines fall due.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputState.h"
#include "engine/platform/UtcClock.h"

namespace quill {
namespace {

using nlohmann::json;

// In seconds. Ten frames of 0.1 add up to 0.9999999999999999, just short of a line at t 1.0;
// without this slack the line would slip to the next frame.
constexpr double kTimeTolerance = 1e-6;
// How deep a script line may nest ("native" carries a message object of its own).
constexpr int kScriptJsonDepth = 32;

// Reads one script line into `out`; on failure returns the reason.
std::optional<std::string> ParseLine(const std::string& text, InputScript::Line& out) {
    // Tested on the raw text, so that deep nesting is turned away before the parser or dump() has
    // to walk it.
    if (!JsonDepthWithin(text, kScriptJsonDepth)) return "nested deeper than " + std::to_string(kScriptJsonDepth) + " levels";
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return "not valid JSON";
    if (!j.is_object()) return "expected a JSON object";
    if (j.contains("replay")) return "a replay header belongs on line 1";

    if (!j.contains("t")) return "missing \"t\" (the time in seconds)";
    if (!j["t"].is_number()) return "\"t\" must be a number of seconds";
    double t = j["t"].get<double>();
    if (!std::isfinite(t) || t < 0.0) return "\"t\" must be zero or more";
    // `out` is filled as the checks go, so after a failure it holds a partial line; Parse drops
    // it.
    out.t = t;

    static const char* kKinds[] = {"pointer", "key", "app", "native", "tap"};
    std::vector<std::string> kinds;
    // Collected in the order of kKinds, not of the line's text, so a line with both "tap" and
    // "key" is reported as "key" and "tap" however it is written.
    for (const char* k : kKinds)
        if (j.contains(k)) kinds.emplace_back(k);
    if (kinds.empty()) return "expected one of \"pointer\", \"key\", \"app\", \"native\" or \"tap\"";
    if (kinds.size() > 1) return "\"" + kinds[0] + "\" and \"" + kinds[1] + "\" in one line; one event per line";
    const std::string& kind = kinds[0];

    std::set<std::string> allowed{"t", kind};
    // Nullopt means the value is not a string. The field must be known to exist: operator[] on a
    // non-const json inserts a missing key as null, which is why "action" is tested with
    // contains() first.
    auto str = [&](const char* field) -> std::optional<std::string> {
        if (!j[field].is_string()) return std::nullopt;
        return j[field].get<std::string>();
    };

    if (kind == "pointer") {
        allowed.insert({"x", "y", "id"});
        auto action = str("pointer");
        if (!action || (*action != "down" && *action != "move" && *action != "up"))
            return "\"pointer\" must be \"down\", \"move\" or \"up\"";
        out.kind = InputScript::Line::Kind::Pointer;
        bool hasX = j.contains("x"), hasY = j.contains("y");
        if (hasX != hasY) return "\"x\" and \"y\" go together";
        if (!hasX && *action != "up") return "pointer \"" + *action + "\" needs \"x\" and \"y\" (screen pixels)";
        // An "up" without a position carries 0, 0 as a filler; ApplyDue replaces it when the
        // pointer has an earlier position.
        float x = 0.0f, y = 0.0f;
        if (hasX) {
            if (!j["x"].is_number() || !j["y"].is_number()) return "\"x\" and \"y\" must be numbers (screen pixels)";
            x = j["x"].get<float>();
            y = j["y"].get<float>();
            // Tested after narrowing to float: 1e300 is finite as a double but too large for a
            // float.
            if (!std::isfinite(x) || !std::isfinite(y)) return "\"x\" and \"y\" must be finite";
        }
        int id = 0;
        if (j.contains("id")) {
            // Compared as long long, since 4294967297 cut down to an int could become 1 and pass
            // the range check.
            if (!j["id"].is_number_integer() || j["id"].get<long long>() < 0 || j["id"].get<long long>() > 1000)
                return "\"id\" must be a whole number from 0 to 1000";
            id = j["id"].get<int>();
        }
        out.hasPosition = hasX;
        out.event = *action == "down"   ? InputEvent::PointerDown(x, y, id)
                    : *action == "move" ? InputEvent::PointerMove(x, y, id)
                                        : InputEvent::PointerUp(x, y, id);
    } else if (kind == "key") {
        allowed.insert("action");
        auto name = str("key");
        if (!name || name->empty()) return "\"key\" must be a key name such as \"Y\" or \"Escape\"";
        if (!j.contains("action")) return "a key line needs \"action\": \"down\" or \"up\"";
        auto action = str("action");
        if (!action || (*action != "down" && *action != "up")) return "\"action\" must be \"down\" or \"up\"";
        out.kind = InputScript::Line::Kind::Key;
        out.event = *action == "down" ? InputEvent::KeyDown(*name) : InputEvent::KeyUp(*name);
    } else if (kind == "app") {
        auto action = str("app");
        if (!action || (*action != "suspend" && *action != "resume")) return "\"app\" must be \"suspend\" or \"resume\"";
        out.kind = InputScript::Line::Kind::App;
        out.resume = *action == "resume";
        if (out.resume) {
            // Allowed on resume only, so "away" on a suspend line is refused as an unknown field.
            allowed.insert("away");
            if (j.contains("away")) {
                if (!j["away"].is_number()) return "\"away\" must be a number of seconds";
                out.away = j["away"].get<double>();
                if (!std::isfinite(out.away) || out.away < 0.0) return "\"away\" must be zero or more seconds";
            }
        }
    } else if (kind == "native") {
        out.kind = InputScript::Line::Kind::Native;
        // The handler gets text either way; an object is written back as compact JSON, with its
        // keys sorted as nlohmann's default json keeps them.
        if (j["native"].is_string())
            out.text = j["native"].get<std::string>();
        else if (j["native"].is_object())
            out.text = j["native"].dump();
        else
            return "\"native\" must be the message as a string (or an object)";
    } else {
        out.kind = InputScript::Line::Kind::Tap;
        auto path = str("tap");
        if (!path || path->empty()) return "\"tap\" must be the path of a UI object, such as \"Canvas/Play\"";
        out.text = *path;
    }

    // Comes last because each branch adds its own optional fields to the set. A misspelt "awy"
    // thus fails the line instead of quietly leaving the time away at 0.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!allowed.count(it.key())) return "unknown field \"" + it.key() + "\" in this " + kind + " line";
    return std::nullopt;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::istream& in, const std::string& sourceName, std::string& error) {
    InputScript script;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts blank lines too, so that the number in an error matches the line in the file.
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        if (number == 1) {
            std::string why;
            script.m_header = ReplayHeader::ParseLine(text, why);
            if (!why.empty()) {
                error = sourceName + ":1: " + why;
                return std::nullopt;
            }
            if (script.m_header) continue;
        }
        Line line;
        line.lineNumber = number;
        if (auto why = ParseLine(text, line)) {
            error = sourceName + ":" + std::to_string(number) + ": " + *why;
            return std::nullopt;
        }
        script.m_lines.push_back(std::move(line));
    }
    // ApplyDue stops at the first line not yet due, so the order must be by time. The stable sort
    // keeps a down and an up written with the same t in that order.
    std::stable_sort(script.m_lines.begin(), script.m_lines.end(),
                     [](const Line& a, const Line& b) { return a.t < b.t; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    // A folder or a device is no script: reading one would fail midway or never end.
    std::error_code ec;
    // A path that does not exist passes this test and is reported by the open below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return Parse(file, path, error);
}

void InputScript::ApplyDue(double frameStart, Runtime& runtime, InputState& input) {
    // One frame may take several lines: at a frame start of 0.5, lines at 0.2 and 0.5 are both
    // applied, in that order.
    while (m_next < m_lines.size() && m_lines[m_next].t <= frameStart + kTimeTolerance) {
        Line& line = m_lines[m_next++];
        switch (line.kind) {
            case Line::Kind::Pointer: {
                InputEvent e = line.event;
                // Down, move and up all record their position, so an "up" without one lands where
                // that id was last put: after a move to 300, 400 it releases there.
                auto last = std::find_if(m_lastPositions.begin(), m_lastPositions.end(),
                                         [&](const auto& p) { return p.first == e.pointerId; });
                if (!line.hasPosition && last != m_lastPositions.end()) e.position = last->second;
                if (last != m_lastPositions.end())
                    last->second = e.position;
                else
                    m_lastPositions.emplace_back(e.pointerId, e.position);
                input.Queue(e);
                break;
            }
            case Line::Kind::Key:
                input.Queue(line.event);
                break;
            case Line::Kind::App:
                if (line.resume) {
                    // The clock jumps before the resume is queued, so code that handles the resume
                    // already reads the later time; an "away" of 14400 is four hours.
                    if (line.away > 0.0) UtcClock::Advance(line.away);
                    runtime.QueueAppResume();
                    Trace::Emit("app", {{"app", "resume"}, {"away", line.away}});
                } else {
                    runtime.QueueAppSuspend();
                    Trace::Emit("app", {{"app", "suspend"}});
                }
                break;
            case Line::Kind::Native:
                if (m_native) {
                    m_native(line.text);
                } else if (!m_warnedNative) {
                    m_warnedNative = true;
                    Log::Warning("Input script: \"native\" lines are not available yet; skipped");
                }
                break;
            case Line::Kind::Tap:
                if (m_tap) {
                    m_tap(line.text);
                } else if (!m_warnedTap) {
                    m_warnedTap = true;
                    Log::Warning("Input script: \"tap\" lines are not available yet; skipped");
                }
                break;
        }
    }
}

int InputScript::Install(Runtime& runtime) {
    // The hook holds plain pointers to this script and the runtime, so the script must not be
    // moved after Install either. The input state is looked up on each call, so one set later
    // through SetCurrent receives the lines.
    Runtime* r = &runtime;
    return runtime.AddStageHook(FrameStage::BeginFrame,
                                [this, r] { ApplyDue(Time::FrameStartTime(), *r, InputState::Current()); });
}

}  // namespace quill
