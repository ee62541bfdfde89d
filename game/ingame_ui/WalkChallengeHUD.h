// The running play time of a walking-challenge level, shown once SetActive is called (nothing in normal play
// does). Expects the HUD's object and its time text, and the level's GameManager.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Hook.h"
#include "engine/ui/Text.h"

namespace game {

class WalkChallengeHUD : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Text> m_timeText;

    // Formats seconds as minutes, seconds and hundredths ("1:23.45"): the race time format, bound by the
    // racing HUD's time formatter once it exists. Unbound: the text is left as it is.
    static inline quill::Hook<std::string(float seconds)> FormatTime;

    void SetActive();

protected:
    void OnUpdate() override;
};

}  // namespace game
