// The glide of the character onto a moving part (ParentPlayerTo) on the small walking level: where it ends, a
// restart, and a character detached while it glides.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/character/WalkerFixture.h"
#include "game/core/AnimationEventProxy.h"

namespace game::test {
namespace {

// Runs the glide that ParentPlayerTo starts inside a loaded level and checks where it leaves the
// character. Load builds the seat and the proxy through m_extraScene, so each test calls it before
// touching Walker, Seat or Proxy. After that the tests alternate between calls on the proxy or
// player and Seconds, which lets the glide advance. Both tests share one idea: a glide that was
// replaced or cut off must have no later effect.
class ParentPlayerTest : public WalkerFixture {
protected:
    ParentPlayerTest() {
        // The lambda runs during Load, after the constructor is done. Until then both references
        // are empty and Seat() or Proxy() would dereference nothing.
        m_extraScene = [this] {
            quill::GameObject* seat = quill::GameObject::Create("Seat");
            // Away from the origin, so a local position of zero under the seat differs from world
            // zero.
            seat->GetTransform().SetPosition(quill::Vec3(1.0f, 0.5f, 1.0f));
            m_seat = seat;
            m_proxy = quill::GameObject::Create("Arm")->AddComponent<AnimationEventProxy>();
            m_proxy.Get()->m_playerParent = seat;
        };
    }
    quill::Transform& Walker() { return Player()->GetGameObject().GetTransform(); }
    quill::Transform& Seat() { return m_seat.Get()->GetTransform(); }
    AnimationEventProxy& Proxy() { return *m_proxy.Get(); }

    quill::Ref<quill::GameObject> m_seat;
    quill::Ref<AnimationEventProxy> m_proxy;
};

TEST_F(ParentPlayerTest, TheGlideEndsOnTheParentAndARestartRunsOneGlide) {
    Load();
    Proxy().ParentPlayerTo();
    // The parent is set by the call itself, before a frame runs; the glide only has to close the
    // remaining distance.
    EXPECT_EQ(Walker().Parent(), &Seat());
    Seconds(0.3);
    Proxy().ParentPlayerTo();  // the first glide stops; the second one starts from here
    // Counted from the restart, so 1.1 s after the first call.
    Seconds(0.8);
    EXPECT_EQ(Walker().Parent(), &Seat());
    EXPECT_EQ(Walker().LocalPosition(), quill::Vec3(0.0f));
    EXPECT_EQ(Walker().LocalScale(), quill::Vec3(1.0f));
}

TEST_F(ParentPlayerTest, ACharacterDetachedDuringTheGlideStaysWhereItWas) {
    Load();
    struct Case {
        const char* how;
        bool byProxy;
    } cases[] = {{"UnparentPlayer", true}, {"the ground under its leg", false}};
    for (const Case& c : cases) {
        // Both cases share one scene, so the parent and place left by the previous case are undone
        // first.
        Walker().SetParent(nullptr, true);
        Walker().SetPosition(quill::Vec3(-1.0f, 0.0f, -1.0f));
        Proxy().ParentPlayerTo();
        Seconds(0.2);
        if (c.byProxy)
            Proxy().UnparentPlayer();
        else
            Player()->UpdateParentingGround();
        // Taken after the detachment and before another frame, so any later movement shows up as a
        // difference.
        const quill::Vec3 at = Walker().Position();
        ASSERT_EQ(Walker().Parent(), nullptr) << c.how;
        // Longer than the 0.8 s that is enough for a whole glide in the test above, so a leftover
        // one would have time to finish.
        Seconds(1.0);
        EXPECT_EQ(Walker().Parent(), nullptr) << c.how;
        EXPECT_EQ(Walker().Position(), at) << c.how << ": not moved on, nor dropped at the world origin";
    }
}

}  // namespace
}  // namespace game::test
