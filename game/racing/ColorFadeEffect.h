// Fades the colour of a set of sprites, images and texts from a start colour to an end colour, once or back and
// forth while enabled, optionally switching them off after a one-way fade. Expects its element lists set.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ColorFadeEffect : public quill::Component {
public:
    std::vector<quill::Ref<quill::SpriteRenderer>> m_sprites;
    std::vector<quill::Ref<quill::Image>> m_images;
    std::vector<quill::Ref<quill::Text>> m_texts;
    quill::Color m_startColor{1.0f, 0.0f, 0.0f, 1.0f};
    quill::Color m_endColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    quill::Color m_color{1.0f, 0.0f, 0.0f, 1.0f};  // the colour applied now
    float m_fadeTime = 1.0f;  // seconds of one fade; 0 or less: each fade takes one frame
    bool m_pingPong = false;
    bool m_disableObjectsAfter = false;
    bool m_startOnEnable = false;

    // Starts the fade from the start colour, ending any fade that runs.
    void StartSequence();
    // Switches the drawing of every listed element on or off.
    void SetObjectsEnabled(bool enabled);
    bool IsFading() const { return m_fade.IsRunning(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    quill::Routine Fade();
    // One direction: blends from `from` to `to` until t reaches 1 (the last blend written is below 1).
    quill::Routine FadeOnce(quill::Color from, quill::Color to);
    void Apply();

    quill::RoutineHandle m_fade{};
};

}  // namespace game
