// The pause page: freezes the level (time scale 0, the play timer stopped) while it is shown and offers resume,
// restart and the way back to the menus. Its optional clips play at real time, since the level stands still
// under it; resuming gives the level its time back at once, lets taps through the page and hides it when the
// closing clip ends.
// Expects its content object and the objects shown in normal levels; an animator set to unscaled time.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {

class PausePage : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    std::vector<quill::Ref<quill::GameObject>> m_regularContent;
    std::vector<quill::Ref<quill::GameObject>> m_challengeContent;  // for walking-challenge levels; never shown here
    quill::Ref<quill::Animation> m_animator;  // optional; should run on unscaled time
    quill::ClipRef m_appearAnimation;         // optional
    quill::ClipRef m_disappearAnimation;      // optional

    void Open();
    void Resume();
    void Restart();
    void GoToMenus();
    void CheckAdRequirement();
    static void SetObjectsInArray(const std::vector<quill::Ref<quill::GameObject>>& objects, bool active);

private:
    quill::RoutineHandle m_hiding{};
    TapPassThrough m_leaving;
};

}  // namespace game
