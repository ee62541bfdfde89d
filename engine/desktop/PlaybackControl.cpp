#include "engine/desktop/PlaybackControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/gl/UiPainter.h"

namespace quill {

namespace {

// A step whose time is paid but for rounding still runs in this frame.
constexpr double kTolerance = 1e-9;

bool IsFaster(std::string_view key) { return key == "+" || key == "=" || key == "Keypad +"; }
bool IsSlower(std::string_view key) { return key == "-" || key == "Keypad -"; }

}  // namespace

PlaybackControl::PlaybackControl(double stepSeconds) : m_step(stepSeconds > 0.0 ? stepSeconds : 1.0 / 60.0) {}

bool PlaybackControl::IsControlKey(std::string_view key) {
    return key == "Space" || key == "Right" || key == "Escape" || IsFaster(key) || IsSlower(key);
}

bool PlaybackControl::Press(std::string_view key) {
    if (key == "Space") {
        SetPaused(!m_paused);
    } else if (key == "Right") {
        // While playing the simulation is already moving: the key does nothing then.
        if (m_paused) ++m_requestedSteps;
    } else if (IsFaster(key)) {
        if (m_speed + 1 < kSpeeds.size()) ++m_speed, m_changed = true;
    } else if (IsSlower(key)) {
        if (m_speed > 0) --m_speed, m_changed = true;
    } else if (key == "Escape") {
        m_end = true;
    } else {
        return false;
    }
    return true;
}

void PlaybackControl::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    // Resuming starts afresh: the time spent paused is not owed to the simulation.
    m_owed = 0.0;
    m_changed = true;
}

void PlaybackControl::SetSpeed(double speed) {
    size_t best = 0;
    for (size_t i = 1; i < kSpeeds.size(); ++i)
        if (std::abs(kSpeeds[i] - speed) < std::abs(kSpeeds[best] - speed)) best = i;
    if (best != m_speed) m_changed = true;
    m_speed = best;
}

int PlaybackControl::Advance(double realSeconds) {
    if (m_paused) {
        const int steps = m_requestedSteps;
        m_requestedSteps = 0;
        return steps;
    }
    m_requestedSteps = 0;
    if (!(realSeconds > 0.0)) return 0;  // also NaN: a clock that went nowhere runs nothing
    m_owed += std::min(realSeconds, kMaxRealFrame) * Speed();
    const double whole = std::floor(m_owed / m_step + kTolerance);
    m_owed -= whole * m_step;
    return static_cast<int>(whole);
}

bool PlaybackControl::TakeChange() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

std::string PlaybackControl::Describe(double simulatedSeconds, uint64_t frame) const {
    char speed[16];
    std::snprintf(speed, sizeof speed, "%g", Speed());
    char text[96];
    std::snprintf(text, sizeof text, "%.2f s  frame %llu  %sx%s", simulatedSeconds,
                  static_cast<unsigned long long>(frame), speed, m_paused ? "  paused" : "");
    return text;
}

void PlaybackControl::Draw(UiPainter& painter, double simulatedSeconds, uint64_t frame) const {
    const Vec2 screen = painter.ScreenSize();
    const float unit = std::min(screen.x, screen.y);
    const float textSize = std::max(10.0f, unit * 0.035f);
    const float margin = unit * 0.02f;
    // A band at the bottom right, where the game's pages keep the fewest buttons, dark enough to read white text
    // over any level.
    const float width = std::min(screen.x - 2 * margin, textSize * 15.0f);
    const Rect band = Rect::FromMinSize({screen.x - margin - width, margin}, {width, textSize * 1.6f});
    painter.FillRect(band, Color{0.0f, 0.0f, 0.0f, 0.55f});
    const Rect text = Rect::FromMinSize({band.min.x + textSize * 0.4f, band.min.y}, {band.Width(), band.Height()});
    painter.DrawText(Describe(simulatedSeconds, frame), textSize, text, Text::Alignment::MiddleLeft,
                     m_paused ? Color{1.0f, 0.85f, 0.3f, 1.0f} : Color::White);
}

}  // namespace quill
