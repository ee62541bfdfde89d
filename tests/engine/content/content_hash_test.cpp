// The content folder's hash: the same files give the same hash wherever the folder is, and any change to what
// the game reads (a byte, a name, a file added, bytes moved between files) gives another; hidden files don't count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/content/ContentHash.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own: Folder writes a small content tree inside it and
// Hash turns that tree into a number to compare.
class ContentHashTest : public ::testing::Test {
protected:
    ContentHashTest() {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders; the removal below clears leftovers if an old run had the same id.
        root = fs::temp_directory_path() / ("quill-content-hash-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    ~ContentHashTest() override { fs::remove_all(root); }

    // A folder holding `files` (relative path to bytes), made fresh under the test's folder.
    std::string Folder(const std::string& name, const std::map<std::string, std::string>& files) {
        const fs::path dir = root / name;
        for (const auto& [path, bytes] : files) {
            fs::create_directories((dir / path).parent_path());
            std::ofstream(dir / path, std::ios::binary) << bytes;
        }
        // With an empty map the loop makes nothing, so the folder itself is made here.
        fs::create_directories(dir);
        return dir.string();
    }
    uint64_t Hash(const std::string& folder) {
        std::string error;
        std::optional<uint64_t> hash = HashContentFolder(folder, error);
        // A failed hash is recorded as a test failure and 0 is returned, so the caller carries on.
        EXPECT_TRUE(hash) << error;
        return hash.value_or(0);
    }
    fs::path root;
};

TEST_F(ContentHashTest, TheSameFilesGiveTheSameHashAndEveryChangeAnother) {
    // The length 3 is needed because the texture's bytes start with a zero, where a plain C string
    // would end.
    const std::map<std::string, std::string> base{
        {"scenes/A.json", "{\"objects\":[]}"}, {"scenes/B.json", "{}"}, {"textures/t.png", std::string("\0\1\2", 3)}};
    const uint64_t hash = Hash(Folder("base", base));
    EXPECT_EQ(Hash(Folder("copy", base)), hash) << "the folder's own place doesn't count";

    struct Case {
        std::string name;
        std::function<void(std::map<std::string, std::string>&)> change;
        bool same;
    };
    // In the moved-bytes case both versions join up to {"objects":[]}{}, so a hash over the joined
    // bytes alone would miss the change.
    const std::vector<Case> cases{
        {"a byte", [](auto& f) { f["scenes/B.json"] = "{ }"; }, false},
        {"a name", [](auto& f) { f["scenes/C.json"] = f["scenes/B.json"]; f.erase("scenes/B.json"); }, false},
        {"a folder", [](auto& f) { f["other/B.json"] = f["scenes/B.json"]; f.erase("scenes/B.json"); }, false},
        {"an empty file added", [](auto& f) { f["scenes/D.json"] = ""; }, false},
        {"bytes moved to the next file", [](auto& f) { f["scenes/A.json"] += "{"; f["scenes/B.json"] = "}"; }, false},
        {"a hidden file", [](auto& f) { f["scenes/.A.json.swp"] = "x"; }, true},
        {"a hidden folder", [](auto& f) { f[".cache/x"] = "x"; }, true},
    };
    for (const Case& c : cases) {
        // Each case starts from the base again, so changes don't add up.
        std::map<std::string, std::string> files = base;
        c.change(files);
        if (c.same)
            EXPECT_EQ(Hash(Folder(c.name, files)), hash) << c.name;
        else
            EXPECT_NE(Hash(Folder(c.name, files)), hash) << c.name;
    }
    // Leading zeros are kept: the text is 16 digits long.
    EXPECT_EQ(FormatContentHash(0x00ab0000000000cdull), "00ab0000000000cd");
}

TEST_F(ContentHashTest, AFolderThatIsMissingIsNamed) {
    std::string error;
    EXPECT_FALSE(HashContentFolder((root / "missing").string(), error));
    EXPECT_EQ(error, "\"" + (root / "missing").string() + "\" is not a folder");
}

}  // namespace
}  // namespace quill
