// A short comic exclamation over the level: words picked at random for how the character died, and in racing
// the points a knocked-over object earned and the final-lap notice. The overlay is hidden until asked for and
// hides itself when its animation ends. Expects the overlay object, an Animation whose default clip is the
// exclamation, and the texts that show the words.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/character/DeathCause.h"

namespace game {

class DeathCauseEffect : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;
    std::vector<quill::Ref<quill::Text>> m_texts;

    std::vector<std::string> m_fallDeathTexts{"哦，不！", "糟了", "不！"};
    std::vector<std::string> m_burnDeathTexts{"伯伦!", "很热!"};
    std::vector<std::string> m_squishDeathTexts{"飞溅!", "压扁!"};
    std::vector<std::string> m_cutDeathTexts{"面包!", "切!"};
    std::vector<std::string> m_drownDeathTexts{"GRPLBLPR!", "空气?!"};
    std::vector<std::string> m_hitDeathTexts{"哎哟!", "为什么?!"};
    std::string m_finalLapText = "最后一圈!";

    void Animate(DeathCause cause);
    // "+" and the points, restarting a pop-up that still runs.
    void AnimateRacingObject(int points);
    void AnimateFinalLap();
    // One entry drawn uniformly; an empty list gives the empty string.
    static std::string GetRandomStringFromArray(const std::vector<std::string>& texts);

private:
    void Show(const std::string& words);

    quill::RoutineHandle m_hide{};
};

}  // namespace game
