/*
 * Turns a click on the object's button into a call that opens one page of the game service. The
 * first frame binds the click to Open, which picks the page from m_type at the moment of the
 * click, so a type changed later takes effect without binding again.
 */
#include "game/services/SocialButton.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/progress/LevelDefinition.h"
#include "game/services/ButtonBinding.h"
#include "game/services/SocialManager.h"

namespace game {
namespace {
const bool kTypeNames = quill::RegisterEnum<SocialButton::Type>({{"Achievements", SocialButton::Type::Achievements},
                                                                 {"Leaderboards", SocialButton::Type::Leaderboards},
                                                                 {"SpecificLeaderboard", SocialButton::Type::SpecificLeaderboard}});
const bool kRegistered = quill::TypeRegistry::Register<SocialButton>("SocialButton", [](auto& t) {
    t.Field("m_type", &SocialButton::m_type);
    t.Operation("Open", &SocialButton::Open);
});
}  // namespace

void SocialButton::OnFirstFrame() { BindToButton(*this, [this] { Open(); }); }

void SocialButton::Open() {
    // Without a SocialManager a click does nothing.
    SocialManager* social = SocialManager::Get();
    if (!social) return;
    switch (m_type) {
        case Type::Achievements: social->ShowAchievementsUI(); break;
        case Type::Leaderboards: social->ShowLeaderboardUI(); break;
        case Type::SpecificLeaderboard: {
            // Outside a level (no current level) the page opens on every leaderboard.
            const LevelDefinition* level = GameManager::CurrentLevel;
            // The level is read on each click, so the button follows GameManager::CurrentLevel and
            // keeps no copy of its own.
            social->ShowLeaderboardUI(level ? level->LeaderID : LeaderboardID::ID::None);
            break;
        }
    }
}

}  // namespace game
