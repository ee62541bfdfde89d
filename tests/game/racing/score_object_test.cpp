// Score props on a floor, touched by a kinematic box tagged as the player's car or a computer car: one sound
// per short while, points once and only for the player, the push away from the rider, the break.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/racing/RacingScoreObject.h"
#include "RaceFixture.h"

namespace game::test {
namespace {

class ScoreObjectTest : public WalkerFixture {
protected:
    ScoreObjectTest() {
        m_floorSize = quill::Vec3(60.0f, 1.0f, 60.0f);
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        m_extraScene = [this] {
            quill::GameObject::Create("Audio")->AddComponent<AudioManager>()->m_dontDestroyOnLoad = false;
            quill::GameObject* prop = quill::GameObject::Create("Prop");
            prop->GetTransform().SetPosition({10.0f, 0.5f, 0.0f});
            prop->AddComponent<quill::Rigidbody>();
            prop->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(1.0f);
            score = prop->AddComponent<RacingScoreObject>();
            score->m_type = type;
            score->m_points = 50;
            score->m_impactMultiplier = impact;
            score->m_destroyAfterSeconds = 1.0f;
            score->m_explosionEffectPrefab = quill::TemplateRef("Mission_BreakEffect");
            score->m_collisionAudio.Sets.push_back(AudioClipData{quill::SoundRef("Pop")});
            hitter = quill::GameObject::Create("Hitter");
            hitter->GetTransform().SetPosition({-20.0f, 0.5f, 20.0f});
            hitter->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
            hitter->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(1.0f);
        };
    }
    ~ScoreObjectTest() override { quill::Trace::SetSink({}); }

    // The hitter overlaps the prop for two frames, then leaves.
    void Touch(const std::string& tag) {
        hitter->SetTag(tag);
        auto* rb = hitter->GetComponent<quill::Rigidbody>();
        rb->Teleport(score->GetTransform().Position() + quill::Vec3(-0.7f, 0.0f, 0.0f), quill::Quat(1, 0, 0, 0));
        Step(2, kDt);
        rb->Teleport({-20.0f, 0.5f, 20.0f}, quill::Quat(1, 0, 0, 0));
        Step(1, kDt);
    }
    int Played(const std::string& clip) const {
        int n = 0;
        for (const quill::AudioSource* source : runtime->FindAll<quill::AudioSource>(true)) n += source->clip.Name() == clip;
        return n;
    }

    RacingScoreObject::Type type = RacingScoreObject::Type::Physics;
    float impact = 0.0f;
    RacingScoreObject* score = nullptr;
    quill::GameObject* hitter = nullptr;
    std::vector<nlohmann::json> trace;
};

TEST_F(ScoreObjectTest, SoundsAreSpacedAndOnlyThePlayersFirstContactScores) {
    Load();
    StartPlay();
    Seconds(0.5);  // the prop has settled on the floor, silently before play
    struct Case {
        const char* tag;
        double after;  // seconds since the previous touch
        bool sounds;
        int points;
    } cases[] = {
        {"AICar", 0.0, true, 0},   // a computer car sounds but scores nothing
        {"Player", 0.3, false, 50}, // too soon for a second sound; scores
        {"Player", 0.6, true, 50}, // a sound again, no second score
    };
    for (const Case& c : cases) {
        Seconds(c.after);
        const int pops = Played("Pop");
        Touch(c.tag);
        // A sound restarts the prop's timer; a sound source still plays it.
        EXPECT_EQ(score->m_audioTimer < 0.1f, c.sounds) << c.tag << " " << c.after;
        if (c.sounds) EXPECT_GT(Played("Pop"), 0);
        else EXPECT_EQ(Played("Pop"), pops);
        EXPECT_EQ(Manager()->Points, c.points) << c.tag << " " << c.after;
    }
    int points = 0;
    for (const auto& e : trace)
        if (e["event"] == "points") {
            EXPECT_EQ(e["points"], 50);
            EXPECT_EQ(e["total"], 50);
            ++points;
        }
    EXPECT_EQ(points, 1);
}

TEST_F(ScoreObjectTest, AKnockedPropFliesAwayFromTheRiderAndGoesAfterItsTime) {
    impact = 5.0f;
    Load();
    StartPlay();
    Touch("Player");
    EXPECT_GT(score->GetGameObject().GetComponent<quill::Rigidbody>()->Velocity().x, 1.0f);  // the rider is at x 0
    quill::Ref<RacingScoreObject> prop(score);
    Seconds(1.1);
    EXPECT_FALSE(prop);
}

TEST_F(ScoreObjectTest, ABreakingPropShowsItsEffectAndHides) {
    type = RacingScoreObject::Type::Destroy;
    Load();
    StartPlay();
    ASSERT_NE(score->m_explosionEffect.Get(), nullptr);
    int broke = 0;
    const quill::Connection c = score->OnDestroy.Subscribe([&broke] { ++broke; });
    Touch("Player");
    EXPECT_EQ(broke, 1);
    EXPECT_FALSE(score->GetGameObject().ActiveSelf());
    EXPECT_EQ(score->m_explosionEffect.Get()->GetTransform().Parent(), nullptr);  // the effect stays in the world
    EXPECT_EQ(Manager()->Points, 50);
}

}  // namespace
}  // namespace game::test
