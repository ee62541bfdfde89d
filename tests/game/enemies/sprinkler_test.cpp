// The sprinkler's jet beside the small walking level: it kills the character it reaches, a solid obstacle on its
// line spares the character and cuts the jet there, a trigger first on its line hides the splash, and Stop ends it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/Sprinkler.h"

namespace game::test {
namespace {

class SprinklerTest : public WalkerFixture {
protected:
    SprinklerTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "death") deaths.push_back(j.value("cause", ""));
        });
        m_extraScene = [this] { BuildSprinkler(); };
    }
    ~SprinklerTest() override { quill::Trace::SetSink({}); }

    void BuildSprinkler() {
        quill::GameObject* o = quill::GameObject::Create("Sprinkler");
        o->GetTransform().SetPosition({0.0f, 0.7f, -12.0f});
        quill::GameObject* nozzle = quill::GameObject::Create("Nozzle", &o->GetTransform());
        nozzle->GetTransform().SetLocalPosition(quill::Vec3(0.0f));
        splash = quill::GameObject::Create("Splash");
        splash.Get()->SetActive(false);
        quill::GameObject* jet = quill::GameObject::Create("Jet", &nozzle->GetTransform());  // emits at the nozzle
        stream = jet->AddComponent<quill::ParticleSystem>();
        if (m_blocker != Blocker::None) {
            quill::GameObject* b = quill::GameObject::Create("Blocker");
            b->GetTransform().SetPosition({0.0f, 0.7f, -6.0f});
            auto* box = b->AddComponent<quill::BoxCollider>();
            box->m_size = quill::Vec3(8.0f, 4.0f, 0.5f);
            box->m_isTrigger = m_blocker == Blocker::Trigger;
        }
        sprinkler = o->AddComponent<Sprinkler>();
        Sprinkler& s = *sprinkler.Get();
        s.m_nozzle1 = nozzle;
        s.m_streamSplash = splash;
        s.m_waterParticleSystem = stream;
        // Everything but the floor: walkable ground stays off the jet's mask.
        s.m_LayerMask = static_cast<int>(~(1u << quill::Layers::NameToLayer("Ground")));
    }
    // Live particles along the jet, one per unit from the nozzle to the character.
    void FillJet() {
        std::vector<quill::Particle> particles;
        for (int z = -11; z <= 0; ++z) {
            quill::Particle p;
            p.position = quill::Vec3(0.0f, 0.7f, static_cast<float>(z));
            p.velocity = quill::Vec3(0.0f, 0.0f, 5.0f);
            p.remainingLifetime = p.startLifetime = 10.0f;
            particles.push_back(p);
        }
        stream.Get()->SetParticles(particles);
    }
    enum class Blocker { None, Solid, Trigger };

    Blocker m_blocker = Blocker::None;
    quill::Ref<Sprinkler> sprinkler;
    quill::Ref<quill::GameObject> splash;
    quill::Ref<quill::ParticleSystem> stream;
    std::vector<std::string> deaths;
};

TEST_F(SprinklerTest, TheJetKillsUnlessSomethingIsFirstOnItsLine) {
    struct Case {
        Blocker blocker;
        bool dies;
        bool splashShown;
    } cases[] = {{Blocker::None, true, true}, {Blocker::Solid, false, true}, {Blocker::Trigger, false, false}};
    for (const Case& c : cases) {
        m_blocker = c.blocker;
        deaths.clear();
        Load();
        Tap();  // play starts a few frames later; the jet may kill at once
        Seconds(0.4);
        EXPECT_EQ(deaths, c.dies ? std::vector<std::string>{"Drown"} : std::vector<std::string>{})
            << static_cast<int>(c.blocker);
        EXPECT_EQ(splash.Get()->ActiveSelf(), c.splashShown) << static_cast<int>(c.blocker);
    }
}

TEST_F(SprinklerTest, ASolidObstacleCutsTheJetsParticlesBeyondIt) {
    m_blocker = Blocker::Solid;
    Load();
    StartPlay();
    FillJet();
    Seconds(0.15);
    const std::vector<quill::Particle> left = stream.Get()->GetParticles();
    size_t alive = 0;
    for (const quill::Particle& p : left) {
        if (p.remainingLifetime <= 0.0f) {
            EXPECT_EQ(p.size, 0.0f);
            EXPECT_EQ(p.velocity, quill::Vec3(0.0f));
            continue;
        }
        ++alive;
        EXPECT_LT(p.position.z, -6.0f) << "alive beyond the obstacle";
    }
    EXPECT_GT(alive, 0u) << "the particles before the obstacle stay";
    EXPECT_LT(splash.Get()->GetTransform().Position().z, -6.0f + 0.01f);
}

TEST_F(SprinklerTest, AStoppedSprinklerKillsNoMore) {
    Load();
    sprinkler.Get()->Stop();
    StartPlay();
    Seconds(0.5);
    EXPECT_TRUE(deaths.empty());
}

}  // namespace
}  // namespace game::test
