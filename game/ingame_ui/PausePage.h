// The pause page: freezes the level (time scale 0, the play timer stopped) while it is shown and offers resume,
// restart and the way back to the menus. Expects its content object and the objects shown in normal levels.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PausePage : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    std::vector<quill::Ref<quill::GameObject>> m_regularContent;
    std::vector<quill::Ref<quill::GameObject>> m_challengeContent;  // for walking-challenge levels; never shown here

    void Open();
    void Resume();
    void Restart();
    void GoToMenus();
    void CheckAdRequirement();
    static void SetObjectsInArray(const std::vector<quill::Ref<quill::GameObject>>& objects, bool active);
};

}  // namespace game
