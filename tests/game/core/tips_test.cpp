// Loading-screen hints: seven always, eleven once the dash is known.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/core/BootHooks.h"
#include "game/core/Tips.h"

namespace game {
namespace {

TEST(TipsTest, DashTipsJoinOnceADashLevelWasCompleted) {
    struct Case {
        bool dash;
        size_t expected;
    };
    for (Case c : {Case{false, 7}, Case{true, 11}}) {
        BootHooks::HasDashLevelCompleted = [dash = c.dash] { return dash; };
        quill::Random::Seed(7);
        std::set<std::string> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(Tips::GetRandomTip());
        EXPECT_EQ(seen.size(), c.expected);
        EXPECT_EQ(seen.count("冲破障碍！"), c.dash ? 1u : 0u);
    }
    BootHooks::HasDashLevelCompleted = nullptr;
    EXPECT_EQ(Tips::Candidates().size(), 7u) << "without the save data's answer, no dash tips";
}

}  // namespace
}  // namespace game
