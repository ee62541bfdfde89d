// The level end's screenshot and sharing: takes the screenshot through the CaptureScreenshot on its object and
// shares it with a text through the platform's share sheet. One per level scene.
#pragma once

#include <string>

#include "game/core/SingletonBehaviour.h"

namespace game {

class CaptureScreenshot;

class ShareToServices : public SingletonBehaviour<ShareToServices> {
public:
    ShareToServices() { m_dontDestroyOnLoad = false; }

    std::string m_gameName = "Quillbrook";
    std::string m_urlIOS;
    std::string m_urlAndroid;

    void TakeScreenshot();
    void Share();
};

}  // namespace game
