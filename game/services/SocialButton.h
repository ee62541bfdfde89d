// A menu button that opens one of the game service's pages: the achievements, all leaderboards, or the current
// level's leaderboard. Expects a Button on its object; binds itself to it on its first frame.
#pragma once

#include "engine/core/Component.h"

namespace game {

class SocialButton : public quill::Component {
public:
    enum class Type : int { Achievements = 0, Leaderboards = 1, SpecificLeaderboard = 2 };

    Type m_type = Type::Achievements;

    void Open();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
