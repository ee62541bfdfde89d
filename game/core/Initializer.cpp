/*
 * Runs the start-up steps in a fixed order and then opens the first real scene. The version check
 * comes first, so the first-launch setup writes into a store that has already been wiped if it had
 * to be.
 */
#include "game/core/Initializer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "game/core/BootHooks.h"
#include "game/core/SceneController.h"
#include "game/progress/PrefsX.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<Initializer>("Initializer", [](auto& t) {
    t.Field("m_version", &Initializer::m_version);
});
}  // namespace

void Initializer::DeleteProgressOnNewVersion() {
    std::string key = VersionKey(m_version);
    quill::Preferences& prefs = quill::Preferences::Current();
    // A missing key reads as 1 and counts as a new version. Raising m_version from 3 to 4 looks up
    // "IsNewVersion4", finds nothing and wipes again. The flag is written after the wipe, which
    // would otherwise delete it.
    if (prefs.GetInt(key, 1) == 1) prefs.DeleteAll();
    PrefsX::SetBool(key, false);
}

void Initializer::OnFirstFrame() { StartRoutine(Boot()); }

quill::Routine Initializer::Boot() {
    DeleteProgressOnNewVersion();
    GetRuntime().SetTargetFrameRate(60);
    SaveData::UnlockFirstAssets();
    quill::Input::SetMultiTouchEnabled(false);
    BootHooks::InitializeSpinnerTime.Call();
    co_await quill::Seconds{0.2};
    quill::Log::Info("进入游戏-------------");
    // A bound override takes the place of the menu.
    if (!StartOverride.Call()) SceneController::LoadSceneWithoutLoadingScreen("MainMenu");
}

}  // namespace game
