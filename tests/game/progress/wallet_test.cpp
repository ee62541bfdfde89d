// The sugar-cube wallet and its labels, the character library and the amount abbreviations.
#include <gtest/gtest.h>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/progress/ResourceIndicator.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/StringFormats.h"
#include "ProgressFixture.h"

namespace game {
namespace {

// Both wallet tests work on the value kept in the save and on the labels that show it, so each
// check reads either the static wallet calls or a label's text.
class WalletTest : public test::ProgressFixture {
protected:
    // The active flag is set before any component is added, so an indicator made with active false
    // has not been enabled by the time the test changes the balance. The Text is returned because
    // its string is what the tests compare.
    quill::Text* AddIndicator(const std::string& name, bool active = true) {
        auto* object = quill::GameObject::Create(name);
        object->SetActive(active);
        auto* text = object->AddComponent<quill::Text>();
        object->AddComponent<ResourceIndicator>();  // finds the Text on its own object
        return text;
    }
};

TEST_F(WalletTest, BuyingWithExactlyTheBalanceLeavesZeroAndEveryIndicatorShowsItAtOnce) {
    quill::GameObject::Create("Wallet")->AddComponent<ResourceManager>();
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 200) << "a new player's balance";
    quill::Text* a = AddIndicator("A");
    quill::Text* b = AddIndicator("B");
    Step();
    EXPECT_EQ(a->text, "200");
    // 200 passes and 201 fails against a balance of 200, so the test is inclusive: a price equal
    // to the balance can be paid.
    EXPECT_TRUE(ResourceManager::HasEnoughSC(200));
    EXPECT_FALSE(ResourceManager::HasEnoughSC(201));
    // No Step follows this call, so both labels must be rewritten inside DeductSC itself through
    // the change event, not on the next frame.
    ResourceManager::DeductSC(200);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 0);
    EXPECT_EQ(a->text, "0");
    EXPECT_EQ(b->text, "0");
    EXPECT_FALSE(ResourceManager::HasEnoughSC(1));
}

TEST_F(WalletTest, AddingWithoutListenersChangesTheBalanceAndALaterIndicatorShowsIt) {
    int raised = 0;
    // No ResourceManager object exists in this test; the static call must still reach the save,
    // where 200 + 1 gives 201.
    ResourceManager::AddSC(1);
    EXPECT_EQ(SaveData::GetSCAmount(), 201);
    quill::Text* hidden = AddIndicator("Hidden", false);
    // Subscribed after the first AddSC, so only the second one is counted. The lambda holds a
    // reference to the local counter and must not be called once this test body has ended.
    quill::Connection c = ResourceManager::OnSCAmountChanged.Subscribe([&] { ++raised; });
    ResourceManager::AddSC(49);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(hidden->text, "") << "a disabled indicator doesn't listen";
    // Enabling has to refresh the label at once, again without a Step: 201 + 49 = 250.
    hidden->GetGameObject().SetActive(true);
    EXPECT_EQ(hidden->text, "250") << "shown when it becomes enabled";
    hidden->GetGameObject().SetActive(false);
    // 250 - 300 gives -50 in the save, while the label, disabled again, keeps its last text of
    // 250.
    ResourceManager::DeductSC(300);  // the wallet doesn't guard the balance; callers test HasEnoughSC
    EXPECT_EQ(SaveData::GetSCAmount(), -50);
    EXPECT_EQ(hidden->text, "250");
    EXPECT_EQ(ErrorCount(), 0);
}

class CharacterLibraryTest : public test::ProgressFixture {
protected:
    // The order matters, because the saved pick is an index into this list: 0 is the default, 1
    // the sponge and 2 the fork.
    std::vector<CharacterLibraryItem> Items() {
        using U = CharacterLibraryItem::UnlockType;
        return {Item("Character_Default", "小刷子"), Item("Character_Sponge", "海绵", U::Ad),
                Item("Character_Fork", "叉子", U::SC)};
    }
    // Relaunching before adding the library makes the new one start from what was saved, as after
    // a restart of the game.
    void NewLibrary() {
        Relaunch();
        AddLibrary(Items());
    }
};

TEST_F(CharacterLibraryTest, ThePickedCharacterIsReadBackByTheNextLibrary) {
    AddLibrary(Items());
    EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Default") << "a new player plays entry 0";
    SaveData::SetCurrentCharacterIndex(2);  // the selection page's pick
    CharacterLibrary::CurrentCharacter = quill::TemplateRef("Character_Fork");
    // With the static cleared, the saved index 2 is the only thing left that can lead the next
    // library to the fork.
    CharacterLibrary::CurrentCharacter = {};  // a restart forgets the static
    NewLibrary();
    EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Fork");
}

TEST_F(CharacterLibraryTest, ASavedIndexOutsideTheListReadsAsTheFirstEntryWithoutRewritingIt) {
    // The list has three entries, so 3 is the first index past its end and -1 the first below its
    // start.
    for (int saved : {3, -1}) {
        SaveData::SetCurrentCharacterIndex(saved);
        NewLibrary();
        EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Default") << saved;
        // The fallback to entry 0 happens on reading only; the stored number has to stay as it
        // was.
        EXPECT_EQ(SaveData::GetCurrentCharacterIndex(), saved);
    }
}

TEST_F(CharacterLibraryTest, LookupByNameFallsBackToTheFirstEntry) {
    CharacterLibrary* library = AddLibrary(Items());
    EXPECT_EQ(library->GetCharacterByName("海绵").Name(), "Character_Sponge");
    // An unknown name still yields a usable template, entry 0, and the miss shows up only in the
    // log.
    EXPECT_EQ(library->GetCharacterByName("勺子").Name(), "Character_Default");
    EXPECT_TRUE(Logged("Couldn't find Character by name 勺子"));
}

TEST_F(CharacterLibraryTest, ItemsAreReadFromContentByFieldAndUnlockName) {
    // Starting from an empty list means that the single entry checked below can only have come
    // from SetField.
    CharacterLibrary* library = AddLibrary({});
    const quill::TypeInfo* info = quill::TypeRegistry::Find("CharacterLibrary");
    ASSERT_NE(info, nullptr);
    // A template reference is checked against the content only when a library is open.
    EXPECT_TRUE(info->SetField(*library, "Characters",
                               nlohmann::json::parse(R"([{"Character": "@template/Character_Sponge", "Name": "海绵", "Unlock": "SC"}])")));
    ASSERT_EQ(library->Characters.size(), 1u);
    EXPECT_EQ(library->Characters[0].Character.Name(), "Character_Sponge");
    EXPECT_EQ(library->Characters[0].Unlock, CharacterLibraryItem::UnlockType::SC);
    // Pins the number behind the name, so inserting or reordering enum values ahead of SC breaks
    // this line.
    EXPECT_EQ(static_cast<int>(CharacterLibraryItem::UnlockType::SC), 3);
    // An unlock name that the enum lacks makes the whole SetField call report failure.
    EXPECT_FALSE(info->SetField(*library, "Characters", nlohmann::json::parse(R"([{"Unlock": "Video"}])")));
}

TEST(StringFormatsTest, AmountsKeepThreeSignificantDigitsWithASuffix) {
    struct Case {
        int num;
        const char* text;
    };
    // Digits are cut off, not rounded: 999999 stays 999K instead of becoming 1M, and 2147483647 is
    // 2.147 billion and reads 2.14B. Trailing zeros go too, so 1005 is 1.00K and reads 1K. A
    // negative amount is formatted like its positive one, with the sign in front.
    const Case cases[] = {
        {0, "0"},          {7, "7"},           {999, "999"},         {1000, "1K"},      {1005, "1K"},
        {1050, "1.05K"},   {1500, "1.5K"},     {12345, "12.3K"},     {999999, "999K"},  {1234567, "1.23M"},
        {2500000, "2.5M"}, {1000000000, "1B"}, {2147483647, "2.14B"}, {-1500, "-1.5K"}, {-42, "-42"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringFormats::AbbreviateNumber(c.num), c.text) << c.num;
}

}  // namespace
}  // namespace game
