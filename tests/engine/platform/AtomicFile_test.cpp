/*
 * Checks that replacing a file's contents is all or nothing, and that a data file name can't lead
 * out of the data folder. Each test works in a folder of its own, which the fixture removes before
 * and after. Three of the tests reach into the middle of a replace through a hook, the fourth
 * argument, which runs once the new bytes are in a temporary file and before the rename. There
 * they compare both files, take the temporary away or put something in the target's place.
 * Counting what the folder holds afterwards shows whether a temporary stayed behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("quill-atomic-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process id may have left files here, which would upset the
        // counts. The folder is not created again, so the first test also shows that Replace makes
        // it.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Binary mode keeps the comparison byte for byte. A file that can't be opened reads as an
    // empty string, just like an empty one.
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

    // Set inside the hook: if the hook were never called, its checks would be skipped and the test
    // would still pass without this flag.
    bool checked = false;
    ASSERT_TRUE(AtomicFile::Replace(target.string(), Bytes("new contents"), error, [&](const std::string& temp) {
        EXPECT_EQ(fs::path(temp).parent_path(), folder);  // same folder: the rename can't cross file systems
        EXPECT_EQ(Read(temp), "new contents");
        EXPECT_EQ(Read(target), "old");
        checked = true;
    })) << error;
    EXPECT_TRUE(checked);
    EXPECT_EQ(Read(target), "new contents");
    // is_regular_file() adds 1 or 0, so the sum is the number of files; 1 means the target alone.
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(AtomicFileTest, AFailedReplaceLeavesTheOldFile) {
    fs::path target = folder / "keep.txt";
    std::string error;
    ASSERT_TRUE(AtomicFile::Replace(target.string(), Bytes("old"), error));
    // The temporary file taken away just before the rename makes the rename fail. (A folder in the way is
    // refused before anything is written; see below.)
    EXPECT_FALSE(AtomicFile::Replace(target.string(), Bytes("x"), error,
                                     [](const std::string& temp) { fs::remove(temp); }));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_EQ(Read(target), "old");
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // the temporary was removed
}

// A path that holds something other than a regular file is refused and left exactly as it was, also when that
// something appears while the new bytes are written.
TEST_F(AtomicFileTest, OnlyARegularFileIsReplaced) {
    fs::create_directories(folder);
    const fs::path kept = folder / "kept.txt";
    // The link case points here. A replace that followed the link would change this text, so that
    // case compares it too.
    std::ofstream(kept) << "the link's target";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // Uses symlink_status where the entry itself matters, since a plain status call would
        // follow a link to its target.
        std::function<bool(const fs::path&)> unchanged;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, [](const fs::path& p) { return fs::is_directory(p); }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"link", [&](const fs::path& p) { fs::create_symlink(kept, p); },
         [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && Read(kept) == "the link's target"; }},
    };
    for (const Case& c : cases) {
        // With late set, the target path is free when Replace starts and is filled by the hook, so
        // a check made just once at the start would not pass.
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (late ? " made during the write" : ""));
            const fs::path target = folder / (std::string(c.name) + (late ? "-late" : ""));
            if (!late) c.make(target);
            std::string error;
            EXPECT_FALSE(AtomicFile::Replace(target.string(), Bytes("new"), error,
                                             [&](const std::string&) { if (late) c.make(target); }));
            EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
            EXPECT_TRUE(c.unchanged(target));
        }
    }
    // Three kinds, each made early and late, give 6 entries; kept.txt makes 7.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 7u) << "no temporary file is left";
}

TEST_F(AtomicFileTest, DataFilePathTakesOnlyPlainNames) {
    Application::SetPersistentDataPath(folder.string());
    std::string error;
    EXPECT_EQ(AtomicFile::DataFilePath("Screenshot.png", error), folder.string() + "/Screenshot.png");
    // Refused are the empty name, the folder itself, its parent and names with a slash. The error
    // is cleared each time so that a message from the round before can't pass for a new one.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd"}) {
        error.clear();
        EXPECT_EQ(AtomicFile::DataFilePath(bad, error), "") << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace quill
