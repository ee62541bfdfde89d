// The application as the game sees it: which kind of platform it runs on, where its persistent data lives and
// whether it runs without a window. Each Runtime has its own, from its setup (RuntimeSetup); the defaults suit tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/RuntimeSetup.h"

namespace quill {

class Application {
public:
    // Default Editor.
    static PlatformKind Platform();
    static void SetPlatform(PlatformKind kind);
    static bool IsMobilePlatform() { return Platform() == PlatformKind::Android || Platform() == PlatformKind::IPhone; }

    // "android", "ios", "desktop", "editor" (the runner's --platform words), case-insensitive.
    static std::optional<PlatformKind> ParsePlatformKind(std::string_view text);
    static const char* PlatformName(PlatformKind kind);

    // The folder for the app's own files (preferences, saved pictures). Default: $XDG_DATA_HOME/quillbrook when
    // XDG_DATA_HOME is an absolute path, else $HOME/.local/share/quillbrook, else "quillbrook-data" in the
    // working folder. The folder is not created here; whoever writes a file into it creates it.
    static std::string PersistentDataPath();
    // An empty path goes back to the default.
    static void SetPersistentDataPath(std::string path);
    // The default above, read from the environment now.
    static std::string DefaultDataPath();

    // No window, no audio device (default false).
    static bool Headless();
    static void SetHeadless(bool headless);
};

}  // namespace quill
