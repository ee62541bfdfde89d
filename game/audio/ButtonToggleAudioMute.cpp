/*
 * Connects a button to one of the saved mute switches and keeps two child objects in step with it.
 * The component stores no mute state: Mute reads the saved value, passes its opposite to the
 * AudioManager, and UpdateVisuals reads the saved value again. That order matters, since the looks
 * must be drawn after the manager has changed the switch.
 */
#include "game/audio/ButtonToggleAudioMute.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
using T = ButtonToggleAudioMute::Type;
const bool kTypeNames = quill::RegisterEnum<T>({{"SFX", T::SFX}, {"Music", T::Music}});
const bool kRegistered = quill::TypeRegistry::Register<ButtonToggleAudioMute>("ButtonToggleAudioMute", [](auto& t) {
    t.Field("m_type", &ButtonToggleAudioMute::m_type);
    t.Field("m_contentEnabled", &ButtonToggleAudioMute::m_contentEnabled);
    t.Field("m_contentDisabled", &ButtonToggleAudioMute::m_contentDisabled);
    t.Operation("Mute", &ButtonToggleAudioMute::Mute);
    t.Operation("UpdateVisuals", &ButtonToggleAudioMute::UpdateVisuals);
});
}  // namespace

void ButtonToggleAudioMute::OnFirstFrame() {
    if (auto* button = GetGameObject().GetComponent<quill::Button>())
        button->AddListener(*this, [this] { Mute(); });
    else
        quill::Log::Error("Couldn't find a Button on \"" + GetGameObject().Path() + "\" for its mute switch!");
    UpdateVisuals();
}

void ButtonToggleAudioMute::Mute() {
    // With no manager the switch stays as it was, and the update below just shows the saved state
    // again.
    if (AudioManager* manager = AudioManager::Instance.Get()) {
        if (m_type == Type::Music)
            manager->SetAudioMusicMuted(!SaveData::IsMusicMuted());
        else
            manager->SetAudioSFXMuted(!SaveData::IsSFXMuted());
    }
    UpdateVisuals();
}

void ButtonToggleAudioMute::UpdateVisuals() {
    // Both looks go off first, so whichever was active before, one at most is left on.
    quill::SetActive(m_contentEnabled, false);
    quill::SetActive(m_contentDisabled, false);
    bool muted = m_type == Type::Music ? SaveData::IsMusicMuted() : SaveData::IsSFXMuted();
    quill::SetActive(muted ? m_contentDisabled : m_contentEnabled, true);
}

}  // namespace game
