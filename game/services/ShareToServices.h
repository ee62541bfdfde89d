// The level end's screenshot and sharing: takes the screenshot through the CaptureScreenshot on its object and
// shares it with a text through the platform's share sheet. One per level scene; expects a CaptureScreenshot.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class CaptureScreenshot;

class ShareToServices : public SingletonBehaviour<ShareToServices> {
public:
    ShareToServices() { m_dontDestroyOnLoad = false; }

    std::string m_gameName = "Quillbrook";
    // The game's store pages. iPhone shares nothing, so only the Android one is used: when left empty, the
    // setting "store_url_android".
    std::string m_urlIOS;
    std::string m_urlAndroid;
    // Default: the CaptureScreenshot on this object.
    quill::Ref<CaptureScreenshot> m_screenshot;

    void TakeScreenshot();
    // Offers the saved screenshot with the share text (nothing on iPhone).
    void Share();

    // The text offered with the picture, before the store address.
    std::string ShareText() const;
    std::string StoreUrlAndroid() const;

protected:
    void OnRegistered() override;
};

}  // namespace game
