// The window's input source: turns SDL2 events into the engine's input events. The mouse's left button and
// every finger press pointers (fingers as touches of their own ids, 1 and up), positions in drawable pixels with
// y flipped to the bottom-left origin; keys go by name with Escape as the device's back key; the wheel scrolls.
// Expects the window's size in points and in drawable pixels to be kept current (SetWindowSize).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace quill {

class InputState;

class SdlInput {
public:
    // Window size in points (what mouse events use) and in drawable pixels (what the screen is).
    void SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth, int pixelHeight);

    // The engine event for one SDL event; nullopt for events that are not input (or are ignored: key repeats,
    // buttons other than the left one, mouse events SDL makes up from touches).
    std::optional<InputEvent> Translate(const SDL_Event& event);

    // Something that sees each input event first and may take it (the ad overlay); taken events go no further.
    void SetInterceptor(std::function<bool(const InputEvent&)> interceptor) { m_interceptor = std::move(interceptor); }

    // Translates and queues on `input`; true when the event was input.
    bool Handle(const SDL_Event& event, InputState& input);

    // The key name the engine uses for an SDL key code ("Y", "Space", "Escape", "Return", "Left", ...).
    static std::string KeyName(int32_t sdlKeycode);

private:
    Vec2 FromWindowPoint(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;
    int FingerPointer(int64_t finger, bool pressing);

    int m_pointsWidth = 1;
    int m_pointsHeight = 1;
    int m_pixelWidth = 1;
    int m_pixelHeight = 1;
    std::map<int64_t, int> m_fingers;  // SDL finger id -> pointer id
    std::function<bool(const InputEvent&)> m_interceptor;
};

}  // namespace quill
