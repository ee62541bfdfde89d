#include "engine/desktop/DesktopAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Json.h"
#include "engine/render/gl/UiPainter.h"

namespace quill {

void DesktopAdOverlay::Present(const std::string& command, std::function<void(AdReply)> answer) {
    Video v;
    if (JsonParseResult parsed = Json::ParseObject(command, 64 * 1024)) {
        auto cmd = parsed.value->find("cmd");
        // Only the string "6" makes a rewarded video, not the number 6. A command that doesn't
        // parse still queues an interstitial, so its answer is still called.
        v.rewarded = cmd != parsed.value->end() && cmd->is_string() && *cmd == "6";
    }
    v.left = v.rewarded ? kRewardedSeconds : kInterstitialSeconds;
    v.answer = std::move(answer);
    m_videos.push_back(std::move(v));
}

double DesktopAdOverlay::SecondsLeft() const { return Showing() ? std::max(0.0, m_videos.front().left) : 0.0; }

void DesktopAdOverlay::Finish(AdReply reply) {
    // Moved out and popped before the answer runs, so an answer that calls Present or Showing sees
    // the queue without this video. Needs a non-empty queue; callers check Showing first.
    Video v = std::move(m_videos.front());
    m_videos.pop_front();
    if (v.answer) v.answer(reply);
}

void DesktopAdOverlay::Update(double realSeconds) {
    if (!Showing()) return;
    Video& v = m_videos.front();
    // The frame the video appears in doesn't count: the person gets to see the whole countdown.
    if (!v.started) {
        v.started = true;
        return;
    }
    // A negative, NaN or infinite time is ignored, so a bad clock reading can't end or lengthen a
    // video.
    if (realSeconds > 0.0 && std::isfinite(realSeconds)) v.left -= realSeconds;
    if (v.left <= 0.0) Finish(AdReply::Complete);
}

// Sized by the shorter side, so it keeps its shape in portrait and landscape. On 1080x1920 it is
// 302.4 by 118.8 with a margin of 54, its lower left corner at (723.6, 1747.2): the top right, as
// y grows upward.
Rect DesktopAdOverlay::SkipButton(Vec2 screen) {
    const float unit = std::min(screen.x, screen.y);
    const Vec2 size(unit * 0.28f, unit * 0.11f);
    const float margin = unit * 0.05f;
    return Rect::FromMinSize({screen.x - margin - size.x, screen.y - margin - size.y}, size);
}

bool DesktopAdOverlay::TakeInput(const InputEvent& e, Vec2 screenSize) {
    if (!Showing()) return false;
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            // Finish may empty the queue, yet the press still counts as taken, so the game doesn't
            // get the one that closed the video.
            if (SkipButton(screenSize).Contains(e.position)) Finish(AdReply::Skip);
            return true;
        case InputEvent::Kind::KeyDown:
            if (e.key == "Escape") Finish(AdReply::Skip);
            return true;
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::Scroll:
            return true;
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
            // Let go of a press that began before the video, so the game never sees a pointer stuck down.
            return false;
    }
    return true;
}

void DesktopAdOverlay::Draw(UiPainter& painter) const {
    if (!Showing()) return;
    const Video& v = m_videos.front();
    const Vec2 screen = painter.ScreenSize();
    const float unit = std::min(screen.x, screen.y);
    painter.FillRect(Rect::FromMinSize({0, 0}, screen), Color{0.06f, 0.06f, 0.09f, 0.96f});
    // The "video": a slowly filling bar, so the countdown is seen moving.
    const double total = v.rewarded ? kRewardedSeconds : kInterstitialSeconds;
    // The share already watched: 2 of 5 seconds left fills 0.6 of the bar.
    const float done = static_cast<float>(Clamp01(static_cast<float>(1.0 - std::max(0.0, v.left) / total)));
    const Rect bar = Rect::FromMinSize({screen.x * 0.1f, screen.y * 0.45f}, {screen.x * 0.8f, unit * 0.03f});
    painter.FillRect(bar, Color{0.25f, 0.25f, 0.3f, 1.0f});
    painter.FillRect(Rect::FromMinSize(bar.min, {bar.Width() * done, bar.Height()}), Color{0.95f, 0.75f, 0.2f, 1.0f});
    const std::string title = v.rewarded ? "Rewarded video" : "Advertisement";
    painter.DrawText(title, unit * 0.08f, Rect::FromMinSize({0, screen.y * 0.55f}, {screen.x, unit * 0.1f}),
                     Text::Alignment::MiddleCenter, Color::White);
    // Rounded up, so 2.1 seconds left reads 3 and 0 appears only when the time is gone.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, v.left)));
    painter.DrawText(std::to_string(seconds), unit * 0.16f,
                     Rect::FromMinSize({0, screen.y * 0.28f}, {screen.x, unit * 0.16f}), Text::Alignment::MiddleCenter,
                     Color{0.95f, 0.75f, 0.2f, 1.0f});
    const Rect skip = SkipButton(screen);
    painter.FillRect(skip, Color{1.0f, 1.0f, 1.0f, 0.9f});
    painter.DrawText("Skip", skip.Height() * 0.5f, skip, Text::Alignment::MiddleCenter, Color{0.1f, 0.1f, 0.1f, 1.0f});
}

}  // namespace quill
