// The map's unlock effect: a small, short burst of sparks flying out from the level button that was unlocked,
// sized and moved in the canvas's own units and clipped to the episode panel around it. Expects to be placed
// under the button on a UI canvas; the panel is the nearest enclosing object with an Image and no Button.
#pragma once

#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UnlockBurst : public quill::Component {
public:
    int m_count = 10;                      // sparks (1 to 32)
    float m_duration = 0.5f;               // seconds until the last spark has faded
    float m_startSize = 26.0f;             // a spark's side at the start, canvas units
    float m_distanceMin = 70.0f;           // how far the sparks fly, canvas units (alternating near and far)
    float m_distanceMax = 130.0f;
    quill::Color m_color{1.0f, 0.88f, 0.54f, 1.0f};
    quill::SpriteRef m_sprite;             // empty: plain squares
    // Destroys the object when the burst has played.
    bool m_destroyWhenDone = true;

    static constexpr int kMaxCount = 32;

    // Starts the burst again from its centre (it starts by itself on its first frame).
    void Play();
    bool IsPlaying() const { return m_playing; }
    // The panel that clips the sparks (empty when none encloses the burst).
    const quill::RectTransform* ClipPanel() const { return m_clip.Get(); }
    // The sparks, in order; a spark outside the panel is hidden.
    std::vector<quill::Image*> Sparks() const;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void MakeSparks();
    void Pose(float t);

    std::vector<quill::Ref<quill::Image>> m_sparks;
    quill::Ref<quill::RectTransform> m_clip;
    float m_time = 0.0f;
    bool m_playing = false;
};

}  // namespace game
