/*
 * Takes the level-end picture and offers it, with a line of text and the store address, through
 * the platform's share sheet. TakeScreenshot leaves the work to a CaptureScreenshot, and Share
 * later picks up the file under that class's fixed name, so a picture should be taken first. The
 * two steps share only m_screenshot and that file.
 */
#include "game/services/ShareToServices.h"

#include "engine/content/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/ShareSheet.h"
#include "game/services/CaptureScreenshot.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ShareToServices>("ShareToServices", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &ShareToServices::m_dontDestroyOnLoad);
    t.Field("m_gameName", &ShareToServices::m_gameName);
    t.Field("m_urlIOS", &ShareToServices::m_urlIOS);
    t.Field("m_urlAndroid", &ShareToServices::m_urlAndroid);
    t.Field("m_screenshot", &ShareToServices::m_screenshot);
    t.Operation("TakeScreenshot", &ShareToServices::TakeScreenshot);
    t.Operation("Share", &ShareToServices::Share);
});
}  // namespace

void ShareToServices::OnRegistered() {
    // A component assigned in the content wins; the object's own is only the fallback.
    if (!m_screenshot) m_screenshot = GetGameObject().GetComponent<CaptureScreenshot>();
}

void ShareToServices::TakeScreenshot() {
    // Looked up again in case the reference was still empty after registration or has become so
    // since.
    if (!m_screenshot) m_screenshot = GetGameObject().GetComponent<CaptureScreenshot>();
    if (CaptureScreenshot* capture = m_screenshot.Get()) {
        capture->TakeScreenshot();
        return;
    }
    quill::Log::Error("Couldn't find CaptureScreenshot on " + GetGameObject().Name() + "!");
}

std::string ShareToServices::ShareText() const { return "我傻傻地走进去 " + m_gameName + "! #愚蠢的人"; }

std::string ShareToServices::StoreUrlAndroid() const {
    // The field comes before the setting; with neither set the address is empty and the share goes
    // out without one.
    if (!m_urlAndroid.empty()) return m_urlAndroid;
    return quill::PlatformSettings::Get("store_url_android").value_or("");
}

void ShareToServices::Share() {
    std::string text = ShareText();
    if (quill::Application::Platform() == quill::PlatformKind::IPhone) return;
    if (CaptureScreenshot* capture = m_screenshot.Get()) capture->WaitForSave();  // the file shared is the last picture
    std::string error;
    std::string file = quill::AtomicFile::DataFilePath(CaptureScreenshot::kFileName, error);
    quill::ShareRequest request;
    // With the default name the text reads "我傻傻地走进去 Quillbrook! #愚蠢的人", then a space and the
    // address.
    request.text = text + " " + StoreUrlAndroid();
    request.filePath = file;
    request.mimeType = "image/png";
    quill::ShareSheet::Share(request);
}

}  // namespace game
