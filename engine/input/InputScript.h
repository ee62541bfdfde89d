// The scripted input source of headless runs: one JSON object per line, each applied at the first frame whose
// start time is at least its "t" (simulated seconds). Pointer and key lines feed InputState; app lines jump the
// simulated UTC clock and queue suspend/resume notifications; "native" and "tap" lines go to handlers.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/ReplayHeader.h"

namespace quill {

class Runtime;
class InputState;

// Line forms (coordinates are screen pixels, origin bottom-left):
//   {"t":1.0,"pointer":"down","x":540,"y":960}     also "move" and "up" ("up" may leave out x and y: the
//                                                   pointer's last scripted position); optional "id" (0..)
//   {"t":1.0,"key":"Y","action":"down"}            or "up"
//   {"t":1.0,"app":"suspend"}
//   {"t":1.0,"app":"resume","away":14400}          "away": seconds spent suspended (0 when left out)
//   {"t":1.0,"native":"{\"cmd\":\"8\"}"}           a message of the native ad layer (a string, or an object)
//   {"t":1.0,"tap":"Path/To/Button"}               a tap on the centre of that UI object
// Line 1 may be a replay header ({"replay":1,...}, see ReplayHeader.h) instead of an event; it applies to nothing.
// Blank lines are skipped. Lines may come in any order of t; lines with the same t keep their order.
class InputScript {
public:
    struct Line {
        enum class Kind { Pointer, Key, App, Native, Tap };
        double t = 0.0;
        int lineNumber = 0;
        Kind kind = Kind::Pointer;
        InputEvent event;      // Pointer and Key
        bool hasPosition = true;  // Pointer "up" without x and y: false
        bool resume = false;   // App: resume (true) or suspend
        double away = 0.0;     // App resume: seconds away
        std::string text;      // Native: the message; Tap: the object path
    };

    // Reads a whole script. On the first malformed line: nullopt, and `error` reads "<source>:<line>: <what>".
    static std::optional<InputScript> Parse(std::istream& in, const std::string& sourceName, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Applies, in order, every line not yet applied whose t is at most `frameStart` (to a microsecond's
    // tolerance, so sums of frame times meet the times written in the script).
    void ApplyDue(double frameStart, Runtime& runtime, InputState& input);
    // Adds a BeginFrame hook that applies the lines due at the frame's start to InputState::Current(), so that
    // pointer and key lines are sampled by that frame's input stage and app lines delivered in that frame.
    // The script must outlive the hook.
    int Install(Runtime& runtime);

    // Receivers of "native" and "tap" lines. Without one, such lines are skipped with one warning per kind.
    void SetNativeHandler(std::function<void(const std::string& message)> handler) { m_native = std::move(handler); }
    void SetTapHandler(std::function<void(const std::string& path)> handler) { m_tap = std::move(handler); }

    const std::vector<Line>& Lines() const { return m_lines; }
    // The header of a recorded script, when its line 1 is one.
    const std::optional<ReplayHeader>& Header() const { return m_header; }
    bool Finished() const { return m_next >= m_lines.size(); }

private:
    std::vector<Line> m_lines;
    std::optional<ReplayHeader> m_header;
    size_t m_next = 0;
    std::vector<std::pair<int, Vec2>> m_lastPositions;  // per scripted pointer id
    std::function<void(const std::string&)> m_native;
    std::function<void(const std::string&)> m_tap;
    bool m_warnedNative = false;
    bool m_warnedTap = false;
};

}  // namespace quill
