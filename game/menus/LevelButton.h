// One level's button on an episode page: the level number, its earned stars, its locked or unlocked look, the
// tap that opens the level's detail view, and the unlock animation played when the level was just unlocked.
// Expects the button, the three stars and the two looks (the locked look and the number text are optional).
#pragma once

#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class EpisodePage;
class LevelButtonStar;
class LevelDefinition;

class LevelButton : public quill::Component {
public:
    // Before the unlocked look replaces the locked one.
    static constexpr double kUnlockDelay = 1.0;

    // Set by Initialize and by the episode page.
    const ::game::LevelDefinition* LevelDefinition = nullptr;
    quill::Ref<::game::EpisodePage> EpisodePage;

    quill::Ref<quill::Text> m_lvlNumberTexts;  // optional
    std::vector<quill::Ref<LevelButtonStar>> m_levelButtonStars;
    quill::Ref<quill::GameObject> m_contentLocked;  // optional
    quill::Ref<quill::GameObject> m_contentUnlocked;
    quill::TemplateRef m_unlockEffect;  // optional particle effects
    quill::Ref<quill::Button> m_btn;

    void Initialize(const ::game::LevelDefinition& def);
    void InitializeLocks();
    void InitializeStars();
    // The tap: an unlocked level opens its detail view.
    void Open();
    void StartUnlockSequence();

    bool IsUnlocked() const;
    bool IsUnlockRunning() const { return m_unlockRoutine.IsRunning(); }

protected:
    void OnFirstFrame() override;

private:
    quill::Routine UnlockSequence();

    quill::RoutineSlot m_unlockRoutine{};
};

}  // namespace game
