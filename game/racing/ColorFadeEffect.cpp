/*
 * Blends one shared colour over time and writes it to lists of sprites, images and texts. The Fade
 * routine only changes m_color, and OnUpdate copies it to the elements through Apply, so colour
 * set on them elsewhere is overwritten while the component updates. Disabling the component stops
 * the fade, and enabling it begins again from the start colour.
 */
#include "game/racing/ColorFadeEffect.h"

#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ColorFadeEffect>("ColorFadeEffect", [](auto& t) {
    t.Field("m_sprites", &ColorFadeEffect::m_sprites);
    t.Field("m_images", &ColorFadeEffect::m_images);
    t.Field("m_texts", &ColorFadeEffect::m_texts);
    t.Field("m_startColor", &ColorFadeEffect::m_startColor);
    t.Field("m_endColor", &ColorFadeEffect::m_endColor);
    t.Field("m_fadeTime", &ColorFadeEffect::m_fadeTime);
    t.Field("m_pingPong", &ColorFadeEffect::m_pingPong);
    t.Field("m_disableObjectsAfter", &ColorFadeEffect::m_disableObjectsAfter);
    t.Field("m_startOnEnable", &ColorFadeEffect::m_startOnEnable);
    t.Operation("StartSequence", &ColorFadeEffect::StartSequence);
    t.Operation("SetObjectsEnabled", &ColorFadeEffect::SetObjectsEnabled);
});
}  // namespace

void ColorFadeEffect::OnEnable() {
    m_color = m_startColor;
    Apply();
    if (m_startOnEnable) StartSequence();
    // Brings back elements that an earlier one-way fade switched off.
    if (m_disableObjectsAfter) SetObjectsEnabled(true);
}

void ColorFadeEffect::OnDisable() { StopRoutine(m_fade); }

void ColorFadeEffect::OnUpdate() { Apply(); }

void ColorFadeEffect::StartSequence() {
    // The old fade ends before the check, so a call on an inactive object still stops it but
    // starts nothing.
    StopRoutine(m_fade);
    if (!GetGameObject().ActiveInHierarchy() || !Enabled()) return;
    m_fade = StartRoutine(Fade());
}

quill::Routine ColorFadeEffect::FadeOnce(quill::Color from, quill::Color to) {
    float t = 0.0f;
    // With a fade time of 1 s and frames of 0.25 s this writes the blends at 0, 0.25, 0.5 and
    // 0.75, then ends.
    while (t < 1.0f) {
        m_color = quill::Lerp(from, to, t);
        const float step = static_cast<float>(quill::Time::DeltaTime());
        // Infinity ends the loop after one blend without dividing by zero. The wait below still
        // happens, so a back-and-forth fade with no fade time gives up control each frame instead
        // of spinning forever.
        t += m_fadeTime > 0.0f ? step / m_fadeTime : std::numeric_limits<float>::infinity();
        co_await quill::NextFrame{};
    }
}

quill::Routine ColorFadeEffect::Fade() {
    // The back-and-forth repeats inside this one routine, so any number of cycles holds a single routine.
    do {
        co_await FadeOnce(m_startColor, m_endColor);
        // Read after the forward fade, so clearing the flag during that fade finishes it as a
        // one-way fade. Clearing it on the way back ends at the start colour with the elements
        // still drawn.
        if (!m_pingPong) {
            if (m_disableObjectsAfter) SetObjectsEnabled(false);
            co_return;
        }
        co_await FadeOnce(m_endColor, m_startColor);
    } while (m_pingPong);
}

void ColorFadeEffect::Apply() {
    for (const auto& s : m_sprites)
        if (quill::SpriteRenderer* sprite = s.Get()) sprite->color = m_color;
    for (const auto& i : m_images)
        if (quill::Image* image = i.Get()) image->color = m_color;
    for (const auto& x : m_texts)
        if (quill::Text* text = x.Get()) text->color = m_color;
}

void ColorFadeEffect::SetObjectsEnabled(bool enabled) {
    for (const auto& s : m_sprites)
        if (quill::SpriteRenderer* sprite = s.Get()) sprite->SetEnabled(enabled);
    for (const auto& i : m_images)
        if (quill::Image* image = i.Get()) image->SetEnabled(enabled);
    for (const auto& x : m_texts)
        if (quill::Text* text = x.Get()) text->SetEnabled(enabled);
}

}  // namespace game
