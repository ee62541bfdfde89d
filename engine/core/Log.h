// The one log of the engine and the game: info, warning and error lines delivered to listeners
// (the trace, the on-screen log, stderr). Listeners may be added and removed while a line is delivered.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quill {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Whether lines are echoed to stderr (on by default; tests switch it off).
    static void SetEcho(bool echo);
    static bool Echo();
};

// Adds a listener for its lifetime: the usual way to capture the log in a test.
class ScopedLogListener {
public:
    explicit ScopedLogListener(Log::Listener listener) : m_id(Log::AddListener(std::move(listener))) {}
    ~ScopedLogListener() { Log::RemoveListener(m_id); }
    ScopedLogListener(const ScopedLogListener&) = delete;
    ScopedLogListener& operator=(const ScopedLogListener&) = delete;

private:
    int m_id;
};

}  // namespace quill
