// The level-end page's share button. Sharing is not offered: the button hides its own object on its first frame.
// Share (bound to the button in content) hands over to the scene's ShareToServices.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ButtonShareToServices : public quill::Component {
public:
    void Share();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
