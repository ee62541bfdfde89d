// The in-level missions panel: while a level is played it slides in with only the mission that changed, counts
// it up and turns it into a star when it completes; when paused and at the level end it shows all three rows
// under a title. Expects the rows as MissionUIItem children of `m_missionItemParent` and the panel's animated
// object as the popup's content (or its animator's object).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/menus/Popup.h"
#include "game/progress/MissionManager.h"

namespace game {

class MissionUIItem;

class IngameMissionsPage : public Popup {
public:
    quill::Ref<quill::Text> m_topic;
    quill::Ref<quill::GameObject> m_missionItemParent;
    AudioClipData m_audioOnAppear;
    AudioClipData m_audioOnDisappear;
    AudioClipData m_audioOnMissionProgress;
    AudioClipData m_audioOnMissionStar;
    // Where the panel sits on the pause page (canvas units from the centre), clear of the page's buttons.
    quill::Vec2 m_pausedPosition{0.0f, 0.0f};
    // In play the panel shows only the row that changed: it shrinks to this height under its top edge and the
    // row takes the first row's place, so the panel keeps to the top band of the screen (0: it keeps its size).
    float m_compactHeight = 0.0f;

    // Shows the final state of the running mission update at once (empty when none runs).
    std::function<void()> Skip;

    static constexpr double kCountUpDelay = 0.7;      // before the new count shows
    static constexpr double kProgressHold = 0.7;      // the new count stays up
    static constexpr double kStarHold = 1.2;          // the star look stays up
    static constexpr double kStarInterval = 0.35;     // between the stars filling in at the level end

    void Open() override;
    // Ignored at the level end: the panel then stays with its result.
    void Close() override;
    // Shown at once, without animation, with every row (the pause page).
    void ShowPaused();
    void HidePaused();
    void ShowAllMissionItems();
    // At the level end: the stars of the completed missions fill in one after the other, each with its sound.
    void RevealStars();
    void SetTopic(const std::string& topic, quill::Color colour);
    void InitializeMissions();
    void OnMissionUpdated(const MissionManager::MissionPair& pair, bool closeAfter);

    bool IsOpen() const { return m_isOpen; }
    // Showing one row in play, shrunk to m_compactHeight.
    bool IsCompact() const { return m_compact; }
    const std::vector<quill::Ref<MissionUIItem>>& MissionItems() const { return m_missionItems; }

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Shrinks the panel around `row` (compact) or gives the panel and every row their own places back.
    void SetCompact(bool compact, const MissionUIItem* row = nullptr);
    quill::Routine MissionSequence(quill::Ref<MissionUIItem> row, int newCount, bool completed, bool closeAfter);
    quill::Routine StarSequence(std::vector<quill::Ref<MissionUIItem>> rows);

    std::vector<quill::Ref<MissionUIItem>> m_missionItems;
    quill::RoutineHandle m_missionSequence{};
    quill::RoutineHandle m_starSequence{};
    quill::Ref<quill::RectTransform> m_rect;
    quill::Vec2 m_rectStartPos{0.0f, 0.0f};
    quill::Vec2 m_fullSize{0.0f, 0.0f};
    std::vector<quill::Vec2> m_rowPositions;  // each row's own place, in m_missionItems order
    bool m_compact = false;
    bool m_isOpen = false;
    quill::Connection m_missionConnection;
};

}  // namespace game
