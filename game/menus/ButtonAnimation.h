// Press and release animations of a button: the down clip plays when a pointer presses the object, the up clip
// when it is released. Expects an Animation and the two clips.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class ButtonAnimation : public quill::Component, public quill::PointerDownHandler, public quill::PointerUpHandler {
public:
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_downClip;
    quill::ClipRef m_upClip;

    void SetClips(quill::Animation* animator, const quill::ClipRef& down, const quill::ClipRef& up);
    void OnPointerDown(const quill::PointerEvent& e) override;
    void OnPointerUp(const quill::PointerEvent& e) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
