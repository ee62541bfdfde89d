// The episode map: a scroll-snap pager whose page 0 is the title page and whose further pages are the story
// episodes, the arrows, the saved page, the episode lock rules, and the return from a completed level (scroll
// to the next level's episode and play its unlock). Expects the pager on its own object (its pages' parent as
// the pager's content) with the EpisodePage objects below, and the two arrows and the title page.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/ScrollSnapPager.h"
#include "game/audio/AudioClipData.h"
#include "game/core/LevelHooks.h"

namespace game {

class EpisodeDefinition;
class EpisodePage;
class LevelButton;
class MainPage;

class LevelSelection : public quill::Component {
public:
    // A level detail view is open (cleared when a map is created).
    static inline bool InPrewarm = false;
    // Set at level completion: the next level was unlocked before this play, so no unlock is shown.
    static inline bool& NextLevelWasUnlockedAlready = MenuHooks::NextLevelWasUnlockedAlready;
    // Set when the player leaves a level without completing it: the map then opens without scrolling.
    static inline bool& ReturningWithoutCompletion = MenuHooks::ReturningWithoutCompletion;

    // Before the next-level search, and the delays of the move to the next episode and its arrows.
    static constexpr double kNextLevelSearchDelay = 0.01;
    static constexpr double kNextPageDelay = 0.5;
    static constexpr double kNextPageArrowsDelay = 0.75;
    static constexpr double kArrowsDelay = 0.3;

    // The pager on this object, taken at creation; it is also the scroll area that drags move.
    quill::Ref<quill::ScrollSnapPager> ScrollSnap;
    quill::Ref<quill::GameObject> m_arrowLeft;
    quill::Ref<quill::GameObject> m_arrowRight;
    AudioClipData m_levelUnlockAudio;
    quill::Ref<::game::MainPage> m_mainPage;

    // Unlocks the episode for good once the stars reach its requirement; otherwise its saved flag.
    static bool IsEpisodeLocked(const EpisodeDefinition& ep);
    // The first level button of the episode pages whose level is MainMenu::NextLevel, or nullptr (warned).
    LevelButton* FindNextLevelButton() const;
    bool IsLevelInSameEpisodeAsCurrentLevel(const LevelButton* button) const;
    void CheckLocks();
    void NextPage();
    void PreviousPage();
    void HideArrows();
    void DelayedUpdateArrows();
    void UpdateArrows();
    void SaveCurrentEpisode();
    void SetScrollRectEnabled(bool enabled);
    // The privacy button.
    void CLICK_YINSIBTUTTON();

    int CurrentPage() const;
    const std::vector<quill::Ref<EpisodePage>>& EpisodePages() const { return m_epPages; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    quill::Routine StartSequence();
    void CollectEpisodePages();

    std::vector<quill::Ref<EpisodePage>> m_epPages;
    quill::RoutineHandle m_changePageRoutine{};
    quill::RoutineSlot m_startRoutine{};
    quill::Connection m_dragStarted;
    quill::Connection m_dragFinished;
    quill::Connection m_hideArrowsHook;
    quill::Connection m_updateArrowsHook;
};

}  // namespace game
