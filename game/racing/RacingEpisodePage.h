// One racing episode's page in the racing menu: the episode's title, its level button and play button when
// unlocked, the offer to unlock it with sugar cubes (stars, requirement, price) or the locked look. Expects a
// RacingMenu above it, its level button and its three contents set.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/progress/EpisodeDefinitions.h"

namespace game {

class LevelButton;
class LevelDefinition;
class RacingMenu;

class RacingEpisodePage : public quill::Component {
public:
    static constexpr double kLockedContentDelay = 0.02;

    EpisodeDefinitions::RacingEpisodeID m_episode = EpisodeDefinitions::RacingEpisodeID::RacingKitchen;
    quill::Ref<quill::GameObject> m_levelContent;
    quill::Ref<quill::GameObject> m_unlockableContent;
    quill::Ref<quill::GameObject> m_lockedContent;
    std::vector<quill::Ref<quill::Text>> m_episodeTopics;
    quill::Ref<LevelButton> m_lvlBtn;
    const LevelDefinition* m_currentLevelDef = nullptr;
    quill::Ref<RacingMenu> m_racingMenu;
    quill::Ref<quill::Text> m_currentStarsText;
    quill::Ref<quill::Text> m_requiredStarsText;
    quill::Ref<quill::Text> m_priceText;
    AudioClipData m_unlockWithSCAudio;
    int m_unlockPrice = 0;
    const EpisodeDefinition* m_epDef = nullptr;

    void ReInitialize();
    void UnlockViaSC();
    void Play();
    void SetRequiredStars();
    void SetContentLocked();
    void SetContentUnlocked();

protected:
    void OnFirstFrame() override;

private:
    // Names the level button after the episode's first level and initialises it with that level.
    void InitializeButton();

    quill::RoutineHandle m_lockedRoutine{};
};

}  // namespace game
