// The main menu's racing menu: its own camera and content over the map, a pager of racing episode pages with
// page arrows, and the lock rule of racing episodes. Expects its camera, content and arrows set and a
// ScrollSnapPager among its children; the episode pages are found among its children.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollSnapPager.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class EpisodeDefinition;
class RacingEpisodePage;

class RacingMenu : public SingletonBehaviour<RacingMenu> {
public:
    static constexpr double kArrowsDelay = 0.3;

    RacingMenu() { m_dontDestroyOnLoad = false; }

    quill::Ref<quill::Camera> m_camera;
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::GameObject> m_arrowLeft;
    quill::Ref<quill::GameObject> m_arrowRight;
    quill::Ref<quill::ScrollSnapPager> ScrollSnap;
    std::vector<quill::Ref<RacingEpisodePage>> m_epPages;

    void Open();
    void Close();
    void NextPage();
    void PreviousPage();
    void CheckLocks();
    static bool IsEpisodeLocked(const EpisodeDefinition& ep);
    void HideArrows();
    void UpdateArrows();
    void DelayedUpdateArrows();
    bool IsOpen() const;

protected:
    void OnRegistered() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_openHook;
    quill::Connection m_dragStarted;
    quill::Connection m_dragFinished;
    quill::RoutineHandle m_changePageRoutine{};
};

}  // namespace game
