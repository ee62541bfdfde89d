// Mission objects on the small walking level with the real character and the shipped mission templates: props
// counted once and only with a star, the collision gates, the revive rewind, breakables by contact kind, sugar
// cubes and snails, findables behind their animation, and the stars that show only while a mission is open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraManager.h"
#include "game/character/WalkerFixture.h"
#include "game/level/Collectible.h"
#include "game/level/DestroyObjectAfterParticleFinish.h"
#include "game/level/DestroyableObject.h"
#include "game/level/ExplosionEffect.h"
#include "game/level/FindableObject.h"
#include "game/level/MissionStar.h"
#include "game/level/PhysicObject.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"

namespace game::test {
namespace {

using T = MissionType;
using S = MissionSubType;

class MissionObjectsTest : public WalkerFixture {
protected:
    MissionObjectsTest() {
        LevelDefinitions::Initialize();
        m_extraScene = [this] {
            auto* missions = quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
            missions->m_missionStarPrefab = quill::TemplateRef("Mission_Star");
            if (m_objects) m_objects();
        };
    }

    void PlayLevel(const std::string& scene) {
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName(scene);
        ASSERT_NE(GameManager::CurrentLevel, nullptr);
    }
    // Play under way (the character's colliders are on only while it plays) and past the props' settling time,
    // so collisions count and stars are placed.
    void LoadAndSettle() {
        Load();
        StartPlay();
        Seconds(0.3);
    }
    // Slides the prop, resting on the floor, to just in front of the character and sends it into it. (Dropped
    // instead, it would hit the floor first, and the sound pause after that hit would ignore the touch.)
    void ThrowAtCharacter(PhysicObject& prop, float speed) {
        ASSERT_TRUE(prop.m_canAct) << "not within a sound pause";
        const quill::Vec3 at = PlayerObject().GetTransform().Position();
        prop.m_rb->Teleport({at.x, prop.GetTransform().Position().y, at.z + 0.6f}, prop.GetTransform().Rotation());
        prop.m_rb->SetVelocity({0, 0, -speed});
    }

    static quill::GameObject* Spawn(const std::string& templateName, quill::Vec3 position) {
        quill::GameObject* o = quill::Resources::Instantiate(templateName, position, quill::Quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr) << templateName;
        return o;
    }
    const MissionManager::MissionPair& Pair(MissionType type) const {
        for (const auto& pair : MissionManager::Instance.Get()->CurrentMissions())
            if (pair.InitialMission.Type == type) return pair;
        ADD_FAILURE() << "no mission of type " << MissionTypeName(type);
        return MissionManager::Instance.Get()->CurrentMissions().front();
    }
    int Progress(MissionType type) const { return Pair(type).CurrentMission.Count; }
    quill::GameObject& PlayerObject() const { return Player()->GetGameObject(); }

    std::function<void()> m_objects;  // more of the level, built with it
};

// A prop thrown at the character, then hit hard by another prop: counted at most once.
TEST_F(MissionObjectsTest, APhysicsPropIsCountedOnceHoweverOftenItIsKnockedAndItsStarGoes) {
    PlayLevel("Ep001Level001");  // 2 soda cans to knock over
    quill::Ref<PhysicObject> can, other;
    m_objects = [&] {
        can = Spawn("Mission_Physics_SodaCan", {-2, 0.02f, 2})->GetComponent<PhysicObject>();
        other = Spawn("Mission_Physics_SodaCan", {2, 0.02f, 2})->GetComponent<PhysicObject>();
    };
    LoadAndSettle();
    ASSERT_TRUE(can && other);
    quill::GameObject* star = can->m_missionStar.Get();
    ASSERT_NE(star, nullptr) << "the open mission puts a star over the can";
    EXPECT_TRUE(star->ActiveSelf());
    const quill::Vec3 canPos = can->GetTransform().Position();
    EXPECT_NEAR(star->GetTransform().Position().y, canPos.y + can->m_missionStarOffset, 0.01f) << "the can settles a little";
    EXPECT_NEAR(star->GetTransform().Position().z, canPos.z, 1e-4f);

    // Slowly into the character: the touch counts it.
    ThrowAtCharacter(*can, 2.0f);
    Seconds(0.3);
    EXPECT_TRUE(can->m_activated);
    EXPECT_EQ(Progress(T::Physics), 1);
    EXPECT_FALSE(star->ActiveSelf()) << "a counted prop's star is hidden at once";

    // Knocked again, by the character and then hard by another body: still one count.
    Seconds(0.6);
    ThrowAtCharacter(*can, 4.0f);
    Step(6, kDt);
    EXPECT_FALSE(can->m_canAct) << "it hit the character and sounded";
    for (int i = 0; i < 300 && !(can->m_canAct && other->m_canAct); ++i) Step(1, kDt);
    EXPECT_EQ(Progress(T::Physics), 1);
    ASSERT_TRUE(can->m_canAct && other->m_canAct);
    can->m_rb->SetVelocity({0, 0, 0});
    other->m_rb->Teleport(can->GetTransform().Position() + quill::Vec3(0.8f, 0, 0), other->GetTransform().Rotation());
    other->m_rb->SetVelocity({-6.0f, 0, 0});
    Seconds(0.5);
    EXPECT_TRUE(other->m_activated);
    EXPECT_EQ(Progress(T::Physics), 2) << "the hit counted the second can; the first, hit too, not again";
    EXPECT_TRUE(Pair(T::Physics).Completed);
}

// The speed rule for bodies other than the character: strictly above 3.
TEST_F(MissionObjectsTest, APropHitByAnotherBodyCountsOnlyAboveARelativeSpeedOfThree) {
    struct Case {
        float speed;
        bool counted;
    };
    for (const Case c : {Case{3.0f, false}, Case{3.5f, true}}) {
        SCOPED_TRACE(c.speed);
        PlayLevel("Ep001Level001");
        quill::Ref<PhysicObject> can;
        quill::Ref<quill::Rigidbody> ball;
        m_objects = [&] {
            quill::GameObject* o = Spawn("Mission_Physics_SodaCan", {2, 2, 2});
            o->GetComponent<quill::Rigidbody>()->m_useGravity = false;
            can = o->GetComponent<PhysicObject>();
            quill::GameObject* b = quill::GameObject::Create("Ball");
            b->GetTransform().SetPosition({2, 2.4f, 3.0f});
            b->AddComponent<quill::SphereCollider>()->m_radius = 0.2f;
            ball = b->AddComponent<quill::Rigidbody>();
            ball->m_useGravity = false;
        };
        LoadAndSettle();
        ball->SetVelocity({0, 0, -c.speed});
        Seconds(0.3);
        ASSERT_FALSE(can->m_canAct) << "the ball reached the can, whose collision sound pauses it";
        EXPECT_EQ(can->m_activated, c.counted);
        EXPECT_EQ(Progress(T::Physics), c.counted ? 1 : 0);
    }
}

// Collisions count only after the settling time and outside the pause after a collision sound.
TEST_F(MissionObjectsTest, CollisionsAreIgnoredWhileSettlingAndDuringTheSoundPause) {
    struct Case {
        const char* name;
        double firstAt;    // seconds after the load
        bool withSounds;
        bool firstHandled;
        bool secondHandled;  // 0.1 s after the first
    };
    const Case cases[] = {
        {"while settling", 0.05, true, false, false},
        {"a sound pauses the prop", 0.3, true, true, false},
        {"a silent prop reacts every time", 0.3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel("Ep001Level001");
        quill::Ref<PhysicObject> prop;
        quill::Ref<quill::GameObject> shown;
        m_objects = [&] {
            quill::GameObject* o = Spawn("Mission_Physics_SodaCan", {2, 0, 2});
            prop = o->GetComponent<PhysicObject>();
            if (!c.withSounds) prop->m_collisionAudio.Sets.clear();
            shown = quill::GameObject::Create("Dent");
            shown->SetActive(false);
            prop->m_objectsToShowOnCollision = {shown};
        };
        Load();
        Seconds(c.firstAt);
        quill::GameObject* stone = quill::GameObject::Create("Stone");
        quill::Collision hit;
        hit.gameObject = stone;
        hit.relativeVelocity = {0, 0, 1};
        prop->OnCollisionEnter(hit);
        EXPECT_EQ(shown->ActiveSelf(), c.firstHandled);
        shown->SetActive(false);
        Seconds(0.1);
        prop->OnCollisionEnter(hit);
        EXPECT_EQ(shown->ActiveSelf(), c.secondHandled);
    }
}

TEST_F(MissionObjectsTest, AReviveRewindsARewindingPropButItStaysCounted) {
    PlayLevel("Ep001Level001");
    quill::Ref<PhysicObject> prop;
    quill::Ref<quill::GameObject> hidden, shown;
    const quill::Vec3 start{-2, 0.02f, 2};
    m_objects = [&] {
        prop = Spawn("Mission_Physics_SodaCan", start)->GetComponent<PhysicObject>();
        prop->m_rewindOnRevive = true;
        hidden = quill::GameObject::Create("Whole");
        shown = quill::GameObject::Create("Spill");
        shown->SetActive(false);
        prop->m_objectsToHideOnCollision = {hidden};
        prop->m_objectsToShowOnCollision = {shown};
    };
    LoadAndSettle();
    ThrowAtCharacter(*prop, 2.0f);
    Seconds(0.4);
    ASSERT_TRUE(prop->m_activated);
    ASSERT_FALSE(hidden->ActiveSelf());
    ASSERT_TRUE(shown->ActiveSelf());
    ASSERT_GT(glm::length(prop->GetTransform().Position() - start), 0.05f) << "the push moved it";

    GameManager::OnRevive.Raise();
    EXPECT_NEAR(glm::length(prop->GetTransform().Position() - start), 0.0f, 1e-4f);
    EXPECT_EQ(prop->m_rb->Velocity(), quill::Vec3(0.0f));
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(prop->m_activated);
    EXPECT_EQ(Progress(T::Physics), 1);
}

// The touch's push: away from the character, of the prop's impact strength; none when both stand on one point
// (that has no direction, and must not turn the body's velocity into nonsense).
TEST_F(MissionObjectsTest, ThePushGoesAwayFromTheCharacterAndIsNoneOnItsExactPosition) {
    struct Case {
        quill::Vec3 offset;  // of the prop from the character
        quill::Vec3 velocity;
    };
    const float mass = 0.4f, impact = 2.0f;
    for (const Case& c : {Case{{1.5f, 0, 0}, {impact / mass, 0, 0}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(c.offset.x);
        PlayLevel("Ep001Level001");
        quill::Ref<PhysicObject> prop;
        m_objects = [&] { prop = Spawn("Mission_Physics_SodaCan", {2, 2, 2})->GetComponent<PhysicObject>(); };
        LoadAndSettle();
        ASSERT_FLOAT_EQ(prop->m_rb->Mass(), mass);
        prop->m_impactMultiplier = impact;
        prop->m_rb->m_useGravity = false;
        prop->m_rb->SetVelocity(quill::Vec3(0.0f));
        prop->GetTransform().SetPosition(PlayerObject().GetTransform().Position() + c.offset);
        prop->AddImpulse();
        const quill::Vec3 v = prop->m_rb->Velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_NEAR(glm::length(v - c.velocity), 0.0f, 1e-4f);
    }
}

// Which contacts break a breakable, by its kind and whether the character dashes.
TEST_F(MissionObjectsTest, ABreakableBreaksOnlyOnTheContactsOfItsKind) {
    using D = DestroyableObject::DestroyType;
    struct Case {
        D type;
        bool dashing;
        bool breaks;
    };
    const Case cases[] = {
        {D::All, false, true},          {D::All, true, true},
        {D::OnlyTouch, false, true},    {D::OnlyTouch, true, false},
        {D::OnlySpecial, false, false}, {D::OnlySpecial, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", dashing " << c.dashing);
        PlayLevel("Ep002Level001");  // 3 coffee cups to break by dashing
        quill::Ref<DestroyableObject> cup;
        m_objects = [&] {
            cup = Spawn("Mission_Dash_CoffeeCup", {0, 0, 2.5f})->GetComponent<DestroyableObject>();
            cup->m_type = c.type;
        };
        LoadAndSettle();
        int breaks = 0;
        quill::Connection counting = cup->OnDestroy.Subscribe([&] { ++breaks; });
        Player()->InSpecial = c.dashing;
        cup->GetTransform().SetPosition(PlayerObject().GetTransform().Position());  // walked (or dashed) into
        Step(2, kDt);
        EXPECT_EQ(breaks, c.breaks ? 1 : 0);
        EXPECT_EQ(cup->GetGameObject().ActiveSelf(), !c.breaks) << "the template removes a broken cup";
        EXPECT_EQ(Progress(T::Dash), c.breaks ? 1 : 0);
        Player()->InSpecial = false;
    }
}

// Without removal a breakable breaks again on each qualifying contact, reports once, and its effect plays apart
// from it: detached, debris shown, particles tinted.
TEST_F(MissionObjectsTest, ABreakableThatStaysBreaksAgainButCountsOnce) {
    PlayLevel("Ep002Level001");
    quill::Ref<DestroyableObject> cup;
    m_objects = [&] {
        cup = Spawn("Mission_Dash_CoffeeCup", {0, 0, 2.5f})->GetComponent<DestroyableObject>();
        cup->m_destroyOnBreak = false;
        cup->m_type = DestroyableObject::DestroyType::All;
    };
    LoadAndSettle();
    ExplosionEffect* effect = cup->m_explosionEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform().Parent(), &cup->GetTransform());
    ASSERT_FALSE(effect->m_objectsToShow.empty());
    for (const auto& debris : effect->m_objectsToShow) EXPECT_FALSE(debris->ActiveSelf());
    ASSERT_TRUE(cup->m_missionStar);

    int breaks = 0;
    quill::Connection counting = cup->OnDestroy.Subscribe([&] { ++breaks; });
    cup->Trigger(&PlayerObject());
    cup->Trigger(&PlayerObject());
    cup->Trigger(quill::GameObject::Create("Stone"));  // only the character breaks things
    EXPECT_EQ(breaks, 2);
    EXPECT_EQ(Progress(T::Dash), 1);
    EXPECT_TRUE(cup->GetGameObject().ActiveSelf());
    EXPECT_FALSE(cup->m_missionStar->ActiveSelf());
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
    for (const auto& debris : effect->m_objectsToShow) EXPECT_TRUE(debris->ActiveSelf());
    for (const auto& ps : effect->m_particlesToPlay) {
        EXPECT_TRUE(ps->IsPlaying());
        auto* renderer = ps->GetGameObject().GetComponent<quill::Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->HasMaterialInstance()) << "the tint stays on this effect's own material";
        EXPECT_EQ(renderer->MaterialInstance().color, effect->m_tintParticles);
    }
}

// A sugar cube: into the wallet, shown by the level's UI, gone, counted; its effect outlives it and then goes.
TEST_F(MissionObjectsTest, ASugarCubeIsCountedAndGoneAndItsEffectRemovesItself) {
    PlayLevel("Ep001Level001");  // 3 sugar cubes
    quill::Ref<Collectible> cube;
    m_objects = [&] { cube = Spawn("Mission_SugarCube", {0, 0, 2.5f})->GetComponent<Collectible>(); };
    int shown = 0;
    const quill::Connection shownHook = Collectible::CollectSCHook.Bind([&] { ++shown; });
    LoadAndSettle();
    ASSERT_TRUE(cube->m_missionStar) << "the open mission puts a star over the cube";
    const int before = ResourceManager::CurrentSCAmount();
    quill::Ref<quill::ParticleSystem> effect = cube->m_collectParticle;
    ASSERT_TRUE(effect);
    ASSERT_FALSE(effect->IsPlaying());

    cube->GetTransform().SetPosition(PlayerObject().GetTransform().Position());  // walked into
    Step(2, kDt);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), before + 1);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(cube->GetGameObject().ActiveSelf());
    EXPECT_TRUE(cube->m_activated);
    EXPECT_EQ(Progress(T::Collect), 1);
    EXPECT_TRUE(cube->m_missionStar->ActiveSelf()) << "a cube's star stays until the mission completes";
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_NE(effect->GetGameObject().GetComponent<DestroyObjectAfterParticleFinish>(), nullptr);
    Seconds(2.0);
    EXPECT_FALSE(effect) << "the finished effect destroyed its object";
}

// The stars of a mission show while it is open: placed over each object, all hidden once it completes, and
// none at all for a mission completed in an earlier play, whose objects are then never counted.
TEST_F(MissionObjectsTest, StarsShowOnlyWhileTheirMissionIsOpen) {
    PlayLevel("Ep001Level001");
    std::vector<quill::Ref<Collectible>> cubes;
    quill::Ref<quill::GameObject> holder;
    m_objects = [&] {
        holder = quill::GameObject::Create("StarHolder");
        for (float x : {-2.0f, 0.0f, 2.0f}) cubes.emplace_back(Spawn("Mission_SugarCube", {x, 0, 2.5f})->GetComponent<Collectible>());
        cubes[0]->m_missionStarParent = holder;
    };
    LoadAndSettle();
    for (const auto& cube : cubes) ASSERT_TRUE(cube->m_missionStar && cube->m_missionStar->ActiveSelf());
    EXPECT_EQ(cubes[0]->m_missionStar->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_NEAR(cubes[0]->m_missionStar->GetTransform().Position().x, -2.0f, 1e-4f) << "its world pose kept";
    EXPECT_EQ(cubes[1]->m_missionStar->GetTransform().Parent(), nullptr);
    const MissionStar* marker = cubes[1]->m_missionStar->GetComponent<MissionStar>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->MissionType, T::Collect);
    EXPECT_EQ(marker->MissionSubType, S::Collectible_SugarCube);

    cubes[0]->Collect();
    cubes[1]->Collect();
    EXPECT_TRUE(cubes[2]->m_missionStar->ActiveSelf()) << "2 of 3: still open";
    cubes[2]->Collect();
    EXPECT_TRUE(Pair(T::Collect).Completed);
    for (const auto& cube : cubes) EXPECT_FALSE(cube->m_missionStar->ActiveSelf());

    // The next play of the level: the cans' mission was completed before, so they get no star and never count.
    SaveData::SaveLevelMissionCompleted(*GameManager::CurrentLevel, Pair(T::Physics).InitialMission);
    quill::Ref<PhysicObject> can;
    m_objects = [&] { can = Spawn("Mission_Physics_SodaCan", {-2, 0.02f, 2})->GetComponent<PhysicObject>(); };
    LoadAndSettle();
    EXPECT_FALSE(can->m_missionStar.WasSet());
    ThrowAtCharacter(*can, 2.0f);
    Seconds(0.3);
    EXPECT_TRUE(can->m_activated);
    EXPECT_EQ(Progress(T::Physics), 0);
}

// A star turns to face the camera after every frame; with the camera on the star itself it keeps its turn.
TEST_F(MissionObjectsTest, AStarFacesTheCamera) {
    PlayLevel("Ep001Level001");
    quill::Ref<Collectible> cube;
    quill::Ref<quill::Camera> camera;
    m_objects = [&] {
        cube = Spawn("Mission_SugarCube", {1, 0, 2})->GetComponent<Collectible>();
        quill::GameObject* view = quill::GameObject::Create("View");
        view->GetTransform().SetPosition({4, 5, -6});
        camera = view->AddComponent<quill::Camera>();
        quill::GameObject::Create("Cameras")->AddComponent<CameraManager>();
    };
    LoadAndSettle();
    CameraManager::Instance.Get()->Camera = camera;
    Step(1, kDt);
    quill::Transform& star = cube->m_missionStar->GetTransform();
    const quill::Vec3 toCamera = glm::normalize(camera->GetTransform().Position() - star.Position());
    EXPECT_NEAR(glm::dot(star.Forward(), toCamera), 1.0f, 1e-4f);

    const quill::Quat before = star.Rotation();
    camera->GetTransform().SetPosition(star.Position());
    Step(1, kDt);
    EXPECT_EQ(star.Rotation(), before);
}

// A sugar cube fills the wallet in a level without a sugar-cube mission too; a snail slows the character for
// the frame of the pickup only.
TEST_F(MissionObjectsTest, PickupsOutsideTheirMissionAndTheSnail) {
    PlayLevel("Ep002Level002");  // no Collect mission
    quill::Ref<Collectible> cube, snail;
    m_objects = [&] {
        cube = Spawn("Mission_SugarCube", {2, 0, 2})->GetComponent<Collectible>();
        snail = Spawn("Mission_SugarCube", {-2, 0, 2})->GetComponent<Collectible>();
        snail->m_type = Collectible::Type::Snail;
    };
    LoadAndSettle();
    EXPECT_FALSE(cube->m_missionStar.WasSet());
    const int before = ResourceManager::CurrentSCAmount();
    cube->Collect();
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), before + 1);

    const float speed = Player()->RotationSpeed;
    ASSERT_NE(speed, 0.0f);
    snail->Collect();
    EXPECT_FLOAT_EQ(Player()->RotationSpeed, speed * 0.5f);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), before + 1) << "a snail is no sugar cube";
    Step(1, kDt);
    EXPECT_FLOAT_EQ(std::abs(Player()->RotationSpeed), std::abs(speed));
}

// A findable is found once, only after the animation on it has stopped.
TEST_F(MissionObjectsTest, AFindableIsFoundOnceAfterItsAnimationStops) {
    PlayLevel("Ep002Level002");  // find the lollipop
    quill::Ref<FindableObject> lollipop;
    m_objects = [&] { lollipop = Spawn("Mission_Lollipop", {0, 0, 2.5f})->GetComponent<FindableObject>(); };
    LoadAndSettle();
    std::vector<quill::ContentError> errors;
    auto clip = quill::AnimationClip::FromJson(
        nlohmann::json{{"length", 0.5}, {"curves", {{{"path", ""}, {"property", "scale.y"}, {"keys", {{0, 1}, {0.5, 1.3}}}}}}},
        "Reveal", "test", errors);
    ASSERT_TRUE(errors.empty());
    auto* animation = lollipop->GetGameObject().AddComponent<quill::Animation>();
    animation->playAutomatically = false;
    ASSERT_TRUE(animation->AddClip("Reveal", clip));
    lollipop->m_collectAnimation = animation;
    animation->Play("Reveal");

    lollipop->GetTransform().SetPosition(PlayerObject().GetTransform().Position());
    Step(2, kDt);
    EXPECT_TRUE(lollipop->m_activated);
    EXPECT_TRUE(lollipop->GetGameObject().ActiveSelf()) << "waiting for the animation";
    EXPECT_FALSE(Pair(T::Find).Completed);
    Seconds(0.6);
    EXPECT_FALSE(lollipop->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Pair(T::Find).Completed);
    ASSERT_TRUE(lollipop->m_collectParticle);
    EXPECT_EQ(lollipop->m_collectParticle->GetTransform().Parent(), nullptr);
}

// The shipped templates: one per target of the physics, dash and find missions, each carrying the component of
// its kind with the subtype in its name, its effects quiet until used.
TEST_F(MissionObjectsTest, EachMissionTemplateCarriesItsKindAndSubtype) {
    Load();
    auto quietParticles = [](quill::GameObject& root) {
        for (quill::ParticleSystem* ps : root.GetComponentsInChildren<quill::ParticleSystem>(true)) {
            EXPECT_FALSE(ps->playOnAwake) << ps->GetGameObject().Path();
            EXPECT_FALSE(ps->looping) << ps->GetGameObject().Path() << " must finish to be removed";
        }
    };
    for (int v = static_cast<int>(S::Physics_SodaCan); v <= static_cast<int>(S::Dash_BeerBottle); ++v) {
        const S subtype = static_cast<S>(v);
        const std::string name = MissionSubTypeName(subtype);
        if (name == std::to_string(v)) continue;  // a gap between the groups
        const std::string templateName = name.rfind("Find_", 0) == 0 ? "Mission_" + name.substr(5) : "Mission_" + name;
        SCOPED_TRACE(templateName);
        quill::GameObject* o = Spawn(templateName, {0, 0, 0});
        ASSERT_NE(o, nullptr);
        quietParticles(*o);
        if (name.rfind("Physics_", 0) == 0) {
            const PhysicObject* prop = o->GetComponent<PhysicObject>();
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(prop->m_missionObjectType, subtype);
            EXPECT_NE(o->GetComponent<quill::Rigidbody>(), nullptr);
            EXPECT_FALSE(o->GetComponentsInChildren<quill::Collider>().empty());
        } else if (name.rfind("Dash_", 0) == 0) {
            const DestroyableObject* breakable = o->GetComponent<DestroyableObject>();
            ASSERT_NE(breakable, nullptr);
            EXPECT_EQ(breakable->m_missionObjectType, subtype);
            EXPECT_EQ(breakable->m_type, DestroyableObject::DestroyType::OnlySpecial);
            quill::GameObject* effect = quill::Resources::Instantiate(breakable->m_explosionEffectPrefab);
            ASSERT_NE(effect, nullptr);
            const ExplosionEffect* explosion = effect->GetComponent<ExplosionEffect>();
            ASSERT_NE(explosion, nullptr);
            for (const auto& debris : explosion->m_objectsToShow) EXPECT_FALSE(debris->ActiveSelf());
            EXPECT_FALSE(explosion->m_particlesToPlay.empty());
            quietParticles(*effect);
        } else {
            const FindableObject* findable = o->GetComponent<FindableObject>();
            ASSERT_NE(findable, nullptr);
            EXPECT_EQ(findable->m_missionObjectType, subtype);
            EXPECT_TRUE(findable->m_collectParticle);
        }
    }
    quill::GameObject* cube = Spawn("Mission_SugarCube", {0, 0, 0});
    ASSERT_NE(cube, nullptr);
    quietParticles(*cube);
    EXPECT_EQ(cube->GetComponent<Collectible>()->m_missionObjectType, S::Collectible_SugarCube);
    EXPECT_TRUE(cube->GetComponent<quill::Collider>()->IsTrigger());
    quill::GameObject* star = Spawn("Mission_Star", {0, 0, 0});
    ASSERT_NE(star, nullptr);
    EXPECT_NE(star->GetComponent<MissionStar>(), nullptr);
    EXPECT_TRUE(star->GetComponentsInChildren<quill::Collider>().empty()) << "a star is only shown";
}

}  // namespace
}  // namespace game::test
