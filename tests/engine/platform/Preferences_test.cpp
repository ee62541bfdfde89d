/*
 * Checks the store for saved values against what can happen to its file: wrong types, damage,
 * foreign contents, missing permissions, another connection's lock and a process killed while
 * writing. The fixture gives each test its own folder and collects logged errors and warnings,
 * because much of what the store promises is to report a problem once. Tests write through one
 * store object, end it and open the file again, so that what they read comes from disk and not
 * from memory. Two tests fork a child, one to give up root rights and one to be killed.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, like an empty one.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are there for the
// next reader.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a database file directly, to build files the store must cope with.
void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves just this helper; the test that called it goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A temporary folder, the log silenced and its warnings and errors captured.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo is a setting of the whole process, so the old value is kept for TearDown.
        m_echo = Log::Echo();
        Log::SetEcho(false);
        // mkdtemp writes the chosen name over the X's, so it needs an array it may change, not a
        // string literal.
        char pattern[] = "/tmp/quill-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "prefs.db").string();
    }
    void TearDown() override {
        // A test may have made a store in this folder the current one. It has to go before its
        // files are deleted, and the next test has to start with none set.
        Preferences::SetCurrent(nullptr);
        std::error_code ec;
        // The form with an error code doesn't throw, so a failed clean-up can't turn a good test
        // into a bad one.
        fs::remove_all(m_dir, ec);
        Log::SetEcho(m_echo);
    }

    // Finds the files moved aside, whose names begin with the store's name and ".corrupt-".
    // SQLite's -wal and -shm companions are skipped, so each moved store counts once.
    std::vector<fs::path> AsideFiles(const std::string& name = "prefs.db") const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".corrupt-", 0) == 0 && file.find("-wal") == std::string::npos &&
                file.find("-shm") == std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }

    fs::path m_dir;
    std::string m_path;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    // Declared after both vectors and so destroyed before them: no log line can reach a vector
    // that is already gone.
    ScopedLogListener m_listener{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) m_errors.emplace_back(text);
        if (level == LogLevel::Warning) m_warnings.emplace_back(text);
    }};
    bool m_echo = true;
};

// The same checks on a file store and an in-memory store.
class PreferencesBothTest : public PreferencesTest, public ::testing::WithParamInterface<bool> {
protected:
    // Uses m_path, which SetUp fills in, so it can't be called from a constructor.
    std::unique_ptr<Preferences> Make() {
        return GetParam() ? Preferences::Open(m_path) : Preferences::OpenInMemory();
    }
};

INSTANTIATE_TEST_SUITE_P(Store, PreferencesBothTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(PreferencesBothTest, EveryTypeRoundTrips) {
    auto prefs = Make();
    ASSERT_EQ(prefs->IsPersistent(), GetParam());

    // Covers zero, both signs and the two ends of the int range. All are written to the same key,
    // so overwriting is tested along the way.
    const std::vector<int> ints = {0, 1, -1, 200, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int value : ints) {
        prefs->SetInt("Int", value);
        // The default 7 is not among the values, so a lost write can't go unnoticed.
        EXPECT_EQ(prefs->GetInt("Int", 7), value);
    }

    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -14400.5f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (float value : floats) {
        prefs->SetFloat("Float", value);
        const float read = prefs->GetFloat("Float", 7.0f);
        EXPECT_EQ(read, value);
        // -0.0f equals 0.0f in a comparison, so the sign has to be compared on its own.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << value;
    }
    prefs->SetFloat("Float", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(prefs->GetFloat("Float", 7.0f)));

    // The string with the zero byte needs its length of 10, or it would end after "nul". The text
    // with a quote and SQL in it must come back as plain data.
    const std::vector<std::string> strings = {"", "false", "提示: 中文文本", std::string("nul\0inside", 10),
                                              "'); DROP TABLE prefs; --", std::string(100000, 'x'),
                                              "\xff\xfe not UTF-8"};
    for (const std::string& value : strings) {
        prefs->SetString("String", value);
        EXPECT_EQ(prefs->GetString("String", "default"), value);
    }
    EXPECT_TRUE(prefs->CheckIntegrity());
    // front() is evaluated only when the check fails, and then the vector isn't empty.
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_P(PreferencesBothTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    auto prefs = Make();
    EXPECT_EQ(prefs->GetInt("Missing"), 0);
    EXPECT_EQ(prefs->GetInt("Missing", 200), 200);
    EXPECT_EQ(prefs->GetFloat("Missing"), 0.0f);
    EXPECT_EQ(prefs->GetFloat("Missing", 14400.0f), 14400.0f);
    EXPECT_EQ(prefs->GetString("Missing"), "");
    EXPECT_EQ(prefs->GetString("Missing", "none"), "none");
    EXPECT_FALSE(prefs->HasKey("Missing"));

    // The three values look alike on purpose: any conversion between the types would give 5
    // instead of the default.
    prefs->SetInt("I", 5);
    prefs->SetFloat("F", 5.0f);
    prefs->SetString("S", "5");
    EXPECT_EQ(prefs->GetFloat("I", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetString("I", "d"), "d");
    EXPECT_EQ(prefs->GetInt("F", -1), -1);
    EXPECT_EQ(prefs->GetString("F", "d"), "d");
    EXPECT_EQ(prefs->GetInt("S", -1), -1);
    EXPECT_EQ(prefs->GetFloat("S", -1.0f), -1.0f);

    // Writing another type replaces the value and its type.
    prefs->SetString("I", "text");
    // The old int must be gone rather than kept beside the new text under the same key.
    EXPECT_EQ(prefs->GetInt("I", -1), -1);
    EXPECT_EQ(prefs->GetString("I"), "text");
    EXPECT_TRUE(m_errors.empty());
    // Asking for the wrong type is an ordinary case and must not be logged, not even as a warning.
    EXPECT_TRUE(m_warnings.empty());
}

TEST_P(PreferencesBothTest, KeysAreExactUtf8AndDeleteWorks) {
    auto prefs = Make();
    // Several keys are nearly the same: "a", "A" and "a " differ in case or a final blank, and the
    // one with a zero byte would become "a" if it were cut there. The empty key is allowed too.
    const std::vector<std::string> keys = {"EpisodeData厨房探险Locked", "EpisodeData花园Locked", "a", "A", "a ",
                                           std::string("a\0b", 3), "", "key'with\"quotes"};
    // All keys are written before any is read, so two keys treated as one would show: "a" gets 12
    // and "A" gets 13, and the later write would replace the earlier.
    for (size_t i = 0; i < keys.size(); ++i) prefs->SetInt(keys[i], static_cast<int>(i) + 10);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(prefs->HasKey(keys[i])) << i;
        EXPECT_EQ(prefs->GetInt(keys[i]), static_cast<int>(i) + 10) << i;
    }

    prefs->DeleteKey("EpisodeData厨房探险Locked");
    EXPECT_FALSE(prefs->HasKey("EpisodeData厨房探险Locked"));
    EXPECT_EQ(prefs->GetInt("EpisodeData厨房探险Locked", -1), -1);
    // The two episode keys begin and end alike, so this shows that the delete matched the whole
    // key.
    EXPECT_TRUE(prefs->HasKey("EpisodeData花园Locked"));
    prefs->DeleteKey("NeverThere");  // deleting a missing key is harmless

    prefs->DeleteAll();
    for (const std::string& key : keys) EXPECT_FALSE(prefs->HasKey(key));
    // The store must still take writes after it was emptied.
    prefs->SetFloat("SpinnerTimeLeft", 120.5f);
    EXPECT_EQ(prefs->GetFloat("SpinnerTimeLeft"), 120.5f);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(PreferencesTest, ReopeningTheFileKeepsValuesAndCreatesFolders) {
    // Neither folder a nor b exists yet, so Open has to create both.
    const std::string nested = (m_dir / "a" / "b" / "prefs.db").string();
    {
        // The inner block ends this store before the same file is opened again below.
        auto prefs = Preferences::Open(nested);
        ASSERT_TRUE(prefs->IsPersistent());
        prefs->SetInt("CoinAmount", 350);
        prefs->SetFloat("LastSavedRotationValue", 2.25f);
        prefs->SetString("SuspendTimeStamp", "2026-12-23T08:05:03.250Z");
        prefs->SetInt("Deleted", 1);
        prefs->DeleteKey("Deleted");
    }
    auto prefs = Preferences::Open(nested);
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->GetInt("CoinAmount"), 350);
    EXPECT_EQ(prefs->GetFloat("LastSavedRotationValue"), 2.25f);
    EXPECT_EQ(prefs->GetString("SuspendTimeStamp"), "2026-12-23T08:05:03.250Z");
    EXPECT_FALSE(prefs->HasKey("Deleted"));
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    EXPECT_TRUE(AsideFiles().empty());
}

// Each case builds an unusable file at the path; opening it must keep it aside and start afresh.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& path);
    const char* reason;  // a part of the logged reason
};

const BadFile kBadFiles[] = {
    {"Garbage", [](const fs::path& p) { WriteFile(p, "this is not a database, just some garbage bytes\n"); },
     "not a database"},
    {"ForeignDatabase", [](const fs::path& p) { RunSql(p, "CREATE TABLE scores(name TEXT, points INT);"); },
     "not a preferences store"},
    {"WrongColumns",
     [](const fs::path& p) {
         // The table has the expected name, and id and version are set as well, so it is the
         // columns that get this file refused.
         RunSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA application_id = 1363300422;"
                   "PRAGMA user_version = 1;");
     },
     "wrong schema"},
    {"DamagedPages",
     [](const fs::path& p) {
         {
             // 200 values of 100 bytes are at least 20000 bytes, enough to pass the size check
             // below. The block ends the store, so the pages are in the file before it is read
             // back.
             auto prefs = Preferences::Open(p.string());
             for (int i = 0; i < 200; ++i) prefs->SetString(std::string("k").append(std::to_string(i)), std::string(100, 'v'));
         }
         // Overwrite everything after the first page (the header stays valid).
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 8192u);
         // A fixed pattern, cut to one byte each, so the damage is the same in each run.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
         WriteFile(p, bytes);
     },
     ""},
};

class PreferencesBadFileTest : public PreferencesTest, public ::testing::WithParamInterface<BadFile> {};

INSTANTIATE_TEST_SUITE_P(Files, PreferencesBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PreferencesBadFileTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(m_path);
    // Taken before Open, which moves the file, to compare with what is kept aside.
    const std::string original = ReadFile(m_path);
    // Making the damaged file opens a store as well. Clearing here leaves the errors of the Open
    // below alone to be counted.
    m_errors.clear();

    auto prefs = Preferences::Open(m_path);
    ASSERT_TRUE(prefs->IsPersistent());

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The bad file must be kept byte for byte, so that whatever it held can still be looked at.
    EXPECT_EQ(ReadFile(aside.front()), original);
    ASSERT_EQ(m_errors.size(), 1u);
    // One message has to carry all three: the store's path, the reason and the place the old file
    // went to.
    EXPECT_NE(m_errors.front().find(m_path), std::string::npos) << m_errors.front();
    EXPECT_NE(m_errors.front().find(GetParam().reason), std::string::npos) << m_errors.front();
    EXPECT_NE(m_errors.front().find(aside.front().string()), std::string::npos) << m_errors.front();

    prefs->SetInt("CoinAmount", 250);
    // An assignment alone would open the second store before ending the first, so the first is
    // ended here.
    prefs.reset();
    m_errors.clear();
    prefs = Preferences::Open(m_path);
    EXPECT_EQ(prefs->GetInt("CoinAmount"), 250);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    // The fresh store opened without complaint, so nothing further was moved aside.
    EXPECT_EQ(AsideFiles().size(), 1u);
}

TEST_F(PreferencesTest, RepeatedBadFilesAreAllKept) {
    WriteFile(m_path, "garbage one");
    // The returned store is dropped at once, which ends it and frees the path for the next garbage
    // file.
    Preferences::Open(m_path);
    WriteFile(m_path, "garbage two");
    Preferences::Open(m_path);
    std::vector<std::string> contents;
    for (const auto& file : AsideFiles()) contents.push_back(ReadFile(file));
    // A folder is listed in no particular order, so the contents are sorted before the comparison.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage one", "garbage two"}));
}

TEST_F(PreferencesTest, AnUnusablePathFallsBackToMemory) {
    // A plain file stands where a folder is needed, so the path can't be created whatever rights
    // the tests run with.
    WriteFile(m_dir / "file", "a file, not a folder");
    const std::string bad = (m_dir / "file" / "prefs.db").string();
    for (const std::string& path : {bad, std::string()}) {
        m_errors.clear();
        auto prefs = Preferences::Open(path);
        EXPECT_FALSE(prefs->IsPersistent());
        ASSERT_EQ(m_errors.size(), 1u);
        // The message has to say that values are held in memory, since they are lost at the end.
        EXPECT_NE(m_errors.front().find("memory"), std::string::npos);
        prefs->SetInt("k", 3);
        EXPECT_EQ(prefs->GetInt("k"), 3);
    }
    // The file in the way isn't the store's own and must be neither moved nor changed.
    EXPECT_EQ(ReadFile(m_dir / "file"), "a file, not a folder");
}

TEST_F(PreferencesTest, CurrentFallsBackToMemoryUntilOneIsSet) {
    // No store is current at this point, because TearDown takes away the one a test has set.
    Preferences& fallback = Preferences::Current();
    EXPECT_FALSE(fallback.IsPersistent());
    EXPECT_EQ(m_warnings.size(), 1u);
    fallback.SetInt("k", 1);
    // The second call gives the same object without a second warning, so values set in the
    // fallback are found again.
    EXPECT_EQ(&Preferences::Current(), &fallback);
    EXPECT_EQ(m_warnings.size(), 1u);

    Preferences::SetCurrent(Preferences::Open(m_path));
    EXPECT_TRUE(Preferences::Current().IsPersistent());
    EXPECT_EQ(Preferences::Current().Path(), m_path);
    // Values from the fallback are not carried over into the store that replaces it.
    EXPECT_FALSE(Preferences::Current().HasKey("k"));
}

// Runs `check` where file permissions hold: in a child process as an unprivileged user when the tests run as
// root (root writes read-only files), else here. Gives what `check` reports: empty when all went well.
std::string RunWithoutPrivileges(const std::function<std::string()>& check) {
    // The check returns its findings as text because a failure recorded in a child process would
    // be lost with the child.
    if (geteuid() != 0) return check();
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        // The group has to change first: once setuid has given up root, setgid is no longer
        // allowed.
        std::string result = setgid(65534) == 0 && setuid(65534) == 0 ? check() : "cannot drop privileges";
        if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
        // _exit skips destructors and exit handlers. The child is a copy of the whole test
        // process, and its normal end could clean up things the parent still uses, such as the
        // test's folder.
        _exit(0);
    }
    // While the parent holds a write end, read never sees the end of the pipe and the loop below
    // would hang.
    close(fds[1]);
    std::string result;
    char buffer[256];
    // The pipe is emptied before waitpid. The other way round, a child with more text than the
    // pipe holds would block in write and never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crashed child may have sent nothing, and nothing means success, so its status is added to
    // the text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child status " + std::to_string(status) + ")";
    return result;
}

// An intact store that cannot be written keeps its values, says once that nothing is saved, keeps the
// session's writes in memory, and is neither moved nor changed.
TEST_F(PreferencesTest, AReadOnlyIntactStoreIsReadAndKept) {
    // The file is read-only in both rounds. The second also makes the folder read-only, so no file
    // can be created beside the store either.
    for (const bool folderReadOnly : {false, true}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        {
            auto prefs = Preferences::Open(m_path);
            prefs->SetInt("CoinAmount", 350);
            prefs->SetString("Unlocked", "ep001level002");
            prefs->SetInt("Stars", 3);
        }
        const std::string original = ReadFile(m_path);
        // Set after the first store has ended, since that one still had to write.
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // mkdtemp lets just the owner in. The child runs as another user and needs read and
        // execute rights here to reach the file at all.
        fs::permissions(m_dir, folderReadOnly ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                    fs::perms::others_exec
                                              : fs::perms::owner_all | fs::perms::others_all);
        // A forked child starts with a copy of this list, and what it adds there doesn't come
        // back, so the errors are counted inside the check.
        m_errors.clear();
        const std::string failure = RunWithoutPrivileges([&]() -> std::string {
            auto prefs = Preferences::Open(m_path);
            if (!prefs->IsReadOnly()) return "not opened read-only";
            if (prefs->GetInt("CoinAmount") != 350 || prefs->GetString("Unlocked") != "ep001level002")
                return "the stored values are not read";
            if (m_errors.size() != 1 || m_errors.front().find("progress cannot be saved: '" + m_path +
                                                              "' is read-only") == std::string::npos)
                return "expected one read-only error, got " + std::to_string(m_errors.size());
            prefs->SetInt("CoinAmount", 400);
            prefs->DeleteKey("Stars");
            prefs->SetFloat("Volume", 0.5f);
            if (prefs->GetInt("CoinAmount") != 400 || prefs->HasKey("Stars") || prefs->GetFloat("Volume") != 0.5f)
                return "the session's writes are not read back";
            // One each for CoinAmount, the deletion of Stars and Volume: a deletion waits as a
            // write too.
            if (prefs->PendingWrites() != 3) return "the unsaved writes are not counted";
            prefs->DeleteAll();
            if (prefs->HasKey("Unlocked") || prefs->GetInt("CoinAmount", -1) != -1) return "DeleteAll is not read back";
            // Four changes were tried after opening, and none of them may repeat the message.
            if (m_errors.size() != 1) return "more than one error: " + m_errors.back();
            return {};
        });
        // Comes before the checks, so that the folder can be cleaned up whatever they find.
        fs::permissions(m_dir, fs::perms::owner_all);
        EXPECT_EQ(failure, "");
        EXPECT_EQ(ReadFile(m_path), original);
        EXPECT_TRUE(AsideFiles().empty());
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
        auto prefs = Preferences::Open(m_path);
        EXPECT_FALSE(prefs->IsReadOnly());
        // Back to 350, and Stars is there again: the session's changes stayed in memory and ended
        // with it.
        EXPECT_EQ(prefs->GetInt("CoinAmount"), 350);
        EXPECT_EQ(prefs->GetInt("Stars"), 3);
        // The store is ended before its file is removed, so the second round starts with nothing
        // at the path.
        prefs.reset();
        fs::remove(m_path);
    }
}

// A second connection holding the write lock: the calls return at once, reads see the queued writes, and once
// the lock is gone the file holds every one of them with the latest value per key.
TEST_F(PreferencesTest, ABusyStoreQueuesWritesAndSavesThemOnceFree) {
    auto prefs = Preferences::Open(m_path);
    // Both are saved before the lock is taken, so later there is an old value to replace and a key
    // to delete.
    prefs->SetInt("Stars", 1);
    prefs->SetInt("Gone", 9);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &holder), SQLITE_OK);
    // The open transaction keeps the lock until COMMIT. Its own row is read at the end, to show
    // that the queued writes leave another connection's data alone.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('Other', 1, 5);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    // Keeps the longest of the timed calls, so a single slow one is enough to fail. The steady
    // clock isn't moved by changes of the system time.
    std::chrono::steady_clock::duration slowest{};
    auto timed = [&](const std::function<void()>& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    };
    timed([&] { prefs->SetInt("Stars", 2); });
    timed([&] { prefs->SetInt("Stars", 3); });
    timed([&] { prefs->SetString("Unlocked", "ep001level003"); });
    timed([&] { prefs->DeleteKey("Gone"); });
    timed([&] { prefs->SetFloat("Coins", 12.5f); });
    // Before, each call waited seconds for the lock; a frame can afford a few milliseconds.
    EXPECT_LT(slowest, std::chrono::milliseconds(100));
    EXPECT_EQ(prefs->GetInt("Stars"), 3);
    EXPECT_EQ(prefs->GetString("Unlocked"), "ep001level003");
    EXPECT_FALSE(prefs->HasKey("Gone"));
    // Five calls but four entries: the two writes of Stars share one place, which holds 3.
    EXPECT_EQ(prefs->PendingWrites(), 4u);
    // The lock is still held, so a flush with no waiting time saves nothing and returns the 4 that
    // are left.
    EXPECT_EQ(prefs->Flush(std::chrono::milliseconds(0)), 4u);
    // The warning comes once for the whole wait, not for each call that found the store busy.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings.front().find("busy"), std::string::npos);

    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    // Now the lock is free, and 0 means that nothing is left in the queue.
    EXPECT_EQ(prefs->Flush(std::chrono::seconds(5)), 0u);
    // Reading through a new store proves that the values are in the file and not just in the old
    // one's queue.
    prefs.reset();
    prefs = Preferences::Open(m_path);
    EXPECT_EQ(prefs->GetInt("Stars"), 3);
    EXPECT_EQ(prefs->GetString("Unlocked"), "ep001level003");
    EXPECT_EQ(prefs->GetFloat("Coins"), 12.5f);
    EXPECT_FALSE(prefs->HasKey("Gone"));
    EXPECT_EQ(prefs->GetInt("Other"), 5);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

// A DeleteAll queued behind a lock wipes what the file held but not what was written after it.
TEST_F(PreferencesTest, AQueuedDeleteAllKeepsLaterWrites) {
    auto prefs = Preferences::Open(m_path);
    prefs->SetInt("Old", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // This write is still in the queue when DeleteAll comes, so the wipe has to cover the queue as
    // well as the file.
    prefs->SetInt("Before", 1);
    prefs->DeleteAll();
    prefs->SetInt("After", 2);
    EXPECT_FALSE(prefs->HasKey("Old"));
    EXPECT_FALSE(prefs->HasKey("Before"));
    EXPECT_EQ(prefs->GetInt("After"), 2);
    // The wipe and After remain; Before was dropped from the queue. They have to be carried out in
    // this order, or the wipe would take After with it.
    EXPECT_EQ(prefs->PendingWrites(), 2u);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The store's end makes a last attempt at the queue.
    prefs.reset();
    prefs = Preferences::Open(m_path);
    EXPECT_FALSE(prefs->HasKey("Old"));
    EXPECT_FALSE(prefs->HasKey("Before"));
    EXPECT_EQ(prefs->GetInt("After"), 2);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

// Reads whole ints from `fd`, returning false at the end of the pipe.
bool ReadIndex(int fd, int& index) {
    char* out = reinterpret_cast<char*>(&index);
    size_t got = 0;
    // A read from a pipe may give fewer bytes than asked for, so the pieces are collected until
    // one int is complete.
    while (got < sizeof index) {
        const ssize_t n = read(fd, out + got, sizeof index - got);
        if (n == 0) return false;
        if (n < 0) {
            // A signal interrupted the read before it got any data; that isn't the end of the
            // pipe, so it is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// A child process writes a burst of keys and reports each completed call; it is killed mid-burst.
// Every reported write must be in the store afterwards, and the store must be intact.
TEST_F(PreferencesTest, KillDuringABurstLosesNoCompletedWrite) {
    constexpr int kBurst = 10'000'000;  // far more than the child gets to write
    for (int round = 0; round < 3; ++round) {
        // The rounds share one store, and the prefix keeps their keys apart: r0k0, r1k0, r2k0.
        const std::string prefix = std::string("r").append(std::to_string(round)).append("k");
        // Gives 100, 450 and 800, so each round is cut off at a different point.
        const int killAfter = 100 + 350 * round;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto prefs = Preferences::Open(m_path);
            // The codes 3 and 2 tell a store that didn't open from a broken pipe when the status
            // is printed.
            if (!prefs->IsPersistent()) _exit(3);
            for (int i = 0; i < kBurst; ++i) {
                // The number goes out only after SetInt has returned, so each number the parent
                // reads stands for a completed write.
                prefs->SetInt(prefix + std::to_string(i), i);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
            }
            _exit(0);
        }
        // With the parent's copy closed, the child holds the last write end, and its death ends
        // the reading loop.
        close(fds[1]);
        // Ends the child even when a check below fails early.
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};
        int last = -1;
        int index = 0;
        while (ReadIndex(fds[0], index)) {
            // The numbers must come without a gap, since last alone stands for all the writes
            // before it.
            ASSERT_EQ(index, last + 1);
            last = index;
            // Reading goes on after the kill: the child may have reported more writes before it
            // died, and those must be found as well. That is why last can be greater than
            // killAfter.
            if (last == killAfter) {
                ASSERT_EQ(kill(child, SIGKILL), 0);
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child has been waited for, so its id may be given to another process. Zero keeps the
        // Reaper from killing that one.
        reaper.pid = 0;
        // An exit with a code would mean the child stopped by itself, and then the round would
        // prove nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        ASSERT_GE(last, killAfter);

        m_errors.clear();
        // The first Open after the kill. The child's store never got to end properly, and still
        // this must go without an error.
        auto prefs = Preferences::Open(m_path);
        ASSERT_TRUE(prefs->IsPersistent());
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        EXPECT_TRUE(prefs->CheckIntegrity());
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(prefs->GetInt(prefix + std::to_string(i), -1), i) << i;
        }
        // The call in flight at the kill may or may not have landed, but nothing beyond it.
        EXPECT_EQ(prefs->GetInt(prefix + std::to_string(last + 1), last + 1), last + 1);
        // In the check above the default equals the expected value, so it passes when the key is
        // missing or holds the right number and fails on a wrong one. The key after that was never
        // begun and must be missing.
        EXPECT_FALSE(prefs->HasKey(prefix + std::to_string(last + 2)));
    }
    // No round may have had its store treated as damaged and replaced by a fresh one.
    EXPECT_TRUE(AsideFiles().empty());
}

}  // namespace
}  // namespace quill
