// The stand-in ad layer's face in the desktop window: a video is a full-window overlay with a countdown and a
// skip button. Watching to the end answers "completed", the skip button (or the back key) "skipped"; the host
// sends the layer's reply. While it shows it takes every press and the back key, so the game beneath sees none.
// Expects Update and the input calls on the game thread, once per frame in real time.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/input/InputEvent.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/ui/Rect.h"

namespace quill {

class UiPainter;

class DesktopAdOverlay : public NativeAdPresenter {
public:
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr double kInterstitialSeconds = 3.0;

    // Queued behind a video already showing.
    void Present(const std::string& command, std::function<void(AdReply)> answer) override;

    bool Showing() const { return !m_videos.empty(); }
    bool ShowingRewarded() const { return Showing() && m_videos.front().rewarded; }
    // Seconds left of the video showing (0 when none).
    double SecondsLeft() const;

    // Real seconds pass; a video whose countdown ends answers Complete.
    void Update(double realSeconds);
    // An input event of the window; true when the overlay took it. A press on the skip button answers Skip.
    bool TakeInput(const InputEvent& event, Vec2 screenSize);

    // The skip button's rectangle on a screen of that size (pixels, origin bottom-left).
    static Rect SkipButton(Vec2 screenSize);
    void Draw(UiPainter& painter) const;

private:
    struct Video {
        bool rewarded = false;
        double left = 0.0;
        std::function<void(AdReply)> answer;
        bool started = false;  // its first frame has been seen: a video lasts its full time from then
    };
    void Finish(AdReply reply);
    std::deque<Video> m_videos;
};

}  // namespace quill
