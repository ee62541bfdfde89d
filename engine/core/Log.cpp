/*
 * Holds the listeners and the echo flag in one state object created on first use. Each line goes
 * to stderr first, if echo is on, and then to the listeners in the order they were added, inside
 * the Write call.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace quill {
namespace {

struct Entry {
    int id;
    std::shared_ptr<Log::Listener> listener;
};

struct LogState {
    std::vector<Entry> listeners;
    int nextId = 1;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.echo) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A snapshot, so listeners can add or remove listeners while a line is delivered.
    std::vector<std::shared_ptr<Listener>> snapshot;
    snapshot.reserve(state.listeners.size());
    // Sharing ownership keeps a listener alive if it is removed during delivery; it still receives
    // the current line.
    for (const Entry& e : state.listeners) snapshot.push_back(e.listener);
    for (const auto& l : snapshot) (*l)(level, text);
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    // Ids count up from 1 and are not reused after a removal.
    int id = state.nextId++;
    state.listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void Log::RemoveListener(int id) {
    auto& v = State().listeners;
    std::erase_if(v, [id](const Entry& e) { return e.id == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }
bool Log::Echo() { return State().echo; }

}  // namespace quill
