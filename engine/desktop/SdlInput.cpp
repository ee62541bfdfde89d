/*
 * Translates SDL events into the engine's input events, with positions converted to screen pixels
 * counted from the bottom-left. An event is translated first, then offered to the interceptor, and
 * queued for the game only if that declines it. Mouse and touch positions take different
 * conversions, because SDL reports the first in window points and the second as fractions of the
 * window. The finger table lasts between events, so a touch keeps one pointer id from press to
 * release.
 */
#include "engine/desktop/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/InputState.h"

namespace quill {

// Sizes are held at 1 or more because the point sizes are divisors in FromWindowPoint.
void SdlInput::SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth, int pixelHeight) {
    m_pointsWidth = std::max(1, pointsWidth);
    m_pointsHeight = std::max(1, pointsHeight);
    m_pixelWidth = std::max(1, pixelWidth);
    m_pixelHeight = std::max(1, pixelHeight);
}

Vec2 SdlInput::FromWindowPoint(float x, float y) const {
    // Window points run from the top-left; pixels of the screen from the bottom-left (rows are whole pixels).
    const float sx = static_cast<float>(m_pixelWidth) / m_pointsWidth;
    // On a display with two pixels per point, a 540x960 window has 1080x1920 pixels, so the point
    // (10, 0) becomes (20, 1919).
    const float sy = static_cast<float>(m_pixelHeight) / m_pointsHeight;
    return {x * sx, static_cast<float>(m_pixelHeight - 1) - y * sy};
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
    // Clamping keeps a touch that strays past the edge on the screen. On 1080x1920 pixels, (0.25,
    // 0.25) becomes (270, 1440).
    return {Clamp01(x) * m_pixelWidth, (1.0f - Clamp01(y)) * m_pixelHeight};
}

int SdlInput::FingerPointer(int64_t finger, bool pressing) {
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    // A move or release of a finger whose press was not seen here, such as one made while the
    // window was suspended, gets no id and is dropped by Translate.
    if (!pressing) return -1;
    // The lowest free id from 1: the mouse keeps 0.
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const auto& f) { return f.second == id; })) ++id;
    // Freed ids are reused: if the fingers holding 1 and 2 are down and the first lifts, the next
    // press gets 1 while the other keeps 2.
    m_fingers.emplace(finger, id);
    return id;
}

std::string SdlInput::KeyName(int32_t sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_AC_BACK: return "Escape";  // a device's back button is the same key to the game
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        default: break;
    }
    // Other keys keep SDL's own names, such as "Keypad +", and PlaybackControl compares against
    // exactly these strings. A key without a name gives an empty string, which Translate discards.
    const char* name = SDL_GetKeyName(sdlKeycode);
    return name ? std::string(name) : std::string();
}

std::optional<InputEvent> SdlInput::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            Vec2 p = FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(p.x, p.y, 0) : InputEvent::PointerUp(p.x, p.y, 0);
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            Vec2 p = FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return InputEvent::PointerMove(p.x, p.y, 0);
        }
        case SDL_MOUSEWHEEL: {
            float amount = e.wheel.preciseY;
            // A flipped direction means the system has reversed the wheel's sign; negating it
            // gives the same meaning on every setup.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            return amount == 0.0f ? std::nullopt : std::optional<InputEvent>(InputEvent::Scroll(amount));
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
            const int id = FingerPointer(finger, e.type == SDL_FINGERDOWN);
            if (id < 0) return std::nullopt;
            Vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) return InputEvent::PointerDown(p.x, p.y, id);
            if (e.type == SDL_FINGERMOTION) return InputEvent::PointerMove(p.x, p.y, id);
            // The id is forgotten only after it was looked up, so the release still carries the id
            // of its press.
            m_fingers.erase(finger);
            return InputEvent::PointerUp(p.x, p.y, id);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key yields one press and one release, which keeps Space from toggling the
            // pause over and over.
            if (e.key.repeat) return std::nullopt;
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) return std::nullopt;
            return e.type == SDL_KEYDOWN ? InputEvent::KeyDown(std::move(name)) : InputEvent::KeyUp(std::move(name));
        }
        default:
            return std::nullopt;
    }
}

bool SdlInput::Handle(const SDL_Event& event, InputState& input) {
    std::optional<InputEvent> e = Translate(event);
    if (!e) return false;
    // An intercepted event still counts as handled, though the game's input never receives it.
    if (m_interceptor && m_interceptor(*e)) return true;
    input.Queue(std::move(*e));
    return true;
}

}  // namespace quill
