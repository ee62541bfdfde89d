#include "game/services/CaptureScreenshot.h"

#include <algorithm>
#include <system_error>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/ScreenCapture.h"
#include "game/core/LevelHooks.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CaptureScreenshot>("CaptureScreenshot", [](auto& t) {
    t.Operation("TakeScreenshot", &CaptureScreenshot::TakeScreenshot);
});
}  // namespace

CaptureScreenshot::Area CaptureScreenshot::SourceArea(int screenWidth, int screenHeight) {
    Area area;
    area.y = screenHeight / 4;
    area.side = std::max(0, std::min(screenWidth, screenHeight - area.y));
    return area;
}

void CaptureScreenshot::OnFirstFrame() {
    if (!Screenshot) Screenshot.emplace(quill::Screen::Width() / 2, quill::Screen::Height() / 2);
}

void CaptureScreenshot::TakeScreenshot() {
    m_capture.Restart(*this, Capture());
}

quill::Routine CaptureScreenshot::Capture() {
    const Area area = SourceArea(quill::Screen::Width(), quill::Screen::Height());
    co_await quill::EndOfFrame{};

    if (!Screenshot) Screenshot.emplace(area.side, area.side);
    else if (Screenshot->Width() != area.side || Screenshot->Height() != area.side) Screenshot->Resize(area.side, area.side);

    // The frame drawn after the one that asked: the level-end state is on screen by then.
    co_await quill::EndOfFrame{};
    quill::PixelBuffer shot = quill::CaptureScreen(GetRuntime(), area.x, area.y, area.side, area.side);
    if (shot.Empty() && area.side > 0) quill::Log::Warning("Screenshot: the screen could not be read back; the picture stays black");
    Screenshot->WritePixels(0, 0, shot.Width(), shot.Height(), shot.Rgba());

    IngameUIHooks::SetScreenshot.Call(*Screenshot);
    Save();
}

// The encoding and writing of one picture; what went wrong lands in the job (empty when the file was written).
struct CaptureScreenshot::SaveJob {
    quill::PixelBuffer picture;
    std::string path;
    std::string error;

    void Run() {
        std::string why;
        std::vector<uint8_t> png = picture.EncodePng(&why);
        if (png.empty())
            error = "Screenshot not saved: " + why;
        else if (!quill::AtomicFile::Replace(path, png, why))
            error = std::string("Screenshot not saved to ") + kFileName + ": " + why;
    }
};

void CaptureScreenshot::Save() {
    WaitForSave();
    std::string error;
    std::string path = quill::AtomicFile::DataFilePath(kFileName, error);
    if (path.empty()) {
        quill::Log::Error(std::string("Screenshot not saved to ") + kFileName + ": " + error);
        return;
    }
    // The job has its own copy of the pixels, so the page may go on using the picture meanwhile; only the
    // join in WaitForSave reads what it found.
    m_saveJob = std::make_unique<SaveJob>(SaveJob{*Screenshot, std::move(path), {}});
    SaveJob* job = m_saveJob.get();
    try {
        m_saver = std::thread([job] { job->Run(); });
    } catch (const std::system_error&) {
        job->Run();  // no thread to be had: the frame pays for the encoding instead
    }
}

void CaptureScreenshot::WaitForSave() {
    if (m_saver.joinable()) m_saver.join();
    if (!m_saveJob) return;
    const std::string error = std::move(m_saveJob->error);
    m_saveJob.reset();
    if (!error.empty()) quill::Log::Error(error);
}

CaptureScreenshot::CaptureScreenshot() = default;
CaptureScreenshot::~CaptureScreenshot() { WaitForSave(); }

}  // namespace game
