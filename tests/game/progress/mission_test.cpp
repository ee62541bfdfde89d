// Missions: the captions, icons and scales of each kind, and the level tracker's counting, saving, star
// markers and notifications.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/SpriteSheet.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/ReportMission.h"
#include "game/progress/SaveData.h"
#include "ProgressFixture.h"

namespace game {
namespace {

using T = MissionType;
using S = MissionSubType;

// Every icon name the mission kinds use.
const char* const kIconNames[] = {
    "Mission_Icon_SugarCube_01", "Mission_Icon_SodaCan_01", "Mission_Icon_CoffeeCup_01",
    "Mission_Icon_Milk_Carton_01", "Mission_Icon_Paper_Roll_01", "Mission_Icon_Wine_Bottle_01",
    "Mission_Icon_Drinking_Bottle_01", "Mission_Icon_Football_01", "Mission_Icon_RubberBall_01",
    "Mission_Icon_Beer_Bottle_01", "Mission_Icon_Lollipop_01", "Mission_Icon_Key_01", "Mission_Icon_Boss_01",
    "Mission_Icon_PotChaser_01", "Mission_Icon_Vacuum_01", "Mission_Icon_Toaster_01", "Mission_Icon_Lawn_Mower_01",
    "Mission_Icon_Tennis_Machine_01", "Mission_Icon_Chainsaw_01", "Mission_Icon_LeafBlower_01",
    "Mission_Icon_Sprinkler_01", "Mission_Icon_BikeWheel_01", "Mission_Icon_Car_Wheel_01",
    "Mission_Icon_Jackhammer_01", "Mission_Icon_Conrete_Mixer_01",
};

// A star marker that records what the tracker does with it.
class FakeStar : public quill::Component, public MissionStarMarker {
public:
    // These start values stand until SetMission runs. The tracker reads the pair through Type()
    // and SubType(), so a test that registers a star by hand has to set it first.
    MissionType type = MissionType::FinishLevel;
    MissionSubType subType = MissionSubType::None;
    bool hidden = false;
    MissionType Type() const override { return type; }
    MissionSubType SubType() const override { return subType; }
    // Replaces type and subtype together. AddStar calls it before registering a star, and a star
    // made by CreateMissionStar is checked through the same stored pair.
    void SetMission(MissionType t, MissionSubType s) override {
        type = t;
        subType = s;
    }
    // Sets a flag and nothing clears it, so a test can look at the star long after the report that
    // hid it.
    void Hide() override { hidden = true; }
};
// Registering in the initializer of a namespace-scope constant makes the type known before the
// tests run. The string has to match the component type in the MissionStar template written below,
// or the template could not name this class.
const bool kFakeStarRegistered = quill::TypeRegistry::Register<FakeStar>("TestMissionStar");

// A content folder with the icon sheet (all icons but `missing`) and a star template, current while it lives.
class MissionContent {
public:
    // Writes the files first, then opens the library on the folder and makes it current, and drops
    // the cached sheets last. Lookups after that read this folder's sheet and not one kept from an
    // earlier test.
    explicit MissionContent(const std::string& missing = "") {
        // The process id separates test processes running side by side and the counter separates
        // objects within one process. The first object in process 4321 gets quill_missions_4321_1,
        // the next one quill_missions_4321_2.
        static int counter = 0;
        m_folder = std::filesystem::temp_directory_path() /
                   ("quill_missions_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_folder / "sprites");
        std::filesystem::create_directories(m_folder / "templates");
        nlohmann::json sprites = nlohmann::json::array();
        // Advances only for icons that are written, so a left-out icon leaves no gap in the sheet:
        // the first rect starts at x 0, the second at 8, and with all 25 icons the last at 192.
        int x = 0;
        for (const char* name : kIconNames)
            if (name != missing) sprites.push_back({{"name", name}, {"rect", {x++ * 8, 0, 8, 8}}});
        // The stream is a temporary, destroyed at the end of the statement. That flushes and
        // closes the file before the library below can look at it; the template file is written
        // the same way.
        std::ofstream(m_folder / "sprites/Mission_Icons_01.json") << nlohmann::json{{"sprites", sprites}}.dump();
        std::ofstream(m_folder / "templates/MissionStar.json")
            << R"({"name": "MissionStar", "rotation": [0, 90, 0], "components": [{"type": "TestMissionStar"}]})";
        m_library = std::make_unique<quill::ContentLibrary>(m_folder);
        quill::ContentLibrary::SetCurrent(m_library.get());
        // Both the sprite sheets and the icon sheet of MissionDefinition are held statically and
        // outlive a test. Without these two calls a sheet with a missing icon could be hidden by a
        // complete one loaded earlier.
        quill::SpriteSheet::ClearCache();
        MissionDefinition::ForgetIconSheet();
    }
    // Lets go of the library and the cached sheets before deleting the folder they came from, so
    // the next test starts without leftovers.
    ~MissionContent() {
        m_library.reset();
        quill::SpriteSheet::ClearCache();
        MissionDefinition::ForgetIconSheet();
        // With an error code remove_all reports a failed deletion through it instead of throwing a
        // filesystem_error, which must not leave a destructor. The result is ignored because a
        // leftover folder does not affect a test.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<quill::ContentLibrary> m_library;
};

// Holds no MissionContent of its own, so a test can choose which icon its sheet lacks, or do
// without one.
class MissionDefinitionTest : public test::ProgressFixture {};

// Builds one definition per row from type, subtype and count, with 1.0 as the last argument, and
// compares the derived fields. The content must exist before the first definition, because the
// constructor looks up the icon.
TEST_F(MissionDefinitionTest, EachKindGetsItsCaptionIconAndScale) {
    MissionContent content;
    struct Case {
        T type;
        S subType;
        // Passed to the constructor, and it also decides ShowCount: the sugar cube row with 3
        // shows its count, the key row with 0 shows the icon alone.
        int count;
        bool showIcon, showCount;
        const char* text;
        // Mostly follows the type, but a subtype can override it: Defeat gives 1.3 for the vacuum
        // and 1.4 for the boss, Dash gives 1.0 for the coffee cup and 1.4 for the wine bottle.
        float scale;
        const char* icon;  // nullptr: none
    };
    const Case cases[] = {
        {T::FinishLevel, S::None, 0, false, false, "营救朋友", 1.0f, nullptr},
        {T::Collect, S::Collectible_SugarCube, 3, true, true, "收集", 1.0f, "Mission_Icon_SugarCube_01"},
        {T::Find, S::Find_Key, 0, true, false, "寻找", 1.2f, "Mission_Icon_Key_01"},  // a count of 0 hides it
        {T::Find, S::Find_Lollipop, 0, true, false, "寻找", 1.2f, "Mission_Icon_Lollipop_01"},
        {T::Defeat, S::Defeat_Vacuum, 0, true, false, "失败", 1.3f, "Mission_Icon_Vacuum_01"},
        {T::Defeat, S::Defeat_Boss, 0, true, false, "失败", 1.4f, "Mission_Icon_Boss_01"},  // the subtype wins
        {T::Dash, S::Dash_CoffeeCup, 3, true, true, "驱逐", 1.0f, "Mission_Icon_CoffeeCup_01"},
        {T::Dash, S::Dash_WineBottle, 2, true, true, "驱逐", 1.4f, "Mission_Icon_Wine_Bottle_01"},
        {T::Physics, S::Physics_GymBottle, 5, true, true, "踢", 1.0f, "Mission_Icon_Drinking_Bottle_01"},
        {T::Physics, S::Physics_BeerBottle, 5, true, true, "踢", 1.0f, "Mission_Icon_Beer_Bottle_01"},
        {T::Defeat, S::Defeat_LawnMover, 0, true, false, "失败", 1.3f, "Mission_Icon_Lawn_Mower_01"},
        {T::Custom, S::Custom_OpenGate, 0, false, false, "开门", 1.0f, nullptr},
        {T::Custom, S::Custom_LiftPile, 0, false, false, "吊桩", 1.0f, nullptr},
    };
    for (const Case& c : cases) {
        MissionDefinition m(c.type, c.subType, c.count, 1.0f);
        // The subtype's name labels each failure, since the checks share the same lines for all
        // rows.
        std::string what = MissionSubTypeName(c.subType);
        EXPECT_EQ(m.ShowIcon, c.showIcon) << what;
        EXPECT_EQ(m.ShowCount, c.showCount) << what;
        EXPECT_EQ(m.Text, c.text) << what;
        EXPECT_FLOAT_EQ(m.IconScaleFactor, c.scale) << what;
        if (c.icon) {
            // An ASSERT and not an EXPECT, because the next line dereferences the optional. A
            // missing sprite ends the test here, and the remaining rows are not checked.
            ASSERT_TRUE(m.Sprite.has_value()) << what;
            EXPECT_EQ(m.Sprite->FullName(), std::string("Mission_Icons_01/") + c.icon);
        } else {
            EXPECT_FALSE(m.Sprite.has_value()) << what;
        }
    }
    EXPECT_EQ(ErrorCount(), 0);
    // The name list is static. The loop built 13 definitions and the list still has one entry for
    // each of the 25 icons, so it is filled from the sheet and does not grow with each definition.
    EXPECT_EQ(MissionDefinition::m_spriteNames.size(), std::size(kIconNames));
    EXPECT_EQ(MissionDefinition::m_spriteNames.front(), "Mission_Icon_SugarCube_01") << "in sheet order";
}

// Provokes one error per definition, in three different lookups: an icon absent from the sheet, a
// type without a caption, and a subtype without an icon under its type.
TEST_F(MissionDefinitionTest, MissingIconsAndUnknownKindsAreLoggedAndLeaveTheFieldsEmpty) {
    MissionContent content("Mission_Icon_Toaster_01");
    MissionDefinition toaster(T::Defeat, S::Defeat_Toaster, 0, 1.0f);
    EXPECT_FALSE(toaster.Sprite.has_value());
    EXPECT_TRUE(Logged("Couldn't find Sprite: Mission_Icon_Toaster_01"));

    // The sugar cube icon is in the sheet, so the caption is the one lookup that fails here. The
    // message prints the type as a number.
    MissionDefinition oddType(static_cast<T>(7), S::Collectible_SugarCube, 2, 1.0f);
    EXPECT_TRUE(Logged("Couldn't find Text Mission Parameter for 7"));
    EXPECT_EQ(oddType.Text, "");

    // The caption is found from the Custom subtype even though the type is Physics. The icon
    // lookup fails and is logged, because the exemption for Custom missions goes by the type.
    MissionDefinition customAsPhysics(T::Physics, S::Custom_BreakGlass, 1, 1.0f);
    EXPECT_TRUE(Logged("Couldn't find Sprite Mission Parameter for Custom_BreakGlass"));
    EXPECT_EQ(customAsPhysics.Text, "打碎玻璃");
    EXPECT_EQ(ErrorCount(), 3) << "a Custom mission without an icon is not an error";
}

// The shipped icon sheet must hold every icon the missions ask for.
TEST_F(MissionDefinitionTest, TheContentIconSheetHasEveryMissionIcon) {
    // Reads the sheet straight from the source content folder, so no MissionContent is needed and
    // the generated sheet cannot stand in for the real one.
    std::vector<quill::ContentError> errors;
    auto sheet = quill::SpriteSheet::Read(QUILL_SOURCE_CONTENT_DIR, "Mission_Icons_01", errors);
    if (!sheet) GTEST_SKIP() << "the content has no icon sheet Mission_Icons_01 yet";
    for (const char* name : kIconNames) EXPECT_TRUE(sheet->Has(name)) << name;
}

// Records each tracker event in order, so tests can check how many were sent as well as what they
// said. The icon sheet exists for the whole test, since levels and reports both build on
// MissionDefinition.
class MissionManagerTest : public test::ProgressFixture {
protected:
    MissionManagerTest() {
        // Subscribes before a test starts its level, so no event is missed. The callback writes to
        // updates through this, and the connection is declared after updates and therefore
        // destroyed before it.
        m_updates = MissionManager::OnMissionUpdated.Subscribe([this](const MissionManager::MissionPair& p, bool closeAfter) {
            // The subtype comes from the initial mission, which names the goal, and the count from
            // the current one, which holds the progress so far.
            updates.push_back({p.InitialMission.SubType, p.CurrentMission.Count, p.Completed, closeAfter});
        });
    }

    // The count of 0 is not the amount of progress: that is the second argument of ReportProgress.
    // The definition only tells the tracker which mission is meant.
    static MissionDefinition Report(T type, S subType) { return MissionDefinition(type, subType, 0, 1.0f); }

    // Sets the mission before registering, so the tracker gets a star that already knows its pair.
    // Note the argument order: subtype first here, type first in SetMission.
    FakeStar* AddStar(MissionManager& manager, S subType, T type) {
        auto* star = quill::GameObject::Create("Star")->AddComponent<FakeStar>();
        star->SetMission(type, subType);
        manager.AddMissionStar(*star);
        return star;
    }

    struct Update {
        S subType;
        int count;
        bool completed;
        bool closeAfter;
    };
    std::vector<Update> updates;
    MissionContent content;

private:
    quill::Connection m_updates;
};

// The target is 3, so single reports take the count through 1 and 2 with open events, and the
// third completes the mission, writes its flag and hides the matching stars.
TEST_F(MissionManagerTest, ThreeSugarCubesCompleteTheMissionStoreItAndHideItsStars) {
    MissionManager* manager = StartLevel("Ep001Level001");
    FakeStar* cube1 = AddStar(*manager, S::Collectible_SugarCube, T::Collect);
    FakeStar* cube2 = AddStar(*manager, S::Collectible_SugarCube, T::Collect);
    FakeStar* can = AddStar(*manager, S::Physics_SodaCan, T::Physics);

    manager->ReportProgress(Report(T::Collect, S::Collectible_SugarCube), 1);
    manager->ReportProgress(Report(T::Collect, S::Collectible_SugarCube), 1);
    // Ends the test when an event is missing, because the lines below index into the vector.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].count, 2);
    EXPECT_FALSE(updates[1].completed);
    EXPECT_TRUE(updates[0].closeAfter && updates[1].closeAfter);
    EXPECT_FALSE(Prefs().HasKey("LevelDataEp001Level001MissionCollectCompleted"));
    EXPECT_FALSE(cube1->hidden);

    manager->ReportProgress(Report(T::Collect, S::Collectible_SugarCube), 1);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_TRUE(updates[2].completed);
    EXPECT_EQ(Prefs().GetInt("LevelDataEp001Level001MissionCollectCompleted"), 1);
    EXPECT_TRUE(cube1->hidden && cube2->hidden);
    // The soda can star belongs to another mission of the level, so completing the sugar cubes
    // must leave it visible.
    EXPECT_FALSE(can->hidden);
    // Progress is counted in CurrentMission. InitialMission keeps the target, which must stay 3
    // for the comparison to mean anything.
    EXPECT_EQ(manager->CurrentMissions()[1].InitialMission.Count, 3) << "the catalogue's target is untouched";
}

TEST_F(MissionManagerTest, TheGoalsReportCompletesFinishLevelWithoutClosingThePage) {
    MissionManager* manager = StartLevel("Ep001Level001");
    manager->ReportProgress(Report(T::FinishLevel, S::None), 1);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].completed);
    // The sugar cube reports ask for the page to close afterwards; the finish report must not.
    EXPECT_FALSE(updates[0].closeAfter);
    EXPECT_TRUE(SaveData::IsMissionCompleted(Level("Ep001Level001"), manager->CurrentMissions()[0].InitialMission));
}

// The count goes from 0 to 1, which already reaches a target of 0. The second report finds the
// pair completed and is dropped, so the count stays 1 and no event follows.
TEST_F(MissionManagerTest, ATargetOfZeroCompletesOnTheFirstReportAndLaterReportsChangeNothing) {
    MissionManager* manager = StartLevel("Ep004Level003");
    manager->ReportProgress(Report(T::Physics, S::Physics_Football), 1);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].completed);
    manager->ReportProgress(Report(T::Physics, S::Physics_Football), 1);
    EXPECT_EQ(updates.size(), 1u) << "no event after completion";
    EXPECT_EQ(manager->CurrentMissions()[1].CurrentMission.Count, 1);
}

TEST_F(MissionManagerTest, ReportsTheLevelDoesNotHaveAreIgnoredSilently) {
    MissionManager* manager = StartLevel("Ep001Level001");
    manager->ReportProgress(Report(T::Physics, S::Physics_MilkCarton), 1);  // type matches, subtype differs
    manager->ReportProgress(Report(T::Defeat, S::Defeat_Boss), 1);
    EXPECT_TRUE(updates.empty());

    // The old tracker is destroyed and a frame stepped before the level is cleared, so the second
    // half runs with a new tracker alone.
    runtime->Destroy(manager->GetGameObject());
    Step();
    GameManager::CurrentLevel = nullptr;
    auto* noLevel = quill::GameObject::Create("Tracker")->AddComponent<MissionManager>();
    EXPECT_TRUE(noLevel->CurrentMissions().empty());
    noLevel->ReportProgress(Report(T::FinishLevel, S::None), 1);
    // With no current level there is nothing to save stars for. The call has to return without an
    // event or a logged error.
    noLevel->SaveStars();
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(MissionManagerTest, AReplayOfACompletedLevelStartsWithEveryPairCompleted) {
    const LevelDefinition& level = Level("Ep002Level001");
    MissionManager* first = StartLevel("Ep002Level001");
    EXPECT_TRUE(first->IsValidForMissionStar(T::Dash, S::Dash_CoffeeCup));
    EXPECT_FALSE(first->IsValidForMissionStar(T::Dash, S::Dash_BeerBottle)) << "no such mission";
    // Writes the flags straight to the store without playing, so the second tracker can learn of
    // the completion from the saved data alone.
    for (const MissionDefinition& m : level.Missions) SaveData::SaveLevelMissionCompleted(level, m);
    runtime->Destroy(first->GetGameObject());
    Step();

    MissionManager* replay = StartLevel("Ep002Level001");
    for (const auto& pair : replay->CurrentMissions()) {
        EXPECT_TRUE(pair.Completed);
        // A pair restored from its flag is completed with a count of 0, so Completed must not be
        // worked out from the count.
        EXPECT_EQ(pair.CurrentMission.Count, 0);
        EXPECT_FALSE(replay->IsValidForMissionStar(pair.CurrentMission.Type, pair.CurrentMission.SubType));
    }
}

// The completion flag is stored per mission type, so the wine bottles also complete the beer
// bottles, but only once a new tracker reads the store. The running tracker keeps its two pairs
// apart.
TEST_F(MissionManagerTest, OneOfTwoMissionsOfATypeCompletesBothForTheNextPlay) {
    MissionManager* first = StartLevel("Ep008Level001");
    first->ReportProgress(Report(T::Physics, S::Physics_WineBottle), 2);
    EXPECT_FALSE(first->CurrentMissions()[2].Completed) << "this play still counts the beer bottles";
    first->SaveStars();
    // One report completed one pair in this play, yet 2 stars are stored: the shared flag counts
    // for both Physics missions.
    EXPECT_EQ(SaveData::GetLevelSaveData(Level("Ep008Level001")).StarsAchieved, 2);
    runtime->Destroy(first->GetGameObject());
    Step();
    MissionManager* replay = StartLevel("Ep008Level001");
    EXPECT_TRUE(replay->CurrentMissions()[1].Completed);
    EXPECT_TRUE(replay->CurrentMissions()[2].Completed);
}

// Two missions are completed in each round, so the stored result is the larger of 2 and the
// earlier count: 0 becomes 2, 2 stays 2, and 3 stays 3.
TEST_F(MissionManagerTest, SavingStarsNeverLowersTheStoredCount) {
    struct Case {
        int storedBefore;
        int stored;
    };
    for (Case c : {Case{0, 2}, Case{2, 2}, Case{3, 3}}) {
        // Wipes the mission flags of the round before as well. Otherwise the next tracker would
        // start with both pairs completed and ignore the reports.
        Prefs().DeleteAll();
        SaveData::SaveLevelData(Level("Ep003Level002"), c.storedBefore);
        MissionManager* manager = StartLevel("Ep003Level002");
        manager->ReportProgress(Report(T::Physics, S::Physics_PaperRoll), 3);
        manager->ReportProgress(Report(T::Custom, S::Custom_PressRemote), 1);
        manager->SaveStars();  // as a death after two missions does
        EXPECT_EQ(SaveData::GetLevelSaveData(Level("Ep003Level002")).StarsAchieved, c.stored) << c.storedBefore;
        // The mission flag is stored even when the star count is not raised, as in the round that
        // starts with 3.
        EXPECT_TRUE(SaveData::IsMissionCompleted(Level("Ep003Level002"), manager->CurrentMissions()[1].InitialMission));
        runtime->Destroy(manager->GetGameObject());
        Step();
    }
}

TEST_F(MissionManagerTest, ACreatedStarStandsAtTheTrackerWithTheTemplatesRotation) {
    MissionManager* manager = StartLevel("Ep001Level001");
    // The name refers to the template that MissionContent wrote, whose rotation of 90 degrees
    // about y is what the test looks for.
    manager->m_missionStarPrefab = quill::TemplateRef("MissionStar");
    // Moves the tracker before the star is created, because the star takes its position from the
    // tracker at that moment.
    manager->GetTransform().SetPosition({1, 2, 3});
    quill::GameObject* star = manager->CreateMissionStar(T::Physics, S::Physics_SodaCan);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetTransform().Position(), quill::Vec3(1, 2, 3));
    EXPECT_NEAR(star->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    auto* fake = star->GetComponent<FakeStar>();
    EXPECT_EQ(fake->SubType(), S::Physics_SodaCan);
    // The test never calls AddMissionStar, so the star can only be hidden if CreateMissionStar
    // registered it with the tracker.
    manager->ReportProgress(Report(T::Physics, S::Physics_SodaCan), 2);
    EXPECT_TRUE(fake->hidden);
}

TEST_F(MissionManagerTest, ReportMissionReportsItsMissionWithItsCountFromADesignerEvent) {
    MissionManager* manager = StartLevel("Ep001Level003");
    auto* reporter = quill::GameObject::Create("Cups")->AddComponent<ReportMission>();
    reporter->m_missionType = T::Physics;
    reporter->m_missionSubType = S::Physics_CoffeeCup;
    reporter->m_count = 4;
    // Calls the method by name through the registry, the way an event set up in the content does.
    // The reporter is not handed a tracker; it has to reach the running one itself.
    EXPECT_TRUE(quill::TypeRegistry::Call(*reporter, "ReportProgress"));
    EXPECT_EQ(manager->CurrentMissions()[1].CurrentMission.Count, 4);
    const quill::TypeInfo* info = quill::TypeRegistry::Find("ReportMission");
    // Content stores enum fields as text, so the registry must turn the enumerator's name into its
    // value.
    EXPECT_TRUE(info->SetField(*reporter, "m_missionSubType", "Custom_AddWeight"));
    EXPECT_EQ(reporter->m_missionSubType, S::Custom_AddWeight);
}

}  // namespace
}  // namespace game
