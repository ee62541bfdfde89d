// Takes the level end's screenshot: a square of the screen as wide as the screen, from a quarter of its height
// up, read back once the frame is drawn; hands it to the level-end page at once and saves it as "Screenshot.png"
// beside the frames (the file is replaced whole once encoded). Expects the app's data folder to be set.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/platform/PixelBuffer.h"

namespace game {

class CaptureScreenshot : public quill::Component {
public:
    static constexpr const char* kFileName = "Screenshot.png";

    // The last picture taken (created at half the screen's size on the first frame, resized on capture).
    std::optional<quill::PixelBuffer> Screenshot;

    // The screen area of a capture: x, y from the bottom-left, and its side. The square is kept on the screen,
    // so a screen wider than three quarters of its height gets the largest square that fits above the quarter.
    struct Area {
        int x = 0;
        int y = 0;
        int side = 0;
    };
    static Area SourceArea(int screenWidth, int screenHeight);

    // Starts a capture (a running one is stopped first): it completes two drawn frames later.
    void TakeScreenshot();

    // Waits until the file of the last picture taken is written (or has failed, which is logged here). Whoever
    // reads the file calls it first; a new capture and the component's end wait too.
    void WaitForSave();

    CaptureScreenshot();
    ~CaptureScreenshot() override;

protected:
    void OnFirstFrame() override;

private:
    quill::Routine Capture();
    void Save();

    quill::RoutineSlot m_capture;
    // The encoding and writing of the last picture, on a thread of its own until WaitForSave joins it.
    struct SaveJob;
    std::unique_ptr<SaveJob> m_saveJob;
    std::thread m_saver;
};

}  // namespace game
