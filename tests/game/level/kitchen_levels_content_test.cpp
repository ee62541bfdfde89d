// Kitchen I levels 2 to 5 as shipped, checked against the rules their content must keep: enough mission
// objects for the catalogue's missions, deadly volumes and belts inside a larger hazard zone, cycling sequences
// entered at the start that survive a revive, deliveries by identifier, and the sites kept for an enemy or a
// puzzle filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/bot/BotRoute.h"
#include "game/core/GameManager.h"
#include "game/enemies/ChaserGeneric.h"
#include "game/level/CarriableObject.h"
#include "game/level/Collectible.h"
#include "game/level/DeathObject.h"
#include "game/level/DestroyableObject.h"
#include "game/level/FindableObject.h"
#include "game/level/HazardZone.h"
#include "game/level/PhysicObject.h"
#include "game/level/PushObjectsOnArea.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerEventSequence.h"
#include "game/level/TriggerEventSimple.h"
#include "game/level/TriggerableObject.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/ReportMission.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

struct KitchenLevel {
    const char* scene;
    const char* site;  // the root that holds the level's enemy or puzzle, or null
};

class KitchenLevelContentTest : public GameFixture, public ::testing::WithParamInterface<KitchenLevel> {
protected:
    KitchenLevelContentTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find(GetParam().scene);
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
    }
    ~KitchenLevelContentTest() override {
        runtime.reset();
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef());
        GameManager::CurrentLevel = nullptr;
        quill::ContentLibrary::SetCurrent(nullptr);
        quill::Layers::Reset();
    }

    // Whether `inner`'s collider lies within a hazard zone's collider.
    bool InsideAHazardZone(const quill::GameObject& inner) const {
        const quill::Collider* c = inner.GetComponent<quill::Collider>();
        if (!c) return false;
        const quill::Aabb b = c->Bounds();
        for (const HazardZone* zone : runtime->FindAll<HazardZone>(true)) {
            const quill::Collider* z = zone->GetGameObject().GetComponent<quill::Collider>();
            if (!z) continue;
            const quill::Aabb zb = z->Bounds();
            const quill::Vec3 size = zb.Size() - b.Size();
            if (zb.Contains(b.min) && zb.Contains(b.max) && size.x > 0.0f && size.z > 0.0f) return true;
        }
        return false;
    }

    std::unique_ptr<quill::ContentLibrary> m_content;
};

TEST_P(KitchenLevelContentTest, KeepsTheRulesItsContentRelies) {
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam().scene));
    ASSERT_NE(GameManager::CurrentLevel, nullptr);

    // Enough mission objects for every counted mission of the catalogue.
    for (const MissionDefinition& m : GameManager::CurrentLevel->Missions) {
        int found = 0;
        if (m.Type == MissionType::Collect)
            for (const Collectible* c : runtime->FindAll<Collectible>(true))
                found += c->m_type == Collectible::Type::SugarCube && m.SubType == MissionSubType::Collectible_SugarCube;
        else if (m.Type == MissionType::Physics)
            for (const PhysicObject* p : runtime->FindAll<PhysicObject>(true)) found += p->m_missionObjectType == m.SubType;
        else
            continue;
        EXPECT_GE(found, m.Count) << MissionTypeName(m.Type);
    }

    // A pursuer carries its deadly volume along its path: no fixed zone can hold it.
    for (const DeathObject* d : runtime->FindAll<DeathObject>(true))
        if (!d->GetGameObject().GetComponentInParent<ChaserGeneric>(true)) {
            EXPECT_TRUE(InsideAHazardZone(d->GetGameObject())) << d->GetGameObject().Path();
        }
    for (const PushObjectsOnArea* p : runtime->FindAll<PushObjectsOnArea>(true))
        EXPECT_TRUE(InsideAHazardZone(p->GetGameObject())) << p->GetGameObject().Path();

    // A cycling hazard starts where the character stands and keeps running through a revive.
    const quill::GameObject* player = runtime->FindObject("Player");
    ASSERT_NE(player, nullptr);
    const quill::Vec3 body = player->GetTransform().Position() + quill::Vec3(0.0f, 0.7f, 0.0f);
    for (const TriggerEventSequence* s : runtime->FindAll<TriggerEventSequence>(true)) {
        if (!s->m_loop) continue;
        const std::string at = s->GetGameObject().Path();
        EXPECT_FALSE(s->m_rewindOnRevive) << at;
        const quill::Collider* c = s->GetGameObject().GetComponent<quill::Collider>();
        EXPECT_TRUE(c && c->Bounds().Contains(body)) << at << " is entered at the start";
        for (const TriggerEventSequence::SequenceItem& item : s->m_sequence)
            EXPECT_TRUE(item.TriggerEvent.Get() && item.TriggerEvent.Get()->m_allowMultipleRuns) << at;
    }

    // Each carriable is delivered by its identifier, to a trigger the character itself doesn't fire.
    for (const CarriableObject* item : runtime->FindAll<CarriableObject>(true)) {
        const TriggerableObject* id = item->GetGameObject().GetComponent<TriggerableObject>();
        ASSERT_NE(id, nullptr) << item->GetGameObject().Path();
        bool delivered = false;
        for (const TriggerEventSimple* t : runtime->FindAll<TriggerEventSimple>(true))
            for (int listed : t->m_triggerableObjectIdentifiers)
                delivered = delivered || (listed == id->m_identifierIndex && !t->m_triggerableByPlayer);
        EXPECT_TRUE(delivered) << item->GetGameObject().Path();
    }

    if (!GetParam().site) return;
    const quill::GameObject* site = runtime->FindObject(GetParam().site);
    ASSERT_NE(site, nullptr);
    EXPECT_GT(site->GetTransform().ChildCount(), 0u) << GetParam().site << " holds the level's enemy or puzzle";
}

INSTANTIATE_TEST_SUITE_P(KitchenI, KitchenLevelContentTest,
                         ::testing::Values(KitchenLevel{"Ep001Level002", nullptr}, KitchenLevel{"Ep001Level003", nullptr},
                                           KitchenLevel{"Ep001Level004", "CatapultSite"},
                                           KitchenLevel{"Ep001Level005", "PotChaserLane"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Kitchen II and Backyard levels: the Dash and Find objects too, and each Custom or Defeat mission reported by
// exactly one switch whose changes outlast a revive (it fires only once).
class YardLevelContentTest : public KitchenLevelContentTest {};

TEST_P(YardLevelContentTest, KeepsTheRulesItsContentRelies) {
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam().scene));
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    for (const MissionDefinition& m : GameManager::CurrentLevel->Missions) {
        const std::string what = MissionSubTypeName(m.SubType);
        int found = 0;
        switch (m.Type) {
        case MissionType::Collect:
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
                ASSERT_NE(event, nullptr) << what;
                EXPECT_FALSE(event->m_rewindOnRevive) << r->GetGameObject().Path();
            }
            EXPECT_EQ(found, 1) << what << " has one switch";
            continue;
        default:
            continue;
        }
        EXPECT_GE(found, std::max(m.Count, 1)) << what;
    }
    for (const DeathObject* d : runtime->FindAll<DeathObject>(true))
        EXPECT_TRUE(InsideAHazardZone(d->GetGameObject())) << d->GetGameObject().Path();
    for (const PushObjectsOnArea* p : runtime->FindAll<PushObjectsOnArea>(true))
        EXPECT_TRUE(InsideAHazardZone(p->GetGameObject())) << p->GetGameObject().Path();
}

INSTANTIATE_TEST_SUITE_P(KitchenIIAndBackyard, YardLevelContentTest,
                         ::testing::Values(KitchenLevel{"Ep002Level001", nullptr}, KitchenLevel{"Ep002Level005", nullptr},
                                           KitchenLevel{"Ep003Level001", nullptr}, KitchenLevel{"Ep003Level002", nullptr},
                                           KitchenLevel{"Ep003Level004", nullptr}, KitchenLevel{"Ep004Level002", nullptr},
                                           KitchenLevel{"Ep004Level004", nullptr}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace game::test
