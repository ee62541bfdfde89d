// The run trace: one JSON object per line with "frame", "t" (the frame's start, simulated seconds) and "event".
// The engine emits log, scene and native traffic; game code emits its own kinds where they happen.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quill {

class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Starts tracing into `sink` (and traces every log line); an empty sink stops it.
    static void SetSink(Sink sink);
    static bool Enabled();
    // Writes {"frame":..,"t":..,"event":event, ...fields}. Does nothing when tracing is off.
    static void Emit(std::string_view event, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
};

}  // namespace quill
