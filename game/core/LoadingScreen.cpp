#include "game/core/LoadingScreen.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/core/SceneController.h"
#include "game/core/Tips.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LoadingScreen>("LoadingScreen", [](auto& t) {
    t.Field("m_bg", &LoadingScreen::m_bg);
    t.Field("m_bgColors", &LoadingScreen::m_bgColors);
    t.Field("m_animator", &LoadingScreen::m_animator);
    t.Field("m_appearAnimation", &LoadingScreen::m_appearAnimation);
    t.Field("m_disappearAnimation", &LoadingScreen::m_disappearAnimation);
    t.Field("m_tipText", &LoadingScreen::m_tipText);
    t.Field("m_delayBeforeLoad", &LoadingScreen::m_delayBeforeLoad);
    t.Operation("StartLoad", &LoadingScreen::StartLoad);
});
}  // namespace

void LoadingScreen::StartLoad(const std::string& scene) {
    m_loadRoutine.Restart(*this, LoadSequence(scene));
}

quill::ClipPlayback* LoadingScreen::Animator() const {
    auto* player = dynamic_cast<quill::ClipPlayback*>(m_animator.Get());
    if (!player && m_animator.Get())
        quill::Log::Error("LoadingScreen: m_animator of \"" + GetGameObject().Path() + "\" can't play clips");
    return player;
}

quill::Routine LoadingScreen::PlayAndWait(quill::ClipPlayback& animator, std::string clip) {
    if (!animator.PlayClip(clip, true)) co_return;
    // Tested before the first wait: the clip was just started, so at least one frame passes.
    while (animator.IsPlaying()) co_await quill::NextFrame{};
}

quill::Routine LoadingScreen::LoadSequence(std::string scene) {
    // The overlay outlives the scene it replaces.
    GetRuntime().DontDestroyOnLoad(GetGameObject());

    if (m_bgColors.empty()) {
        quill::Log::Error("LoadingScreen has no background colours; the background keeps its colour");
    } else if (m_bg) {
        m_bg->color = m_bgColors[static_cast<size_t>(quill::Random::Range(0, static_cast<int>(m_bgColors.size())))];
    }
    if (m_tipText) m_tipText->text = "提示: " + Tips::GetRandomTip();

    quill::ClipPlayback* animator = Animator();
    if (m_appearAnimation && animator) co_await PlayAndWait(*animator, m_appearAnimation.Name());

    if (m_delayBeforeLoad > 0.0f) co_await quill::Seconds{m_delayBeforeLoad};
    SceneController::LoadSceneWithoutLoadingScreen(scene);
    // While it fades out the new scene is there to play: taps go through to it.
    if (m_bg) m_bg->raycastTarget = false;
    if (m_tipText) m_tipText->raycastTarget = false;

    animator = Animator();  // the animator may have gone with the old scene's objects in the meantime
    if (m_disappearAnimation && animator) co_await PlayAndWait(*animator, m_disappearAnimation.Name());
    GetRuntime().Destroy(GetGameObject());
}

}  // namespace game
