// Broken character content, each named by file, object and field: a library without entries, an entry without
// a template or whose template is no character, a page missing its parts, a carousel without its view or with a
// page template that is no display, a display without its node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentFixture.h"

namespace game::test {
namespace {

// Fixture for content written into the test itself: a test stores JSON files with Write, asks for
// the errors, and compares the whole list at once. Wording, order and number of errors are thus
// all checked, and an extra error fails as surely as a missing one.
class CharacterContentTest : public quill::test::ContentFixture {
protected:
    std::vector<std::string> Errors(const std::string& scene) {
        std::vector<std::string> lines;
        for (const quill::ContentError& e : Library().CheckScene(scene)) lines.push_back(e.ToString());
        return lines;
    }
};

TEST_F(CharacterContentTest, ALibraryNeedsEntriesAndEachEntryACharacterTemplate) {
    // Hero carries a Character and Prop does not, so the two templates differ in exactly what the
    // library check looks for.
    Write("templates/Hero.json", R"({"name": "Hero", "components": [{"type": "Character"}]})");
    Write("templates/Prop.json", R"({"name": "Prop", "components": [{"type": "MeshRenderer"}]})");
    Write("scenes/Empty.json", R"({"objects": [{"name": "Library", "components": [
        {"type": "CharacterLibrary", "Characters": []}]}]})");
    Write("scenes/Boot.json", R"({"objects": [{"name": "Library", "components": [
        {"type": "CharacterLibrary", "Characters": [
            {"Character": "@template/Hero", "Name": "甲", "Unlock": "Free"},
            {"Name": "乙", "Unlock": "Ad"},
            {"Character": "@template/Prop", "Name": "丙", "Unlock": "SC"}]}]}]})");
    EXPECT_EQ(Errors("Empty"), std::vector<std::string>{"scenes/Empty.json: Library: CharacterLibrary.Characters: the "
                                                        "library needs at least one character (entry 0 is every new player's)"});
    // Indices count from zero. Entry 0 names Hero and must stay out of the list; entry 1 has no
    // Character field, and entry 2 names a template that exists but has the wrong root component.
    const std::vector<std::string> expected{
        "scenes/Boot.json: Library: CharacterLibrary.Characters[1].Character: the entry names no character template",
        "scenes/Boot.json: Library: CharacterLibrary.Characters[2].Character: the template \"Prop\" has no Character on its root",
    };
    EXPECT_EQ(Errors("Boot"), expected);
}

TEST_F(CharacterContentTest, APageAndItsCarouselNeedTheirParts) {
    // NotADisplay resolves as a template yet lacks the component. Display has the component but
    // leaves its node unset, so its error belongs to the template file, not to the scene.
    Write("templates/NotADisplay.json", R"({"name": "NotADisplay", "components": [{"type": "RectTransform"}]})");
    Write("templates/Display.json", R"({"name": "Display", "components": [{"type": "CharacterDisplay"}]})");
    // Page fills in m_content alone and so yields four errors. List has neither a content parent
    // nor a pager beside it, and names the wrong template. Fine is complete and must add no line
    // from the scene.
    Write("scenes/Menu.json", R"({"objects": [
        {"name": "Page", "components": [{"type": "CharacterSelectionPage", "m_content": "Page/Content"}],
         "children": [{"name": "Content"}]},
        {"name": "List", "components": [{"type": "CharacterDisplayList", "m_displayTemplate": "@template/NotADisplay"}]},
        {"name": "Fine", "components": [{"type": "ScrollSnapPager"},
            {"type": "CharacterDisplayList", "m_contentParent": "Fine", "m_displayTemplate": "@template/Display"}]}
    ]})");
    const std::string page = "scenes/Menu.json: Page: CharacterSelectionPage.";
    const std::string list = "scenes/Menu.json: List: CharacterDisplayList";
    const std::vector<std::string> expected{
        page + "m_displayList: the page needs its carousel's CharacterDisplayList",
        page + "m_snapRect: the page needs its carousel (a ScrollSnapPager)",
        page + "m_actionButton: the page needs its action button",
        page + "m_camera: the page needs its own camera for the models",
        list + ".m_contentParent: the carousel needs the pages' parent",
        list + ": the carousel needs a ScrollSnapPager on its own object",
        list + ".m_displayTemplate: the template \"NotADisplay\" has no CharacterDisplay on its root",
        "templates/Display.json: Display: CharacterDisplay.m_characterNode: the page needs the node its model stands on",
    };
    // The scene check supplies the first seven lines. The eighth comes from CheckAll, filtered by
    // file name so that whatever else it reports can't upset the comparison.
    std::vector<std::string> all = Errors("Menu");
    for (const quill::ContentError& e : Library().CheckAll())
        if (e.file == "templates/Display.json") all.push_back(e.ToString());
    EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace game::test
