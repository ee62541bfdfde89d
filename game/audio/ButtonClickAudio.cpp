/*
 * Ties a button's click to one sound chosen by the component's type. On the first frame the
 * component looks up the Button beside it and subscribes PlayClick, which is also registered as a
 * named operation and so does not depend on that subscription.
 */
#include "game/audio/ButtonClickAudio.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
using T = ButtonClickAudio::Type;
const bool kTypeNames = quill::RegisterEnum<T>({{"Positive", T::Positive}, {"Negative", T::Negative}, {"Custom", T::Custom}});
const bool kRegistered = quill::TypeRegistry::Register<ButtonClickAudio>("ButtonClickAudio", [](auto& t) {
    t.Field("m_type", &ButtonClickAudio::m_type);
    t.Field("m_customAudioToPlay", &ButtonClickAudio::m_customAudioToPlay);
    t.Operation("PlayClick", &ButtonClickAudio::PlayClick);
});
}  // namespace

void ButtonClickAudio::OnFirstFrame() {
    auto* button = GetGameObject().GetComponent<quill::Button>();
    // Without a Button nothing is subscribed, so the log entry is the only sign that clicks stay
    // silent.
    if (!button) {
        quill::Log::Error("Couldn't find a Button on \"" + GetGameObject().Path() + "\" for its click sound!");
        return;
    }
    button->AddListener(*this, [this] { PlayClick(); });
}

void ButtonClickAudio::PlayClick() {
    AudioManager* manager = AudioManager::Instance.Get();
    if (!manager) return;
    switch (m_type) {
        // The two generic clips are read from the manager at each click, so a change to its list
        // takes effect at once.
        case Type::Positive: manager->PlaySFX(manager->GenericUIAudioClips.ButtonClickPositive, false); break;
        case Type::Negative: manager->PlaySFX(manager->GenericUIAudioClips.ButtonClickNegative, false); break;
        case Type::Custom: manager->PlaySFX(m_customAudioToPlay, false); break;
    }
}

}  // namespace game
