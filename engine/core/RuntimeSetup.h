// What a run starts from: the screen, the platform, the preferences file, the content folder, the random seed
// and the wall clock. A Runtime is made from one; its run-wide services (input, screen, application, clock,
// random, preferences, content) take their first values from it. The defaults suit tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// Desktop is a player's build, Editor a developer's (developer tools on).
enum class PlatformKind { Android, IPhone, Desktop, Editor };

struct RuntimeSetup {
    // The screen in pixels and its density (0: the device reports none). An unusable screen is refused with an
    // error and the default kept.
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 440.0f;

    PlatformKind platform = PlatformKind::Editor;
    // No window and no audio device: null backends, scripted ads.
    bool headless = false;
    // The folder for the app's own files; empty: the default (see Application::DefaultDataPath).
    std::string persistentDataPath;

    // The preferences file, opened when the runtime is made. Empty: none (the first use gets a store in memory,
    // with a warning).
    std::string prefsPath;
    // A fresh store in memory instead of the file (tests, benchmarks).
    bool prefsInMemory = false;
    // The content folder, read when the runtime is made: its library becomes the current one and the runtime's
    // scene source. Empty: no library.
    std::string contentFolder;

    uint64_t seed = 1;

    // The wall clock: simulated from this time on, or the real clock when unset.
    std::optional<std::chrono::sys_time<std::chrono::milliseconds>> utcStart;
};

}  // namespace quill
