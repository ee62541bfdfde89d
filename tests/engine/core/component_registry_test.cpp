// The listed searches give what the full searches give (creation order, subclasses, inactive objects, destroyed
// components), whenever the type's list was started.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class Marker : public Component {};
class SpecialMarker : public Marker {};
class Other : public Component {};

class ComponentRegistryTest : public test::HeadlessFixture {
protected:
    // Both searches, with and without inactive objects, agree.
    void ExpectSameAsFullSearch(const std::string& when) {
        for (bool inactive : {false, true}) {
            EXPECT_EQ(runtime->FindAllListed<Marker>(inactive), runtime->FindAll<Marker>(inactive)) << when;
            EXPECT_EQ(runtime->FindFirstListed<Marker>(inactive), runtime->FindFirst<Marker>(inactive)) << when;
            EXPECT_EQ(runtime->FindAllListed<SpecialMarker>(inactive), runtime->FindAll<SpecialMarker>(inactive)) << when;
        }
    }
};

TEST_F(ComponentRegistryTest, ListedSearchesMatchFullSearchesThroughTheLifeOfTheirComponents) {
    // Components that exist before the first search, some of a subclass, among others.
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Other>();
    Marker* first = a->AddComponent<Marker>();
    GameObject* b = GameObject::Create("b");
    SpecialMarker* special = b->AddComponent<SpecialMarker>();
    ExpectSameAsFullSearch("before the first search");
    EXPECT_EQ(runtime->FindFirstListed<Marker>(), first);

    // Components made after the list started, under a parent and on an object that becomes inactive.
    GameObject* child = runtime->CreateObject("child", &b->GetTransform());
    Marker* late = child->AddComponent<Marker>();
    ExpectSameAsFullSearch("after adding");
    EXPECT_EQ(runtime->FindAllListed<Marker>(), (std::vector<Marker*>{first, special, late}));

    a->SetActive(false);
    ExpectSameAsFullSearch("with an inactive object");
    EXPECT_EQ(runtime->FindFirstListed<Marker>(), special);

    // Destroyed: still found until the end of the frame, gone after it.
    runtime->Destroy(*b);
    ExpectSameAsFullSearch("destroy pending");
    Step();
    ExpectSameAsFullSearch("destroyed");
    EXPECT_EQ(runtime->FindAllListed<Marker>(true), (std::vector<Marker*>{first}));

    // A component removed on its own, and a fresh one in the freed place.
    runtime->Destroy(*first);
    Step();
    ExpectSameAsFullSearch("component destroyed");
    Marker* again = GameObject::Create("c")->AddComponent<Marker>();
    ExpectSameAsFullSearch("made again");
    EXPECT_EQ(runtime->FindFirstListed<Marker>(true), again);
}

}  // namespace
}  // namespace quill
