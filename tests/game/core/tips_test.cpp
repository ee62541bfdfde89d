// Loading-screen hints: seven always, eleven once the dash is known.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/core/Tips.h"
#include "game/progress/SaveData.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Compares the list of candidate hints with the hints that random drawing really yields, before
// and after a dash level is saved as completed.
class TipsTest : public test::GameFixture {};

TEST_F(TipsTest, DashTipsJoinOnceADashLevelWasCompleted) {
    struct Case {
        bool dash;
        size_t expected;
    };
    for (Case c : {Case{false, 7}, Case{true, 11}}) {
        Prefs().DeleteAll();
        if (c.dash) SaveData::SaveDashLevelCompleted();
        EXPECT_EQ(Tips::Candidates().size(), c.expected);
        quill::Random::Seed(7);
        std::set<std::string> seen;
        // With 2000 draws from at most 11 hints, missing one is practically impossible, and the
        // fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) seen.insert(Tips::GetRandomTip());
        EXPECT_EQ(seen.size(), c.expected);
        EXPECT_EQ(seen.count("冲破障碍！"), c.dash ? 1u : 0u);
    }
}

}  // namespace
}  // namespace game
