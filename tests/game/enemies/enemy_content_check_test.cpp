// The content check of enemies, run over objects as built: each broken setup names the file, the object and the
// field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Writes two templates and one scene to a temporary folder, runs the content library's full check
// over them and compares the resulting texts with a complete list. Sound setups stand among the
// broken ones, so a false report fails the test just as a missing one does. The files have to
// exist before the library opens the folder, and the errors are copied out as strings before the
// library and the folder go.
TEST(EnemyContentCheckTest, EachBrokenEnemySetupIsNamedWithItsFileObjectAndField) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Removing the folder first clears what an interrupted run with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("quill_enemy_check_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    fs::create_directories(folder / "templates");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the library reads it. Rock differs from Ball in lacking a Projectile,
    // which is what separates Catapult from Cannon in the scene.
    std::ofstream(folder / "templates/Rock.json") << R"({"name": "Rock", "components": [{"type": "Rigidbody"}]})";
    std::ofstream(folder / "templates/Ball.json")
        << R"({"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "Projectile"}]})";
    // Of the sixteen objects, Crash, Wheel, Pan, Hammer and Cannon are expected to pass. Four of
    // them are the repaired twin of a broken one: Wheel of Pot, Pan of Vacuum, Hammer of Saw and
    // Cannon of Launcher. Mower lacks both a follower and a crash event, yet just the follower is
    // expected to be reported.
    std::ofstream(folder / "scenes/Level.json") << R"({"objects": [
        {"name": "Vacuum", "components": [{"type": "HitpointData"}]},
        {"name": "Pot", "components": [{"type": "SplineFollower"}, {"type": "ChaserGeneric"}]},
        {"name": "Mower", "components": [{"type": "ChaserGeneric"}]},
        {"name": "Crash", "components": [{"type": "TriggerEvent"}]},
        {"name": "Wheel", "components": [{"type": "SplineFollower"},
                                         {"type": "ChaserGeneric", "crashTriggerEvent": "Crash"}]},
        {"name": "Pan", "components": [{"type": "HitpointData", "m_hitpointData": [{"Speed": 2}]}]},
        {"name": "Saw", "components": [{"type": "EnemySimpleAttack"}]},
        {"name": "Hammer", "components": [{"type": "EnemySimpleAttack"}],
         "children": [{"name": "Model", "components": [{"type": "GenericAnimationProxy"}]}]},
        {"name": "Launcher", "components": [{"type": "ProjectileSpawner", "m_shootInterval": 0,
                                             "m_projectilePrefab": "@template/Ball"}]},
        {"name": "Cannon", "components": [{"type": "ProjectileSpawner", "m_shootInterval": 1.5,
                                           "m_projectilePrefab": "@template/Ball"}]},
        {"name": "Catapult", "components": [{"type": "ProjectileSpawner", "m_shootInterval": 1.5,
                                             "m_projectilePrefab": "@template/Rock"}]},
        {"name": "Mortar", "components": [{"type": "ProjectileSpawner", "m_shootInterval": 1.5}]},
        {"name": "Sprinkler", "components": [{"type": "Sprinkler"}]},
        {"name": "Toaster", "components": [{"type": "ToasterRailsEnemy"}]},
        {"name": "Pile", "components": [{"type": "PilePuzzle"}]},
        {"name": "Mixer", "components": [{"type": "ConcreteMixerBoss"}]}]})";
    // Declared outside the block so that the texts outlive the library.
    std::vector<std::string> errors;
    {
        // The inner block ends the library's life before its folder is deleted.
        quill::ContentLibrary library(folder);
        for (const quill::ContentError& e : library.CheckAll()) errors.push_back(e.ToString());
    }
    fs::remove_all(folder);
    // An entry reads file, object, place, message. The place is a component and its field, or
    // "components" where a child with the needed component is absent. Neighbouring literals join
    // into one string, so the commas alone separate the entries; dropping one would merge two
    // errors.
    const std::vector<std::string> expected = {
        "scenes/Level.json: Vacuum: HitpointData.m_hitpointData: HitpointData needs at least one record (its first "
        "stage cannot be shown)",
        "scenes/Level.json: Pot: ChaserGeneric.crashTriggerEvent: ChaserGeneric needs a crashTriggerEvent (a "
        "TriggerEvent fired when it crashes)",
        "scenes/Level.json: Mower: ChaserGeneric.splineFollower: ChaserGeneric needs a SplineFollower on its object, "
        "and there is none",
        "scenes/Level.json: Saw: components: EnemySimpleAttack needs a GenericAnimationProxy among its children (its "
        "attack keyframes raise the proxy's actions)",
        "scenes/Level.json: Launcher: ProjectileSpawner.m_shootInterval: ProjectileSpawner needs a positive "
        "m_shootInterval (otherwise it shoots every frame)",
        "scenes/Level.json: Catapult: ProjectileSpawner.m_projectilePrefab: ProjectileSpawner's template \"Rock\" "
        "has no Projectile on its root (its shots would never fly)",
        "scenes/Level.json: Mortar: ProjectileSpawner.m_projectilePrefab: ProjectileSpawner needs a projectile "
        "template (m_projectilePrefab)",
        "scenes/Level.json: Sprinkler: Sprinkler.m_LayerMask: Sprinkler needs a non-empty m_LayerMask (its jet hits "
        "nothing)",
        "scenes/Level.json: Toaster: components: ToasterRailsEnemy needs a GenericAnimationProxy among its children "
        "(its clips' keyframes arm it and make it shoot)",
        "scenes/Level.json: Pile: PilePuzzle.m_showObjects: PilePuzzle needs its pieces (it can never be complete)",
        "scenes/Level.json: Mixer: ConcreteMixerBoss.m_LayerMask: ConcreteMixerBoss needs a non-empty m_LayerMask (its "
        "stream hits nothing)",
    };
    // Compares number, order and wording together. The order is that of the objects in the scene,
    // so an object added there needs its error at the matching place here.
    EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace game::test
