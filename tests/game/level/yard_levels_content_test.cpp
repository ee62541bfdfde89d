// Kitchen II and Backyard levels as shipped, checked against the rules their content must keep: enough mission
// objects for the catalogue's counted missions, deadly volumes and wind inside a larger hazard zone, and each
// Custom or Defeat mission reported by exactly one switch whose changes outlast a revive (it fires only once).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/level/Collectible.h"
#include "game/level/DeathObject.h"
#include "game/level/DestroyableObject.h"
#include "game/level/FindableObject.h"
#include "game/level/HazardZone.h"
#include "game/level/PhysicObject.h"
#include "game/level/PushObjectsOnArea.h"
#include "game/level/TriggerEvent.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/ReportMission.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Loads each listed level from the source content and compares its objects with the level's
// missions in the catalogue. The test parameter serves as both catalogue key and scene name. The
// constructor points the global content, level and character at this test's data before the scene
// loads, and the destructor takes them down again in a fixed order. The test then counts the
// objects behind each mission and checks that deadly and pushing volumes lie within a hazard zone.
class YardLevelContentTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    YardLevelContentTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        // The lookup may find nothing; the test asserts on the pointer before reading missions
        // from it.
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find(GetParam());
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
    }
    ~YardLevelContentTest() override {
        // The runtime lives in the base class and would outlast m_content, which it uses as its
        // scene source. Ending it here destroys the scene while the library still exists.
        runtime.reset();
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef());
        GameManager::CurrentLevel = nullptr;
        // The global is a plain pointer to the library, so it is cleared before m_content is
        // destroyed after this body.
        quill::ContentLibrary::SetCurrent(nullptr);
        quill::Layers::Reset();
    }
    // Compares axis-aligned bounds, so holding both extreme corners means holding the whole box. A
    // single zone must do so: two zones that cover the object between them do not count, and an
    // object without a collider fails.
    bool InsideAHazardZone(const quill::GameObject& inner) const {
        const quill::Collider* c = inner.GetComponent<quill::Collider>();
        if (!c) return false;
        const quill::Aabb b = c->Bounds();
        for (const HazardZone* zone : runtime->FindAll<HazardZone>(true)) {
            const quill::Collider* z = zone->GetGameObject().GetComponent<quill::Collider>();
            if (!z) continue;
            const quill::Aabb zb = z->Bounds();
            // The zone must be strictly larger in x and z, while the height may match. An inner
            // box of 4 x 1 x 4 in a zone of 4 x 2 x 6 fails, because the x difference is 0.
            const quill::Vec3 size = zb.Size() - b.Size();
            if (zb.Contains(b.min) && zb.Contains(b.max) && size.x > 0.0f && size.z > 0.0f) return true;
        }
        return false;
    }
    // Owns the library; the global and the runtime receive bare pointers to it.
    std::unique_ptr<quill::ContentLibrary> m_content;
};

TEST_P(YardLevelContentTest, KeepsTheRulesItsContentRelies) {
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam()));
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    for (const MissionDefinition& m : GameManager::CurrentLevel->Missions) {
        const std::string what = MissionSubTypeName(m.SubType);
        int found = 0;
        switch (m.Type) {
        case MissionType::Collect:
            // Counts sugar cubes whatever the mission's sub type, unlike the cases below, which
            // match on it.
            for (const Collectible* c : runtime->FindAll<Collectible>(true)) found += c->m_type == Collectible::Type::SugarCube;
            break;
        case MissionType::Physics:
            for (const PhysicObject* p : runtime->FindAll<PhysicObject>(true)) found += p->m_missionObjectType == m.SubType;
            break;
        case MissionType::Dash:
            for (const DestroyableObject* d : runtime->FindAll<DestroyableObject>(true))
                found += d->m_missionObjectType == m.SubType;
            break;
        case MissionType::Find:
            for (const FindableObject* f : runtime->FindAll<FindableObject>(true)) found += f->m_missionObjectType == m.SubType;
            break;
        case MissionType::Custom:
        case MissionType::Defeat:
            // One switch reports it, and what the switch changes stays changed through a revive.
            for (const ReportMission* r : runtime->FindAll<ReportMission>(true)) {
                if (r->m_missionType != m.Type || r->m_missionSubType != m.SubType) continue;
                ++found;
                const TriggerEvent* event = r->GetGameObject().GetComponent<TriggerEvent>();
                // The event must sit on the same object as the report. A missing one ends the test
                // here, since the next line reads from it.
                ASSERT_NE(event, nullptr) << what;
                EXPECT_FALSE(event->m_rewindOnRevive) << r->GetGameObject().Path();
            }
            EXPECT_EQ(found, 1) << what << " has one switch";
            // Goes on to the next mission, skipping the minimum check after the switch, because
            // here a second object would be a mistake and not a reserve.
            continue;
        default:
            continue;
        }
        // Spare objects are welcome, but a mission with a count of 0 still needs one: a count of 5
        // asks for at least 5, a count of 0 for at least 1.
        EXPECT_GE(found, std::max(m.Count, 1)) << what;
    }
    // A level without such volumes passes, since there is nothing to check.
    for (const DeathObject* d : runtime->FindAll<DeathObject>(true))
        EXPECT_TRUE(InsideAHazardZone(d->GetGameObject())) << d->GetGameObject().Path();
    for (const PushObjectsOnArea* p : runtime->FindAll<PushObjectsOnArea>(true))
        EXPECT_TRUE(InsideAHazardZone(p->GetGameObject())) << p->GetGameObject().Path();
}

// The name generator reuses the level name as the test's suffix. GoogleTest accepts only letters,
// digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(KitchenIIAndBackyard, YardLevelContentTest,
                         ::testing::Values("Ep002Level001", "Ep002Level005", "Ep003Level001", "Ep003Level002",
                                           "Ep003Level004", "Ep004Level002", "Ep004Level004"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace game::test
