// A button that closes the top popup of the scene's popup stack (bringing back the one beneath). Expects a
// Button on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PopupManager;

class PopupCloseButton : public quill::Component {
public:
    void Close();

protected:
    void OnFirstFrame() override;

private:
    quill::Ref<PopupManager> m_popupManager;
};

}  // namespace game
