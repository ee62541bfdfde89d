#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quill-atomic-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    fs::path folder;
};

TEST_F(AtomicFileTest, OldFileStaysWholeUntilTheRenameAndNoTemporaryIsLeft) {
    fs::path target = folder / "Screenshot.png";
    std::string error;
    ASSERT_TRUE(AtomicFile::Replace(target.string(), Bytes("old"), error)) << error;  // creates the folder

    bool checked = false;
    ASSERT_TRUE(AtomicFile::Replace(target.string(), Bytes("new contents"), error, [&](const std::string& temp) {
        EXPECT_EQ(fs::path(temp).parent_path(), folder);  // same folder: the rename can't cross file systems
        EXPECT_EQ(Read(temp), "new contents");
        EXPECT_EQ(Read(target), "old");
        checked = true;
    })) << error;
    EXPECT_TRUE(checked);
    EXPECT_EQ(Read(target), "new contents");
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(AtomicFileTest, AFailedReplaceLeavesTheOldFile) {
    fs::path target = folder / "keep.txt";
    std::string error;
    ASSERT_TRUE(AtomicFile::Replace(target.string(), Bytes("old"), error));
    // A folder in the way of the target makes the rename fail.
    fs::path blocked = folder / "dir";
    fs::create_directories(blocked / "inner");
    EXPECT_FALSE(AtomicFile::Replace(blocked.string(), Bytes("x"), error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_EQ(Read(target), "old");
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // the temporary was removed
}

TEST_F(AtomicFileTest, DataFilePathTakesOnlyPlainNames) {
    Application::SetPersistentDataPath(folder.string());
    std::string error;
    EXPECT_EQ(AtomicFile::DataFilePath("Screenshot.png", error), folder.string() + "/Screenshot.png");
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd"}) {
        error.clear();
        EXPECT_EQ(AtomicFile::DataFilePath(bad, error), "") << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace quill
