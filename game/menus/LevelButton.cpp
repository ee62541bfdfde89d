/*
 * Shows one level's state from the save data and passes a tap on to the episode page. Initialize
 * stores the level, then sets the number, the locked or unlocked look and the stars; the tap
 * listener is attached separately on the first frame. Whether the level is open is read from the
 * save data at each use, but the looks do not follow a change until InitializeLocks or the unlock
 * sequence runs. That sequence is display only: it switches looks, sound, particles and menu
 * input, and writes no save data.
 */
#include "game/menus/LevelButton.h"

#include <string>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/menus/EpisodePage.h"
#include "game/menus/LevelButtonStar.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LevelButton>("LevelButton", [](auto& t) {
    t.Field("m_lvlNumberTexts", &LevelButton::m_lvlNumberTexts);
    t.Field("m_levelButtonStars", &LevelButton::m_levelButtonStars);
    t.Field("m_contentLocked", &LevelButton::m_contentLocked);
    t.Field("m_contentUnlocked", &LevelButton::m_contentUnlocked);
    t.Field("m_unlockEffect", &LevelButton::m_unlockEffect);
    t.Field("m_btn", &LevelButton::m_btn);
    t.Operation("Open", &LevelButton::Open);
    t.Operation("InitializeLocks", &LevelButton::InitializeLocks);
    t.Operation("InitializeStars", &LevelButton::InitializeStars);
    t.Operation("StartUnlockSequence", &LevelButton::StartUnlockSequence);
});

void SetInput(bool enabled) {
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->SetInput(enabled);
}
}  // namespace

void LevelButton::OnFirstFrame() {
    if (quill::Button* button = m_btn.Get()) button->AddListener(*this, [this] { Open(); });
    else quill::Log::Error("Couldn't find Button of " + GetGameObject().Path() + "!");
}

// Keeps a pointer to the definition, not a copy, so the definition must outlive the button's use
// of it. The pointer is stored first because the lock and star steps both read it.
void LevelButton::Initialize(const ::game::LevelDefinition& def) {
    LevelDefinition = &def;
    if (quill::Text* number = m_lvlNumberTexts.Get()) number->SetText(std::to_string(def.Index));
    InitializeLocks();
    InitializeStars();
}

// A button without a level counts as locked, so Open can dereference the pointer once this has
// returned true.
bool LevelButton::IsUnlocked() const { return LevelDefinition && !SaveData::GetLevelSaveData(*LevelDefinition).Locked; }

void LevelButton::InitializeLocks() {
    quill::SetActive(m_contentLocked, false);
    quill::SetActive(m_contentUnlocked, false);
    const bool unlocked = IsUnlocked();
    quill::SetActive(unlocked ? m_contentUnlocked : m_contentLocked, true);
    if (quill::Button* button = m_btn.Get()) button->interactable = unlocked;
}

// Stars fill from the left by number of completed missions, not by which ones: with only the first
// and third done, stars 0 and 1 light up. Extra missions beyond the star list are ignored.
void LevelButton::InitializeStars() {
    if (!LevelDefinition) return;
    int earned = 0;
    for (const MissionDefinition& mission : LevelDefinition->Missions)
        if (SaveData::IsMissionCompleted(*LevelDefinition, mission)) ++earned;
    for (int i = 0; i < earned && i < static_cast<int>(m_levelButtonStars.size()); ++i)
        if (LevelButtonStar* star = m_levelButtonStars[static_cast<size_t>(i)].Get()) star->SetActive(true);
}

void LevelButton::Open() {
    if (!IsUnlocked()) return;
    if (::game::EpisodePage* page = EpisodePage.Get()) page->GoToPrewarm(*LevelDefinition);
}

void LevelButton::StartUnlockSequence() {
    m_unlockRoutine.Restart(*this, UnlockSequence());
}

quill::Routine LevelButton::UnlockSequence() {
    SetInput(false);
    // The save data may already count the level as open, so the locked look is put back for the
    // delay before the change.
    quill::SetActive(m_contentLocked, true);
    quill::SetActive(m_contentUnlocked, false);
    co_await quill::Seconds{kUnlockDelay};

    const LevelSelection* selection = EpisodePage ? GetGameObject().GetComponentInParent<LevelSelection>(true) : nullptr;
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && selection && selection->m_levelUnlockAudio.IsValid())
        audio->PlaySFX(selection->m_levelUnlockAudio);
    if (!m_unlockEffect.Empty()) {
        quill::Transform& self = GetTransform();
        if (quill::GameObject* effect =
                quill::Resources::Instantiate(m_unlockEffect.Name(), self.Position(), self.Rotation(), &self)) {
            // The effect is a child of the button, so its local scale is set to 1 to follow the
            // button's own scale.
            effect->GetTransform().SetLocalScale(quill::Vec3(1.0f));
            for (quill::ParticleSystem* particles : effect->GetComponentsInChildren<quill::ParticleSystem>())
                particles->Play();
        }
    }
    quill::SetActive(m_contentLocked, false);
    quill::SetActive(m_contentUnlocked, true);
    SetInput(true);
    if (LevelDefinition) quill::Trace::Emit("level_unlocked", {{"scene", LevelDefinition->Scene}});
}

}  // namespace game
