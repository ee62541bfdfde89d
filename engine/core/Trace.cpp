/*
 * Turns events into JSON lines for one process-wide sink. While a sink is set, a log listener
 * feeds log lines through Emit as well.
 */
#include "engine/core/Trace.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace quill {
namespace {
struct TraceState {
    Trace::Sink sink;
    int logListener = 0;
    bool emitting = false;
};
TraceState& State() {
    static TraceState s;
    return s;
}
}  // namespace

void Trace::SetSink(Sink sink) {
    TraceState& s = State();
    // Removed before a new one is added, or replacing the sink would trace each log line twice.
    if (s.logListener) {
        Log::RemoveListener(s.logListener);
        s.logListener = 0;
    }
    s.sink = std::move(sink);
    if (s.sink) {
        s.logListener = Log::AddListener([](LogLevel level, std::string_view text) {
            Emit("log", {{"level", LogLevelName(level)}, {"text", std::string(text)}});
        });
    }
}

bool Trace::Enabled() { return static_cast<bool>(State().sink); }

void Trace::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
    TraceState& s = State();
    // Events raised by the sink itself are dropped; a sink that logs would otherwise recurse
    // through the listener.
    if (!s.sink || s.emitting) return;
    s.emitting = true;
    nlohmann::ordered_json line;
    line["frame"] = Time::FrameCount();
    // Rounded to the microsecond so that summed frame times read as the times a reader expects.
    line["t"] = std::round(Time::FrameStartTime() * 1e6) / 1e6;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 in a field is replaced; dump would throw on it by default.
    s.sink(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    s.emitting = false;
}

}  // namespace quill
