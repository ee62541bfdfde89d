// The sound records: defaults, validity, the random pick and its log text, and reading them from content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioClipDataList.h"
#include "GameAudioFixture.h"

namespace game {
namespace {

// Checks sound records on their own and as fields filled from JSON. The first tests build records
// and lists directly and watch the error log beside the returned pick. The last one goes through
// the type registry, the way in for content, and so depends on the registered field names as well
// as on the records.
class AudioDataTest : public test::GameAudioFixture {};

TEST_F(AudioDataTest, RecordDefaultsAndValidity) {
    AudioClipData d;
    EXPECT_FLOAT_EQ(d.Radius, 45.0f);
    EXPECT_FLOAT_EQ(d.Volume, 1.0f);
    EXPECT_FALSE(d.IsValid());
    EXPECT_TRUE(Data("Short").IsValid());
}

TEST_F(AudioDataTest, RandomPickDrawsEveryEntryAndOnlyFromValidLists) {
    AudioClipDataList list{{Data("Short"), Data("Jingle"), Data("Track")}};
    std::set<std::string> seen;
    // With three entries drawn evenly, 60 draws miss one of them about once in ten billion runs,
    // so the check on the set's size is steady though the pick is random.
    for (int i = 0; i < 60; ++i) {
        auto pick = list.GetRandomClipSet();
        ASSERT_TRUE(pick);
        seen.insert(pick->Clip.Name());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(ErrorCount(), 0);

    EXPECT_TRUE(AudioClipDataList{}.IsDataValid()) << "an empty list is valid";
    EXPECT_FALSE(AudioClipDataList{}.GetRandomClipSet()) << "but has nothing to pick";
    EXPECT_EQ(ErrorCount(), 0);

    // The first entry is playable, yet the whole list is refused: one clip-less entry is enough.
    AudioClipDataList broken{{Data("Short"), AudioClipData{}, AudioClipData{}}};
    EXPECT_FALSE(broken.GetRandomClipSet());
    EXPECT_EQ(CountLogged("Audio data is not valid!"), 1) << "logged once, at the first clip-less entry";
}

// The records read from content as fields of the level data and the manager (keys left out keep defaults).
TEST_F(AudioDataTest, RecordsReadFromContentFields) {
    LoadManagerScene(1, nullptr);
    auto* level = quill::GameObject::Create("Level")->AddComponent<LevelData>();
    const quill::TypeInfo* levelType = quill::TypeRegistry::Of<LevelData>();
    ASSERT_TRUE(levelType);
    // Radius is left out on purpose; it must stay at 45 while the two given keys are set.
    EXPECT_TRUE(levelType->SetField(*level, "LevelStartClip", {{"Clip", "@sound/Jingle"}, {"Volume", 0.5}}));
    EXPECT_EQ(level->LevelStartClip.Clip.Name(), "Jingle");
    EXPECT_FLOAT_EQ(level->LevelStartClip.Volume, 0.5f);
    EXPECT_FLOAT_EQ(level->LevelStartClip.Radius, 45.0f);

    AudioManager* manager = AudioManager::Instance.Get();
    const quill::TypeInfo* managerType = quill::TypeRegistry::Of<AudioManager>();
    ASSERT_TRUE(managerType);
    // A nested record is reached through its parent field, and the whole number 10 must be
    // accepted for a float.
    EXPECT_TRUE(managerType->SetField(*manager, "GenericUIAudioClips",
                                      {{"OnRevive", {{"Clip", "@sound/Short"}, {"Radius", 10}}}}));
    EXPECT_EQ(manager->GenericUIAudioClips.OnRevive.Clip.Name(), "Short");
    EXPECT_FLOAT_EQ(manager->GenericUIAudioClips.OnRevive.Radius, 10.0f);
    // Only the names are looked up here; renaming one would cut content off from its field.
    for (const char* field : {"m_musicSourcePrimary", "m_ambientSourcePrimary", "m_musicSourceSecondary",
                              "m_sfxSourceFlat", "m_sfxSourceWorld", "m_initialMusicDelay", "m_sfxSourceCount"})
        EXPECT_TRUE(managerType->FindField(field)) << field;

    // The component is made by name, so its fields are reached through the registry entry of the
    // object's actual type. The checks cover acceptance of the values, not what ends up stored.
    auto* click = quill::TypeRegistry::AddComponent(level->GetGameObject(), "ButtonClickAudio");
    ASSERT_TRUE(click);
    EXPECT_TRUE(quill::TypeRegistry::Of(*click)->SetField(
        *click, "m_customAudioToPlay", {{"Sets", {{{"Clip", "@sound/Short"}}, {{"Clip", "@sound/Jingle"}}}}}));
    EXPECT_TRUE(quill::TypeRegistry::Of(*click)->SetField(*click, "m_type", "Custom"));
}

}  // namespace
}  // namespace game
