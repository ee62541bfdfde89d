// The content check of hazards, zones, walls and carriables, run over objects as built: a template's setup is
// judged with its overrides applied, and each problem names the file, the object and the field.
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

// Writes small content folders to disk, runs the library's full check over them and compares the
// messages. The constructor makes an empty folder with one valid Wall template, which the tests'
// scenes build on. A test adds its scene with Write() and then calls Errors(), which opens a new
// library on the folder each time, so the files have to be there first. The destructor deletes the
// folder.
class LevelContentCheckTest : public ::testing::Test {
protected:
    LevelContentCheckTest() {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the path, so whatever is left there is removed first.
        m_folder = fs::temp_directory_path() / ("quill_level_check_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "templates");
        fs::create_directories(m_folder / "scenes");
        Write("templates/Wall.json", R"({"components": [
            {"type": "Rigidbody", "isKinematic": false},
            {"type": "BoxCollider"},
            {"type": "StaticObject"}]})");
    }
    ~LevelContentCheckTest() override { fs::remove_all(m_folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // library reads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(m_folder / file) << text; }
    std::vector<std::string> Errors() {
        quill::ContentLibrary library(m_folder);
        std::vector<std::string> out;
        for (const quill::ContentError& e : library.CheckAll()) out.push_back(e.ToString());
        return out;
    }

    fs::path m_folder;
};

TEST_F(LevelContentCheckTest, EachBrokenSetupIsNamedWithItsFileObjectAndField) {
    Write("scenes/Level.json", R"({"objects": [
        {"name": "Walls", "children": [
            {"template": "Wall"},
            {"template": "Wall", "overrides": {"name": "Frozen", "components": {"Rigidbody": {"isKinematic": true}}}}]},
        {"name": "Loose", "components": [{"type": "BoxCollider"}, {"type": "StaticObject"}]},
        {"name": "Flame", "components": [{"type": "BoxCollider"}, {"type": "DeathObject"}]},
        {"name": "Hazard", "components": [{"type": "HazardZone"}]},
        {"name": "Belt", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PushObjectsOnArea"}]},
        {"name": "Gust", "components": [{"type": "ChangeVelocityOnArea"}]},
        {"name": "Lid", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "CarriableObject"}]},
        {"name": "Plank", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CarriableObject"}]},
        {"name": "Key", "components": [{"type": "Rigidbody", "isKinematic": true},
                                       {"type": "SphereCollider", "isTrigger": true}, {"type": "CarriableObject"}]}]})");
    // The plain Wall, Belt and Key are absent because their setups are valid: Key shows that a
    // kinematic body is fine for a carriable. Frozen breaks only through its override, and its
    // path uses the overridden name.
    const std::vector<std::string> expected = {
        "scenes/Level.json: Walls/Frozen: Rigidbody.isKinematic: StaticObject needs a non-kinematic Rigidbody (a "
        "kinematic one never meets the kinematic walker)",
        "scenes/Level.json: Loose: components: StaticObject needs a Rigidbody on its object or a parent, and there is "
        "none",
        "scenes/Level.json: Flame: BoxCollider.isTrigger: DeathObject needs a trigger collider on its object, and its "
        "collider is solid",
        "scenes/Level.json: Hazard: components: HazardZone needs a trigger collider on its object, and it has no "
        "collider",
        "scenes/Level.json: Gust: components: ChangeVelocityOnArea needs a trigger collider on its object, and it has "
        "no collider",
        "scenes/Level.json: Lid: components: CarriableObject needs a Rigidbody on its object or a parent, and there is "
        "none",
        "scenes/Level.json: Plank: components: CarriableObject needs a trigger collider on its object, and it has no "
        "collider",
    };
    // Compares whole lists, so an extra message, a missing one or a different order fails too.
    EXPECT_EQ(Errors(), expected);
}

TEST_F(LevelContentCheckTest, AGoodTemplateAndItsUsesPass) {
    // The override names only StaticObject, so the check passes only if the template's Rigidbody
    // and collider are kept beside it.
    Write("scenes/Level.json", R"({"objects": [{"template": "Wall", "overrides": {"components": {"StaticObject":
        {"m_bounceForce": 0.2}}}}]})");
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace game::test
