// The cinema bars of a letterboxed cutscene: they slide in when a cutscene starts and out when it ends, and
// the bars' object is hidden once the slide-out has played. Expects the bars' object and an Animation with the
// two clips; the in-level UI manager calls Appear and Disappear.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class CutsceneUI : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_letterboxAppear;
    quill::ClipRef m_letterboxDisappear;

    void Appear();
    void Disappear();

private:
    quill::RoutineSlot m_hide{};
};

}  // namespace game
