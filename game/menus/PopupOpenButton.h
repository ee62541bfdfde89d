// A button that opens its popup on the scene's popup stack (closing the shown one first). Expects a Button on
// its own object and the popup set in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Popup;
class PopupManager;

class PopupOpenButton : public quill::Component {
public:
    quill::Ref<Popup> m_popup;

    void OpenPopup();

protected:
    void OnFirstFrame() override;

private:
    quill::Ref<PopupManager> m_popupManager;
};

}  // namespace game
