// The boot component of the "Init" scene: wipes progress once per new data version, runs the first-launch
// setup and the free-spin timer's start, waits 0.2 s and opens the main menu (or the level asked for).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Hook.h"

namespace game {

class Initializer : public quill::Component {
public:
    // The build's data version; progress stored under an older one is wiped once.
    int m_version = 3;

    static std::string VersionKey(int version) { return "IsNewVersion" + std::to_string(version); }
    void DeleteProgressOnNewVersion();

    // Where the boot goes instead of the main menu (the runner's start level); unbound: the menu.
    static inline quill::Hook<void()> StartOverride;

protected:
    void OnFirstFrame() override;

private:
    quill::Routine Boot();
};

}  // namespace game
