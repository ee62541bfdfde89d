// The transition overlay between scenes: a random background colour and hint, optional appear and disappear
// clips, then the scene load. Expects the "LoadingScreen" template: an Image, a Text and at least one colour.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/ClipPlayback.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingScreen : public quill::Component {
public:
    quill::Ref<quill::Image> m_bg;
    std::vector<quill::Color> m_bgColors;
    // The animation component that plays the two clips; any component that plays named clips.
    quill::Ref<quill::Component> m_animator;
    quill::ClipRef m_appearAnimation;
    quill::ClipRef m_disappearAnimation;
    quill::Ref<quill::Text> m_tipText;
    float m_delayBeforeLoad = 0.0f;

    void StartLoad(const std::string& scene);

private:
    quill::Routine LoadSequence(std::string scene);
    quill::Routine PlayAndWait(quill::ClipPlayback& animator, std::string clip);
    quill::ClipPlayback* Animator() const;

    quill::RoutineSlot m_loadRoutine;
};

}  // namespace game
