// A highlight overlay of the prize wheel, shown while the wheel highlights its type. Expects its overlay object
// (its own object when none is set).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/spinner/Spinner.h"

namespace game {

class SpinnerHighlighter : public quill::Component {
public:
    Spinner::Highlight m_type = Spinner::Highlight::Prize;

    void SetShown(bool shown) { GetGameObject().SetActive(shown); }
};

}  // namespace game
