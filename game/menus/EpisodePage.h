// One story episode's page of the map: its title, and either its level buttons, a locked panel with the star
// requirement, or an unlock offer paid in sugar cubes; tapping an unlocked level turns the page over to the
// level's detail view (its three missions and the play button). Expects the content groups, the level buttons
// as children of `m_levelsParent`, the mission rows as children of `m_missionsParent`, and the texts.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/progress/EpisodeDefinitions.h"

namespace game {

class LevelButton;
class LevelDefinition;
class LevelSelection;
class MissionUIItem;

class EpisodePage : public quill::Component {
public:
    static inline const std::string kIdleClipName = "EpisodeIdle01";
    // Between the page turn's start and the swap of the two views.
    static constexpr double kPageSwitchDelay = 0.1;
    // Before a locked page shows its panel.
    static constexpr double kLockedContentDelay = 0.02;

    EpisodeDefinitions::StoryEpisodeID m_episode = EpisodeDefinitions::StoryEpisodeID::KitchenI;

    quill::Ref<quill::GameObject> m_levelContent;
    quill::Ref<quill::GameObject> m_prewarmContent;
    quill::Ref<quill::GameObject> m_unlockableContent;
    quill::Ref<quill::GameObject> m_lockedContent;
    quill::Ref<quill::GameObject> m_levelsParent;
    quill::Ref<quill::GameObject> m_missionsParent;

    std::vector<quill::Ref<quill::Text>> m_episodeTopics;
    quill::Ref<quill::Text> m_prewarmTopic;
    quill::Ref<quill::Text> m_currentStarsText;
    quill::Ref<quill::Text> m_requiredStarsText;
    quill::Ref<quill::Text> m_priceText;

    quill::Ref<quill::Animation> m_idleAnimator;
    quill::ClipRef m_idleClip;  // registered as "EpisodeIdle01"
    quill::Ref<quill::Animation> m_pageSwitchAnimator;
    AudioClipData m_unlockWithSCAudio;

    // Found on the first frame.
    std::vector<quill::Ref<LevelButton>> LevelButtons;

    void ReInitialize();
    void InitializeLevelsUnlockedState();
    void InitializeBossUnlockedState();
    void InitializeLockedState();
    void SetContentUnlocked();
    void SetContentLocked();
    void SetEpisodeTopic(const std::string& topic);
    void SetIdleAnimation(bool animate);
    void SetRequiredStars();
    bool HasEnoughStars() const;
    // The unlock offer's button.
    void UnlockViaSC();
    void GoToPrewarm(const LevelDefinition& def);
    // The detail view's back button.
    void ClosePrewarm();
    // The play button.
    void Play();
    void InitializeMissions(const LevelDefinition& def);

    const EpisodeDefinition* EpisodeDef() const { return m_epDef; }
    int UnlockPrice() const { return m_unlockPrice; }
    const LevelDefinition* CurrentLevelDef() const { return m_currentLevelDef; }
    const std::vector<quill::Ref<MissionUIItem>>& MissionItems() const { return m_missionItems; }

protected:
    void OnFirstFrame() override;

private:
    // Names and initialises the first `count` buttons with the episode's levels.
    void InitializeButtons(size_t count);
    quill::Routine PageSwitch(bool toPrewarm);

    const EpisodeDefinition* m_epDef = nullptr;
    std::vector<quill::Ref<MissionUIItem>> m_missionItems;
    int m_unlockPrice = 0;
    const LevelDefinition* m_currentLevelDef = nullptr;
    quill::Ref<LevelSelection> m_levelSelection;
    quill::RoutineHandle m_lockedRoutine{};
    quill::RoutineSlot m_pageSwitchRoutine{};
};

}  // namespace game
