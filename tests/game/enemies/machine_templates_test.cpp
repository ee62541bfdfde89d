// The machine templates as content builds them, beside the small walking level: the timed attacker's strike
// clip raises its impact at its death point after the first delay and interval, the concrete mixer's stream
// reaches past its own body once it sprays, and the sprinkler's jet kills along its nozzle until it is stopped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/audio/AudioManager.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/ConcreteMixerBoss.h"
#include "game/enemies/Sprinkler.h"

namespace game::test {
namespace {

class MachineTemplatesTest : public WalkerFixture {
protected:
    MachineTemplatesTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "death") deaths.push_back(quill::Time::SinceSceneLoad() - start);
        });
        m_extraScene = [] { quill::GameObject::Create("Audio")->AddComponent<AudioManager>()->m_dontDestroyOnLoad = false; };
    }
    ~MachineTemplatesTest() override { quill::Trace::SetSink({}); }

    // Play under way; the clock of `deaths` starts now.
    void Begin() {
        Load();
        StartPlay();
        start = quill::Time::SinceSceneLoad();
    }
    quill::GameObject* Place(const char* name, quill::Vec3 at, float yaw) {
        quill::GameObject* o = quill::Resources::Instantiate(name, at, quill::FromEuler(quill::Vec3(0.0f, yaw, 0.0f)));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    void Until(double sinceStart) {
        while (quill::Time::SinceSceneLoad() - start < sinceStart) Step(1, kDt);
    }
    quill::Vec3 Feet() const { return Position() - quill::Vec3(0.0f, Position().y, 0.0f); }

    double start = 0.0;
    std::vector<double> deaths;
};

TEST_F(MachineTemplatesTest, TheTimedAttackerStrikesItsDeathPointAfterItsDelayAndInterval) {
    struct Case {
        const char* name;
        float offset;  // how far the death point lies from the character, sideways (which turns about its planted foot)
        bool dies;
    } cases[] = {{"on the death point", 0.0f, true}, {"beyond its radius", 3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deaths.clear();
        Begin();
        // Facing +z, with its death point 1.6 ahead of it.
        Place("Enemy_TimedAttacker", Feet() + quill::Vec3(c.offset, 0.0f, -1.6f), 0.0f);
        // Delay 1 s and interval 5 s, then the strike's impact 0.9 s into the clip.
        Until(6.5);
        EXPECT_TRUE(deaths.empty());
        Until(7.5);
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u);
    }
}

TEST_F(MachineTemplatesTest, TheConcreteMixersStreamReachesPastItsOwnBodyOnceItSprays) {
    Begin();
    // Six units ahead, turned away: it must turn to face the character.
    quill::GameObject* o = Place("Enemy_ConcreteMixer", Feet() + quill::Vec3(0.0f, 0.0f, 6.0f), 0.0f);
    o->GetComponent<ConcreteMixerBoss>()->Activate();
    Until(5.2);
    EXPECT_TRUE(deaths.empty()) << "harmless while it mixes";
    Until(5.6);
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(MachineTemplatesTest, TheSprinklersJetKillsAlongItsNozzleUntilItIsStopped) {
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        deaths.clear();
        Begin();
        // Its sweep starts with the nozzle turned 60 degrees left of the body's heading: five units along that
        // line stands the character.
        const quill::Vec3 along(std::sin(glm::radians(-60.0f)), 0.0f, std::cos(glm::radians(-60.0f)));
        quill::GameObject* o = Place("Enemy_Sprinkler", Feet() - along * 5.0f, 0.0f);
        if (stopped) o->GetComponent<Sprinkler>()->Stop();
        Until(0.3);
        EXPECT_EQ(deaths.size(), stopped ? 0u : 1u);
    }
}

}  // namespace
}  // namespace game::test
