/*
 * Keeps the missions panel in step with the level, driven both by mission updates and by direct
 * calls that show the whole list. OnFirstFrame gathers the rows and records the panel's resting
 * place, size and row positions; SetCompact computes its layouts from those values. An update
 * leaves one row active, compacts the panel and starts MissionSequence, which opens the panel,
 * counts up and closes it if asked. ShowPaused places the panel without its clip and HidePaused
 * undoes that. ShowAllMissionItems has to run before RevealStars, which passes over inactive rows.
 */
#include "game/ingame_ui/IngameMissionsPage.h"

#include <string>
#include <utility>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/MissionUIItem.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/SaveData.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
// Initialising this constant is what registers the type. The quoted names are independent of the
// C++ identifiers, so renaming a member does not change the name it is registered under.
const bool kRegistered = quill::TypeRegistry::Register<IngameMissionsPage>("IngameMissionsPage", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_topic", &IngameMissionsPage::m_topic);
    t.Field("m_missionItemParent", &IngameMissionsPage::m_missionItemParent);
    t.Field("m_audioOnAppear", &IngameMissionsPage::m_audioOnAppear);
    t.Field("m_audioOnDisappear", &IngameMissionsPage::m_audioOnDisappear);
    t.Field("m_audioOnMissionProgress", &IngameMissionsPage::m_audioOnMissionProgress);
    t.Field("m_audioOnMissionStar", &IngameMissionsPage::m_audioOnMissionStar);
    t.Field("m_pausedPosition", &IngameMissionsPage::m_pausedPosition);
    t.Field("m_compactHeight", &IngameMissionsPage::m_compactHeight);
    t.Operation("ShowPaused", &IngameMissionsPage::ShowPaused);
    t.Operation("HidePaused", &IngameMissionsPage::HidePaused);
    t.Operation("ShowAllMissionItems", &IngameMissionsPage::ShowAllMissionItems);
});
}  // namespace

void IngameMissionsPage::OnEnable() {
    m_missionConnection = MissionManager::OnMissionUpdated.Subscribe(this, &IngameMissionsPage::OnMissionUpdated);
}

void IngameMissionsPage::OnDisable() { m_missionConnection.Disconnect(); }

void IngameMissionsPage::OnFirstFrame() {
    Popup::OnFirstFrame();
    m_missionItems.clear();
    if (quill::GameObject* parent = m_missionItemParent.Get())
        for (quill::Transform* child : parent->GetTransform().Children())
            if (MissionUIItem* row = child->GetGameObject().GetComponent<MissionUIItem>()) m_missionItems.emplace_back(row);
    // The animator's object takes precedence over the content, because the rect to measure and
    // move is the one the clips animate.
    quill::GameObject* animated = m_animator ? &m_animator.Get()->GetGameObject() : m_content.Get();
    m_rect = animated ? animated->GetComponent<quill::RectTransform>() : nullptr;
    // The baseline has to be read before SetCompact or ShowPaused moves the panel; otherwise a
    // shifted place would become the resting one.
    if (quill::RectTransform* rect = m_rect.Get()) {
        m_rectStartPos = rect->anchoredPosition;
        m_fullSize = rect->sizeDelta;
    }
    m_rowPositions.clear();
    for (const quill::Ref<MissionUIItem>& r : m_missionItems) {
        const MissionUIItem* row = r.Get();
        const quill::RectTransform* rect = row ? row->GetGameObject().GetComponent<quill::RectTransform>() : nullptr;
        // A row without a rect still gets an entry, which keeps the indexes of m_rowPositions and
        // m_missionItems aligned.
        m_rowPositions.push_back(rect ? rect->anchoredPosition : quill::Vec2(0.0f));
    }
    // With a full height of 300, a compact height of 120 is accepted, while 400 or -5 is reset to
    // 0, which turns compacting off. The upper bound is tested only when the full height is
    // positive.
    if (m_compactHeight < 0.0f || (m_compactHeight > m_fullSize.y && m_fullSize.y > 0.0f)) {
        quill::Log::Warning("IngameMissionsPage on \"" + GetGameObject().Path() + "\": m_compactHeight " +
                            std::to_string(m_compactHeight) + " is outside 0.." + std::to_string(m_fullSize.y) +
                            "; the panel keeps its size");
        m_compactHeight = 0.0f;
    }
    InitializeMissions();
}

void IngameMissionsPage::InitializeMissions() {
    const LevelDefinition* level = GameManager::CurrentLevel;
    if (!level) {
        quill::Log::Info("GameManager.CurrentLevel is null.");
        return;
    }
    if (GameManager::IsRacing()) return;
    // Rows and missions pair up by index and the shorter list decides: with three rows and two
    // missions, the third row is left untouched.
    for (size_t i = 0; i < m_missionItems.size() && i < level->Missions.size(); ++i)
        if (MissionUIItem* row = m_missionItems[i].Get())
            row->Initialize(level->Missions[i], SaveData::IsMissionCompleted(*level, level->Missions[i]));
}

void IngameMissionsPage::Open() {
    // A refused open leaves m_isOpen false, so a later call can try again.
    if (m_isOpen || !ReadyToOpen()) return;
    m_isOpen = true;
    PlayPageAudio(m_audioOnAppear);
    Popup::Open();
}

void IngameMissionsPage::Close() {
    // A MissionSequence that outlives the level also ends up here, so its closeAfter cannot take
    // the result rows away.
    if (GameManager::CurrentState() == GameState::LevelEnd) return;
    PlayPageAudio(m_audioOnDisappear);
    m_isOpen = false;
    Popup::Close();
}

void IngameMissionsPage::ShowPaused() {
    // A clip caught half-way (the panel growing in or shrinking away) would freeze there under the pause page.
    quill::SetActive(m_content, true);
    SettleShown();
    if (quill::Animation* animator = m_animator.Get()) animator->SetEnabled(false);
    // Set before ShowAllMissionItems so that its call to Open returns at once, without the appear
    // sound or the opening clip.
    m_isOpen = true;
    ShowAllMissionItems();
    // Has to come last: the SetCompact(false) inside ShowAllMissionItems moves the panel back to
    // m_rectStartPos.
    if (quill::RectTransform* rect = m_rect.Get()) rect->anchoredPosition = m_pausedPosition;
}

void IngameMissionsPage::HidePaused() {
    // Also moves the panel from m_pausedPosition back to its resting place before the animator
    // takes over again.
    SetCompact(false);
    if (quill::Animation* animator = m_animator.Get()) animator->SetEnabled(true);
    quill::SetActive(m_content, false);
    m_isOpen = false;
}

void IngameMissionsPage::ShowAllMissionItems() {
    // Without this, a row that had taken the first row's place would overlap it once all rows are
    // active.
    SetCompact(false);
    for (const quill::Ref<MissionUIItem>& r : m_missionItems)
        if (MissionUIItem* row = r.Get()) row->GetGameObject().SetActive(true);
    Open();
}

void IngameMissionsPage::SetTopic(const std::string& topic, quill::Color colour) {
    if (quill::Text* text = m_topic.Get()) {
        text->SetText(topic);
        text->color = colour;
    }
}

void IngameMissionsPage::OnMissionUpdated(const MissionManager::MissionPair& pair, bool closeAfter) {
    MissionUIItem* shown = nullptr;
    for (const quill::Ref<MissionUIItem>& r : m_missionItems) {
        MissionUIItem* row = r.Get();
        if (!row) continue;
        // Rows hold the level's own definitions, so the match uses InitialMission; CurrentMission
        // carries the running count. If two rows match, the first is kept and the other hidden.
        const bool match = !shown && row->Shows(pair.InitialMission);
        row->GetGameObject().SetActive(match);
        if (match) shown = row;
    }
    if (m_missionSequence.IsRunning()) {
        // The interrupted update jumps to its final state first. If 4 was still pending when 5
        // arrives, its row is set to 4 before the new sequence starts.
        if (Skip) Skip();
        StopRoutine(m_missionSequence);
    }
    if (!shown || !GetGameObject().ActiveInHierarchy()) return;
    // The layout changes before the routine starts, so the panel is already compact when
    // MissionSequence opens it.
    SetCompact(true, shown);
    m_missionSequence = StartRoutine(MissionSequence(shown, pair.CurrentMission.Count, pair.Completed, closeAfter));
}

void IngameMissionsPage::RevealStars() {
    std::vector<quill::Ref<MissionUIItem>> earned;
    for (const quill::Ref<MissionUIItem>& r : m_missionItems) {
        MissionUIItem* row = r.Get();
        const quill::GameObject* star = row ? row->m_contentAchieved.Get() : nullptr;
        // Earned missions are recognised by their visible star content. ActiveSelf ignores the
        // parents, so this works even while the panel itself is hidden.
        if (!star || !star->ActiveSelf() || !row->GetGameObject().ActiveSelf()) continue;
        row->ShowNotCompleteVisuals();
        earned.push_back(r);
    }
    StopRoutine(m_starSequence);
    if (earned.empty()) return;
    if (GetGameObject().ActiveInHierarchy()) {
        // StarSequence takes the list by value, so the coroutine keeps its own rows after this
        // method returns.
        m_starSequence = StartRoutine(StarSequence(std::move(earned)));
        return;
    }
    for (const quill::Ref<MissionUIItem>& r : earned)  // no routine can run here: all at once
        if (MissionUIItem* row = r.Get()) row->ShowCompleteVisuals(false);
}

quill::Routine IngameMissionsPage::StarSequence(std::vector<quill::Ref<MissionUIItem>> rows) {
    for (const quill::Ref<MissionUIItem>& r : rows) {
        // The wait precedes each star, the first included: three rows fill in at about 0.35, 0.70
        // and 1.05 seconds.
        co_await quill::RealSeconds{kStarInterval};
        MissionUIItem* row = r.Get();
        if (!row) continue;
        row->ShowCompleteVisuals(true);
        PlayPageAudio(m_audioOnMissionStar);
    }
}

void IngameMissionsPage::SetCompact(bool compact, const MissionUIItem* row) {
    // With no compact height set, a compact request becomes the normal layout and `row` has no
    // effect.
    compact = compact && m_compactHeight > 0.0f;
    m_compact = compact;
    quill::RectTransform* panel = m_rect.Get();
    if (panel) {
        // Pivot in the middle: lowering the height by d keeps the top edge when the centre rises by d/2.
        const float drop = compact ? m_fullSize.y - m_compactHeight : 0.0f;
        // From a height of 300 to 120, drop is 180 and the centre rises by 90. The top edge was
        // 150 above the old centre and is now 90 + 60 = 150 above it. Starting from the stored
        // values keeps repeated calls from adding up.
        panel->sizeDelta = quill::Vec2(m_fullSize.x, m_fullSize.y - drop);
        panel->anchoredPosition = m_rectStartPos + quill::Vec2(0.0f, drop * 0.5f);
    }
    for (size_t i = 0; i < m_missionItems.size() && i < m_rowPositions.size(); ++i) {
        MissionUIItem* item = m_missionItems[i].Get();
        quill::RectTransform* rect = item ? item->GetGameObject().GetComponent<quill::RectTransform>() : nullptr;
        if (!rect) continue;
        rect->anchoredPosition = compact && item == row ? m_rowPositions.front() : m_rowPositions[i];
    }
}

quill::Routine IngameMissionsPage::MissionSequence(quill::Ref<MissionUIItem> row, int newCount, bool completed,
                                                   bool closeAfter) {
    Open();
    // The old count is taken to be one less: for a new count of 4 out of 10, the row reads 3/10
    // during the delay, then 4/10.
    if (MissionUIItem* r = row.Get()) r->UpdateTexts(newCount - 1);
    // Captures by value and looks the row up again when called, so it depends neither on the
    // coroutine's locals nor on the row still existing.
    Skip = [row, newCount, completed] {
        MissionUIItem* r = row.Get();
        if (!r) return;
        r->UpdateTexts(newCount);
        if (completed) r->ShowCompleteVisuals(true);
    };
    co_await quill::Seconds{kCountUpDelay};
    if (completed) {
        PlayPageAudio(m_audioOnMissionStar);
        if (MissionUIItem* r = row.Get()) {
            r->ShowCompleteVisuals(true);
            r->UpdateTexts(newCount);
        }
        co_await quill::Seconds{kStarHold};
    } else {
        PlayPageAudio(m_audioOnMissionProgress);
        if (MissionUIItem* r = row.Get()) r->UpdateTexts(newCount);
        co_await quill::Seconds{kProgressHold};
    }
    if (closeAfter) Close();
    // Cleared only after the hold and the optional close, so Skip stays callable for the whole
    // sequence: about 1.9 seconds for a completed mission, 1.4 for mere progress.
    Skip = nullptr;
}

}  // namespace game
