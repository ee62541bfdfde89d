// A button meant to open a web page (the game's store page per platform). Opening addresses is switched off in
// this game: the button binds Open to its Button on its first frame, and Open does nothing.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class ButtonOpenUrl : public quill::Component {
public:
    std::string m_urlIOS;
    std::string m_urlAndroid;

    // Does nothing: no page is opened from the game.
    void Open();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
