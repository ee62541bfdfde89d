// Engine modules (physics, navigation, animation, rendering, audio, UI) plug themselves into every runtime:
// each registers an installer that adds its stage hooks and its per-runtime service when a Runtime is made.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quill {

class Runtime;

class RuntimeModule {
public:
    using Installer = std::function<void(Runtime&)>;
    // The order of the run-wide services (RunWide): before every module, so modules may read them as they
    // install, and they go last.
    static constexpr int kRunWideOrder = -1000;
    // `order` sorts installers (and so their hooks within a frame stage): lower first. Returns true, for use in a
    // static initialiser: `const bool kInstalled = RuntimeModule::Register("physics", 100, Install);`.
    static bool Register(std::string name, int order, Installer installer);
    static void InstallAll(Runtime& runtime);
    static std::vector<std::string> Names();
};

}  // namespace quill
