// Sprite sheets: the shipped sheet lists its sprites in order, every shipped sheet is clean, bad entries are
// reported with file and sprite, unknown sprites are errors that name them, and "@sprite/..." references in
// content are checked against the sheets (loose-image folders count as sheets too).
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/content/ContentFixture.h"

namespace quill {
namespace {

// Reads sprite sheets from JSON, some shipped with the game and some written into a temporary
// content folder, and checks both the sprites found and the errors reported. Sheets are reached by
// name through the current content library, or read directly from a folder with a list that
// collects the errors. Loaded sheets sit in a cache shared by all tests, and two tests write
// different sheets named Icons, so the cache is emptied before and after each test. The asset
// resolver is installed first because the content checks rely on it to look up sprite references.
class SpriteSheetTest : public test::ContentFixture {
protected:
    SpriteSheetTest() {
        SpriteSheet::InstallAssetResolver();
        SpriteSheet::ClearCache();
    }
    ~SpriteSheetTest() override { SpriteSheet::ClearCache(); }
};

TEST_F(SpriteSheetTest, TheMissionIconSheetListsItsSpritesInSheetOrder) {
    ContentLibrary shipped(QUILL_SOURCE_CONTENT_DIR);
    // Load takes only a sheet name and finds the file through the current library, so this must
    // come first.
    ContentLibrary::SetCurrent(&shipped);
    auto sheet = SpriteSheet::Load("Mission_Icons_01");
    ASSERT_TRUE(sheet);
    std::vector<std::string> names = sheet->SpriteNames();
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Mission_Icon_SugarCube_01", "Mission_Icon_SodaCan_01", "Mission_Icon_CoffeeCup_01"}));
    auto key = sheet->Find("Mission_Icon_Key_01");
    ASSERT_TRUE(key);
    // The full name is sheet, slash, sprite: the same form that image references and content files
    // use.
    EXPECT_EQ(key->FullName(), "Mission_Icons_01/Mission_Icon_Key_01");
    EXPECT_EQ(key->rect, Rect::FromMinSize({384, 256}, {128, 128}));
    EXPECT_EQ(key->pivot, Vec2(0.5f, 0.5f));
    EXPECT_TRUE(SpriteSheet::CheckAll(QUILL_SOURCE_CONTENT_DIR).empty()) << "every shipped sheet is clean";
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SpriteSheetTest, UnknownSheetsAndSpritesAreErrorsThatNameThem) {
    Write("sprites/Icons.json", R"({"sprites": [{"name": "A", "rect": [0, 0, 8, 8]}]})");
    ContentLibrary::SetCurrent(&Library());
    EXPECT_FALSE(SpriteSheet::Resolve("Icons", "Moon"));
    EXPECT_TRUE(Logged("Sprite \"Moon\" is not in the sprite sheet \"Icons\""));
    EXPECT_FALSE(SpriteSheet::Load("Nope"));
    EXPECT_TRUE(LoggedContaining("there is no sprite sheet \"Nope\""));
    EXPECT_TRUE(SpriteSheet::Resolve("Icons", "A"));

    // An image whose designer sprite is unknown draws none and says so once.
    GameObject* o = GameObject::Create("Icon");
    Image* image = o->AddComponent<Image>();
    EXPECT_FALSE(image->SetSprite(SpriteRef("Icons/Moon")));
    // Counted after the failed SetSprite, so the two reads below must add no error of their own.
    // GetSprite can be called every frame without filling the log.
    int errors = ErrorCount();
    EXPECT_FALSE(image->GetSprite());
    EXPECT_FALSE(image->GetSprite());
    EXPECT_EQ(ErrorCount(), errors);
    // An earlier failure doesn't stick: a valid reference set later is resolved afresh.
    EXPECT_TRUE(image->SetSprite(SpriteRef("Icons/A")));
    EXPECT_EQ(image->GetSprite()->name, "A");
}

TEST_F(SpriteSheetTest, BadEntriesAreReportedWithFileAndSpriteAndLeftOut) {
    // Each entry but the first breaks one rule: a repeated name, a rectangle of no height, one
    // reaching 40 + 32 = 72 on a 64-wide sheet, a missing name and a pivot that isn't a pair of
    // numbers. The unknown key at the end belongs to the sheet, not to a sprite.
    Write("sprites/Bad.json", R"({"size": [64, 64], "sprites": [
        {"name": "Ok", "rect": [0, 0, 32, 32], "pivot": [0, 0]},
        {"name": "Ok", "rect": [0, 0, 32, 32]},
        {"name": "Flat", "rect": [0, 0, 32, 0]},
        {"name": "Out", "rect": [40, 40, 32, 32]},
        {"rect": [0, 0, 1, 1]},
        {"name": "Twisted", "rect": [0, 0, 4, 4], "pivot": "middle"}], "colour": 1})");
    std::vector<ContentError> errors;
    auto sheet = SpriteSheet::Read(folder, "Bad", errors);
    // Bad entries don't fail the read: the sheet comes back with what is left, and the caller has
    // to look at the error list to notice them. Of two equal names the first is kept.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->SpriteNames(), std::vector<std::string>{"Ok"});
    std::vector<std::string> fields;
    for (const ContentError& e : errors) {
        EXPECT_EQ(e.file, "sprites/Bad.json");
        fields.push_back(e.field);
    }
    // A field gives the entry's index from 0, with the sprite's name in brackets when it has one;
    // the nameless entry shows the index alone. Unknown keys are reported after the sprites.
    EXPECT_EQ(fields, (std::vector<std::string>{"sprites[1] (\"Ok\").name", "sprites[2] (\"Flat\").rect",
                                                "sprites[3] (\"Out\").rect", "sprites[4].name",
                                                "sprites[5] (\"Twisted\").pivot", "colour"}));

    Write("sprites/Broken.json", "{not json");
    errors.clear();
    // Unlike a bad entry, a file that can't be parsed gives no sheet at all, and a single error
    // without a field.
    EXPECT_FALSE(SpriteSheet::Read(folder, "Broken", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "sprites/Broken.json: not a JSON object");

    // Nested 100,000 deep: refused before parsing; a huge pivot: its message shows only a prefix.
    Write("sprites/Deep.json", R"({"size": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}");
    // The list is emptied between reads so that each size check counts the errors of one file
    // only.
    errors.clear();
    EXPECT_FALSE(SpriteSheet::Read(folder, "Deep", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "sprites/Deep.json: nested deeper than 512 levels");
    Write("sprites/Wide.json", R"({"sprites": [{"name": "W", "rect": [0, 0, 4, 4], "pivot": ")" +
                                   std::string(200'000, 'x') + "\"}]}");
    errors.clear();
    ASSERT_TRUE(SpriteSheet::Read(folder, "Wide", errors));
    ASSERT_EQ(errors.size(), 1u);
    // The pivot text is 200,000 characters long, so the limit of 150 holds only if the message
    // cuts the value short.
    EXPECT_LT(errors[0].message.size(), 150u) << errors[0].message;
}

TEST_F(SpriteSheetTest, ContentReferencesAreCheckedAgainstTheSheets) {
    Write("sprites/Icons.json", R"({"sprites": [{"name": "Star", "rect": [0, 0, 8, 8]}]})");
    Write("sprites/Loose/Photo.png", "not really a png");
    EXPECT_TRUE(Library().AssetExists(AssetKind::Sprite, "Icons/Star"));
    // The sheet's name alone is also a valid sprite asset, without naming a sprite in it.
    EXPECT_TRUE(Library().AssetExists(AssetKind::Sprite, "Icons"));
    EXPECT_FALSE(Library().AssetExists(AssetKind::Sprite, "Icons/Moon"));
    // The file's bytes are no image, so the check goes by folder and file name and doesn't decode
    // the picture.
    EXPECT_TRUE(Library().AssetExists(AssetKind::Sprite, "Loose/Photo"));

    Write("scenes/Good.json", R"({"objects": [{"name": "I", "components": [{"type": "Image", "sprite": "@sprite/Icons/Star"}]}]})");
    Write("scenes/Bad.json", R"({"objects": [{"name": "I", "components": [{"type": "Image", "sprite": "@sprite/Icons/Moon"}]}]})");
    EXPECT_TRUE(Library().CheckScene("Good").empty());
    auto errors = Library().CheckScene("Bad");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("Icons/Moon"), std::string::npos) << errors[0].ToString();
    // The error points to the scene that holds the reference, not to the sheet that lacks the
    // sprite.
    EXPECT_EQ(errors[0].file, "scenes/Bad.json");
}

}  // namespace
}  // namespace quill
