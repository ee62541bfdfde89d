/*
 * Animates a ring of image objects outwards while they shrink and fade. The first frame corrects
 * the settings, looks for a clipping panel, creates the sparks and starts the burst. After that
 * each update advances m_time and hands the progress, from 0 to 1, to Pose, which sets every spark
 * from that number alone.
 */
#include "game/menus/UnlockBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<UnlockBurst>("UnlockBurst", [](auto& t) {
    t.Field("m_count", &UnlockBurst::m_count);
    t.Field("m_duration", &UnlockBurst::m_duration);
    t.Field("m_startSize", &UnlockBurst::m_startSize);
    t.Field("m_distanceMin", &UnlockBurst::m_distanceMin);
    t.Field("m_distanceMax", &UnlockBurst::m_distanceMax);
    t.Field("m_color", &UnlockBurst::m_color);
    t.Field("m_sprite", &UnlockBurst::m_sprite);
    t.Field("m_destroyWhenDone", &UnlockBurst::m_destroyWhenDone);
    t.Operation("Play", &UnlockBurst::Play);
});

constexpr float kPi = 3.14159265f;

// Fast at first, slowing to a stop: 0 gives 0, 0.5 gives 0.75 and 1 gives 1.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

bool Inside(const quill::Rect& outer, const quill::Rect& inner) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}
}  // namespace

void UnlockBurst::OnFirstFrame() {
    // Bad designer values are replaced by sane ones.
    if (m_count < 1 || m_count > kMaxCount) {
        quill::Log::Warning("UnlockBurst on \"" + GetGameObject().Path() + "\": m_count " + std::to_string(m_count) +
                            " is outside 1.." + std::to_string(kMaxCount) + "; using 10");
        m_count = 10;
    }
    // The negated comparisons also catch NaN, for which every ordered comparison is false. A
    // positive duration keeps the division in OnUpdate valid.
    if (!(m_duration > 0.05f)) m_duration = 0.5f;
    if (!(m_startSize > 0.0f)) m_startSize = 26.0f;
    if (!(m_distanceMin >= 0.0f)) m_distanceMin = 0.0f;
    // Runs after the minimum is corrected, because it is measured against it.
    if (!(m_distanceMax >= m_distanceMin)) m_distanceMax = m_distanceMin;
    for (quill::Transform* p = GetTransform().Parent(); p; p = p->Parent()) {
        quill::GameObject& o = p->GetGameObject();
        // An image that belongs to a button is passed over, otherwise the level button itself
        // would clip the burst.
        if (o.GetComponent<quill::Image>() && !o.GetComponent<quill::Button>()) {
            m_clip = o.GetComponent<quill::RectTransform>();
            break;
        }
    }
    // The sparks must exist before Play, whose first Pose places them at the centre.
    MakeSparks();
    Play();
}

void UnlockBurst::MakeSparks() {
    for (int i = 0; i < m_count; ++i) {
        quill::GameObject* spark = quill::GameObject::Create("Spark" + std::to_string(i), &GetTransform());
        spark->SetLayer(GetGameObject().Layer());
        auto* rect = spark->AddComponent<quill::RectTransform>();
        rect->anchorMin = rect->anchorMax = quill::Vec2(0.5f, 0.5f);
        auto* image = spark->AddComponent<quill::Image>();
        // Keeps a spark that flies over a button from catching its taps.
        image->raycastTarget = false;
        image->color = m_color;
        if (!m_sprite.Empty()) image->SetSprite(m_sprite);
        m_sparks.emplace_back(image);
    }
}

void UnlockBurst::Play() {
    m_time = 0.0f;
    m_playing = true;
    Pose(0.0f);
}

void UnlockBurst::OnUpdate() {
    if (!m_playing) return;
    m_time += static_cast<float>(quill::Time::DeltaTime());
    // Capped at 1, so a long frame still ends on the exact final pose.
    const float t = std::min(1.0f, m_time / m_duration);
    Pose(t);
    if (t < 1.0f) return;
    m_playing = false;
    // With the flag off the object stays, its sparks disabled, and Play can run it again.
    if (m_destroyWhenDone) GetRuntime().Destroy(GetGameObject());
}

void UnlockBurst::Pose(float t) {
    const int n = static_cast<int>(m_sparks.size());
    const quill::RectTransform* clip = m_clip.Get();
    const float e = EaseOut(t);
    for (int i = 0; i < n; ++i) {
        quill::Image* image = m_sparks[i].Get();
        // A missing spark is skipped but still counted in n, so the others keep their angles.
        if (!image) continue;
        auto* rect = image->GetGameObject().GetComponent<quill::RectTransform>();
        if (!rect) continue;
        // Evenly around the button, every other spark flying further, half a step turned for those.
        const float angle = 2.0f * kPi * (static_cast<float>(i) + (i % 2 ? 0.5f : 0.0f)) / static_cast<float>(n);
        // With ten sparks a step is 36 degrees: spark 0 flies at 0 degrees to the near distance,
        // spark 1 at 54 degrees to the far one.
        const float reach = i % 2 ? m_distanceMax : m_distanceMin;
        // Halfway through, the eased 0.75 puts a far spark of reach 130 at 97.5 units.
        rect->anchoredPosition = quill::Vec2(std::cos(angle), std::sin(angle)) * (reach * e);
        const float side = m_startSize * (1.0f - 0.7f * t);
        rect->sizeDelta = quill::Vec2(side, side);
        image->color = m_color;
        image->color.a = m_color.a * (1.0f - t * t);
        // Must follow the new position and size, since the world rectangle is tested here. A spark
        // that is only partly outside the panel is hidden whole.
        image->SetEnabled(t < 1.0f && (!clip || Inside(clip->WorldRect(), rect->WorldRect())));
    }
}

std::vector<quill::Image*> UnlockBurst::Sparks() const {
    std::vector<quill::Image*> out;
    for (const quill::Ref<quill::Image>& r : m_sparks)
        if (quill::Image* image = r.Get()) out.push_back(image);
    return out;
}

}  // namespace game
