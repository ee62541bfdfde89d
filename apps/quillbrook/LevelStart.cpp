// --level: the normal boot, then the named level instead of the main menu. Story and racing levels become the
// current level from the catalogue, as the level selection would make them; a challenge scene starts with no
// current level, as a level loaded directly does. Anything else is refused before the run begins.
#include <cstdio>
#include <string>

#include "apps/quillbrook/Runner.h"
#include "apps/quillbrook/WindowRun.h"
#include "engine/content/ContentLibrary.h"
#include "game/core/GameManager.h"
#include "game/core/Initializer.h"
#include "game/core/SceneController.h"
#include "game/progress/LevelDefinitions.h"

namespace quillbrook {
namespace {

bool IsChallengeScene(const std::string& scene) {
    for (const game::LevelDefinition& def : game::LevelDefinitions::WalkChallengeLevelDefinitions())
        if (def.Scene == scene) return true;
    return false;
}

int Refuse(const std::string& text) {
    std::fprintf(stderr, "quillbrook: --level: %s\n", text.c_str());
    return 2;
}

}  // namespace

int StartLevelThroughBoot(const RunOptions& options) {
    const std::string& scene = options.level;
    const game::LevelDefinition* level = nullptr;
    {
        // The catalogue reads its mission icons from the content when it is first built.
        quill::ContentLibrary content(options.contentDir);
        quill::ContentLibrary::SetCurrent(&content);
        const bool challenge = IsChallengeScene(scene);
        if (!challenge) level = game::LevelDefinitions::LevelDefinitionsDict().Find(scene);
        const bool hasScene = content.HasScene(scene);
        // A level that cannot load would leave the run on the loading screen: it fails now, as --scene does.
        std::vector<quill::ContentError> errors;
        if (hasScene && (challenge || level)) errors = content.CheckScene(scene);
        quill::ContentLibrary::SetCurrent(nullptr);
        if (!challenge && !level) return Refuse("\"" + scene + "\" is not a level of the catalogue");
        if (!hasScene) return Refuse("the level \"" + scene + "\" has no scene in " + options.contentDir);
        for (const quill::ContentError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        // In the window the player is told instead and brought back to the menu (the boot's load of the level
        // fails and the game's notice takes over); without a window the run would only sit there. A watched run
        // of a script or the bot fails as its headless run does.
        const bool window = !options.FixedStep() && HasDisplay();
        if (!errors.empty() && !window) {
            std::fprintf(stderr, "quillbrook: the level \"%s\" couldn't be loaded from %s\n", scene.c_str(),
                         options.contentDir.c_str());
            return 3;
        }
    }

    const quill::Connection start = game::Initializer::StartOverride.Bind([level, scene] {
        game::GameManager::CurrentLevel = level;
        game::SceneController::LoadSceneWithLoadingScreen(scene);
    });
    return Run(options);
}

}  // namespace quillbrook
