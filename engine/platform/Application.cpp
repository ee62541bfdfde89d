/*
 * Holds the platform kind, data folder and headless flag of one runtime and hands them out through
 * static calls. The values start from the RuntimeSetup and can be replaced later by the setters.
 * Getters and setters take the same mutex and copy values in or out, so no caller keeps a
 * reference into the shared state. The data folder is worked out from the environment when no
 * explicit path is stored.
 */
#include "engine/platform/Application.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/AsciiText.h"
#include "engine/core/RunWide.h"

namespace quill {
namespace {

// The application of one runtime, from its setup.
struct AppState {
    explicit AppState(const RuntimeSetup& setup)
        : platform(setup.platform), dataPath(setup.persistentDataPath), headless(setup.headless) {}
    std::mutex mutex;
    PlatformKind platform;
    std::string dataPath;  // empty: the default
    bool headless;
};
const bool kInstalled = RunWide<AppState>::Register("application");

AppState& State() { return RunWide<AppState>::Get(); }

}  // namespace

PlatformKind Application::Platform() {
    std::lock_guard lock(State().mutex);
    return State().platform;
}

void Application::SetPlatform(PlatformKind kind) {
    std::lock_guard lock(State().mutex);
    State().platform = kind;
}

std::optional<PlatformKind> Application::ParsePlatformKind(std::string_view text) {
    // Lowered once, so "iOS" and "IOS" both match; the whole word must match, with no trimming
    // here.
    std::string word = AsciiLower(text);
    if (word == "android") return PlatformKind::Android;
    if (word == "ios") return PlatformKind::IPhone;
    if (word == "desktop") return PlatformKind::Desktop;
    if (word == "editor") return PlatformKind::Editor;
    return std::nullopt;
}

const char* Application::PlatformName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::IPhone: return "ios";
        case PlatformKind::Desktop: return "desktop";
        case PlatformKind::Editor: return "editor";
    }
    return "editor";
}

std::string Application::DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried next.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quillbrook";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/quillbrook";
    return "quillbrook-data";
}

std::string Application::PersistentDataPath() {
    {
        // The lock covers just the stored path and ends with this block; the environment lookup
        // below needs no shared state.
        std::lock_guard lock(State().mutex);
        if (!State().dataPath.empty()) return State().dataPath;
    }
    return DefaultDataPath();
}

void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(State().mutex);
    // Storing an empty string is what makes PersistentDataPath compute the default again.
    State().dataPath = std::move(path);
}

bool Application::Headless() {
    std::lock_guard lock(State().mutex);
    return State().headless;
}

void Application::SetHeadless(bool headless) {
    std::lock_guard lock(State().mutex);
    State().headless = headless;
}

}  // namespace quill
