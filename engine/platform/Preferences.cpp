#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RunWide.h"
#include "engine/platform/UtcClock.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Marks a database as one of ours ("QBPF"); a database without it (and with tables) is someone else's.
constexpr int kApplicationId = 0x51425046;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Failures that say nothing about the file itself: the file is kept where it is.
bool IsTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Resets a statement and clears its parameters when a call is done with it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Runs a statement without parameters and collects the first column of every row as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& value) {
    std::vector<std::string> rows;
    int rc = QueryTexts(db, sql, rows);
    if (rc != SQLITE_OK) return rc;
    value = rows.empty() ? 0 : std::atoll(rows.front().c_str());
    return SQLITE_OK;
}

// Why a database fails its check, or empty when it passes ("ok" as the only row).
std::string CheckResult(const std::vector<std::string>& rows) {
    if (rows.size() == 1 && rows.front() == "ok") return {};
    if (rows.empty()) return "the check returned nothing";
    return rows.front();
}

struct OpenFailure {
    std::string reason;
    bool transient = false;
};

// Makes sure `db` holds our schema: creates it in an empty database, verifies it otherwise.
bool EnsureSchema(sqlite3* db, OpenFailure& failure) {
    long long appId = 0;
    long long version = 0;
    long long objects = 0;
    int rc = QueryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        failure = {"cannot read the schema: " + ErrorText(db, rc), IsTransient(rc)};
        return false;
    }
    if (appId == 0 && objects == 0) {
        const std::string create = "BEGIN IMMEDIATE;"
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                   "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
                                   "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
                                   "COMMIT;";
        char* message = nullptr;
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            failure = {std::string("cannot create the schema: ") + (message ? message : sqlite3_errstr(rc)),
                       IsTransient(rc)};
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return true;
    }
    if (appId != kApplicationId) {
        failure.reason = "not a preferences store (application id " + std::to_string(appId) + ", " +
                         std::to_string(objects) + " schema objects)";
        return false;
    }
    if (version != kSchemaVersion) {
        failure.reason = "unknown schema version " + std::to_string(version);
        return false;
    }
    // The table must have exactly the columns key (the primary key), type and value.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        failure = {"cannot read the table layout: " + ErrorText(db, rc), IsTransient(rc)};
        return false;
    }
    std::string layout;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 0);
        if (!layout.empty()) layout += ",";
        layout += name != nullptr ? reinterpret_cast<const char*>(name) : "";
        if (sqlite3_column_int(stmt, 1) != 0) layout += "*";
    }
    sqlite3_finalize(stmt);
    if (layout != "key*,type,value") {
        failure.reason = "wrong schema (table prefs has columns '" + layout + "')";
        return false;
    }
    return true;
}

// Opens and checks the database file at `file`; on failure closes it and says why.
sqlite3* TryOpen(const std::string& file, OpenFailure& failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    auto fail = [&](std::string reason, int code) -> sqlite3* {
        failure = {std::move(reason), IsTransient(code)};
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail("cannot open: " + ErrorText(db, rc), rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) return fail("the file is read-only", SQLITE_READONLY);

    std::vector<std::string> rows;
    rc = QueryTexts(db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return fail(ErrorText(db, rc), rc);
    if (std::string problem = CheckResult(rows); !problem.empty()) return fail("quick check failed: " + problem, 0);
    if (!EnsureSchema(db, failure)) {
        sqlite3_close_v2(db);
        return nullptr;
    }

    rows.clear();
    rc = QueryTexts(db, "PRAGMA journal_mode = WAL", rows);
    if (rc != SQLITE_OK) return fail("cannot switch to the WAL journal: " + ErrorText(db, rc), rc);
    const bool wal = !rows.empty() && rows.front() == "wal";
    if (!wal && file != ":memory:") {
        // Some file systems cannot hold the WAL index; a rollback journal synced on every commit is just as safe.
        Log::Warning("Preferences: " + Quoted(file) + " cannot use the WAL journal; using a synced rollback journal");
    }
    rc = sqlite3_exec(db, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail("cannot set synchronous mode: " + ErrorText(db, rc), rc);
    return db;
}

// A compact UTC stamp of the real time for file names: 20261223T080503Z.
std::string FileStamp() {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    std::string stamp;
    for (char c : FormatIso8601(now)) {
        if (c == '.') break;
        if (c != '-' && c != ':') stamp += c;
    }
    return stamp + "Z";
}

// Renames the file at `file` (and its journal companions) to "<file>.corrupt-<stamp>", keeping it.
// Returns the new name, or empty with `error` set.
std::string MoveAside(const std::string& file, std::string& error) {
    const std::string base = file + ".corrupt-" + FileStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) || fs::exists(fs::symlink_status(aside + "-wal", ec));
         ++n) {
        if (n > 1000) {
            error = "no free name next to it";
            return {};
        }
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = file + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) Log::Error("Preferences: cannot move " + Quoted(companion) + " aside: " + ec.message());
    }
    return aside;
}

}  // namespace

struct Preferences::Statements {
    Statement get;
    Statement set;
    Statement has;
    Statement remove;
    Statement removeAll;

    int Prepare(sqlite3* db) {
        int rc = get.Prepare(db, "SELECT type, value FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK)
            rc = set.Prepare(db,
                             "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        if (rc == SQLITE_OK) rc = has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK) rc = remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK) rc = removeAll.Prepare(db, "DELETE FROM prefs");
        return rc;
    }
};

Preferences::Preferences(sqlite3* db, std::string path, bool persistent)
    : m_db(db), m_path(std::move(path)), m_persistent(persistent) {
    if (m_db == nullptr) return;
    auto statements = std::make_unique<Statements>();
    if (int rc = statements->Prepare(m_db); rc != SQLITE_OK) {
        Log::Error("Preferences: cannot prepare statements for " + Quoted(m_path) + ": " + ErrorText(m_db, rc) +
                   "; the store keeps nothing");
        return;
    }
    m_statements = std::move(statements);
}

Preferences::~Preferences() {
    m_statements.reset();  // statements are finalized before the connection closes
    if (m_db != nullptr) sqlite3_close_v2(m_db);
}

std::unique_ptr<Preferences> Preferences::OpenInMemory() {
    OpenFailure failure;
    sqlite3* db = TryOpen(":memory:", failure);
    if (db == nullptr) Log::Error("Preferences: cannot create a store in memory: " + failure.reason);
    return std::unique_ptr<Preferences>(new Preferences(db, ":memory:", false));
}

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
    auto inMemory = [&](const std::string& why) {
        Log::Error("Preferences: " + why + "; keeping preferences in memory only, nothing will be saved");
        auto store = OpenInMemory();
        store->m_path = path;
        return store;
    };
    if (path.empty()) return inMemory("no preferences path given");
    if (path.find('\0') != std::string::npos) return inMemory("the preferences path contains a NUL character");

    // An absolute path, so that SQLite never reads the text as ":memory:" or a "file:" URI.
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) return inMemory("cannot resolve " + Quoted(path) + ": " + ec.message());
    const std::string file = absolute.string();
    if (absolute.has_parent_path()) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec) return inMemory("cannot create the folder of " + Quoted(path) + ": " + ec.message());
    }

    OpenFailure failure;
    if (sqlite3* db = TryOpen(file, failure)) return std::unique_ptr<Preferences>(new Preferences(db, path, true));

    if (failure.transient) return inMemory("cannot open " + Quoted(path) + " now (" + failure.reason + ")");
    if (!fs::exists(fs::symlink_status(file, ec)))
        return inMemory("cannot create " + Quoted(path) + ": " + failure.reason);

    std::string moveError;
    const std::string aside = MoveAside(file, moveError);
    if (aside.empty())
        return inMemory(Quoted(path) + " is unusable (" + failure.reason + ") and cannot be moved aside: " + moveError);
    Log::Error("Preferences: " + Quoted(path) + " is unusable (" + failure.reason + "); moved it to " +
               Quoted(aside) + " and started a fresh store");

    OpenFailure fresh;
    if (sqlite3* db = TryOpen(file, fresh)) return std::unique_ptr<Preferences>(new Preferences(db, path, true));
    return inMemory("cannot start a fresh store at " + Quoted(path) + ": " + fresh.reason);
}

void Preferences::LogFailure(std::string_view what, std::string_view key) const {
    Log::Error("Preferences: cannot " + std::string(what) + " key " + Quoted(key) + " in " + Quoted(m_path) + ": " +
               sqlite3_errmsg(m_db));
}

template <typename Read>
bool Preferences::ReadValue(std::string_view key, ValueType type, Read&& read) const {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return false;
    sqlite3_stmt* stmt = m_statements->get.Get();
    StatementUse use(stmt);
    if (BindKey(stmt, key) != SQLITE_OK) {
        LogFailure("read", key);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        LogFailure("read", key);
        return false;
    }
    const long long storedType = sqlite3_column_int64(stmt, 0);
    if (storedType != static_cast<int>(type)) {
        if (storedType < 1 || storedType > 3)
            Log::Warning("Preferences: key " + Quoted(key) + " in " + Quoted(m_path) + " has unknown type " +
                         std::to_string(storedType) + "; reading the default");
        return false;  // another type than asked for reads as the default
    }
    if (!read(stmt)) {
        Log::Warning("Preferences: key " + Quoted(key) + " in " + Quoted(m_path) +
                     " holds a malformed value; reading the default");
        return false;
    }
    return true;
}

template <typename Bind>
void Preferences::WriteValue(std::string_view key, ValueType type, Bind&& bind) {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return;
    sqlite3_stmt* stmt = m_statements->set.Get();
    StatementUse use(stmt);
    if (BindKey(stmt, key) != SQLITE_OK || sqlite3_bind_int(stmt, 2, static_cast<int>(type)) != SQLITE_OK ||
        bind(stmt) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
        LogFailure("write", key);
    }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    ReadValue(key, ValueType::Int, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
        result = static_cast<int>(value);
        return true;
    });
    return result;
}

void Preferences::SetInt(std::string_view key, int value) {
    WriteValue(key, ValueType::Int, [&](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value); });
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    ReadValue(key, ValueType::Float, [&](sqlite3_stmt* stmt) {
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_NULL:  // SQLite keeps a NaN as NULL
                result = std::numeric_limits<float>::quiet_NaN();
                return true;
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(stmt, 1);
                if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return false;
                result = static_cast<float>(value);
                return true;
            }
            default: return false;
        }
    });
    return result;
}

void Preferences::SetFloat(std::string_view key, float value) {
    WriteValue(key, ValueType::Float,
               [&](sqlite3_stmt* stmt) { return sqlite3_bind_double(stmt, 3, static_cast<double>(value)); });
}

std::string Preferences::GetString(std::string_view key, std::string defaultValue) const {
    std::string result = std::move(defaultValue);
    ReadValue(key, ValueType::String, [&](sqlite3_stmt* stmt) {
        const int columnType = sqlite3_column_type(stmt, 1);
        if (columnType != SQLITE_TEXT && columnType != SQLITE_BLOB) return false;
        const void* data = columnType == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 1))
                                                     : sqlite3_column_blob(stmt, 1);
        const int size = sqlite3_column_bytes(stmt, 1);
        result.assign(data != nullptr ? static_cast<const char*>(data) : "", data != nullptr ? size : 0);
        return true;
    });
    return result;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    WriteValue(key, ValueType::String, [&](sqlite3_stmt* stmt) {
        return sqlite3_bind_text64(stmt, 3, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return false;
    sqlite3_stmt* stmt = m_statements->has.Get();
    StatementUse use(stmt);
    if (BindKey(stmt, key) != SQLITE_OK) {
        LogFailure("look up", key);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look up", key);
    return rc == SQLITE_ROW;
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return;
    sqlite3_stmt* stmt = m_statements->remove.Get();
    StatementUse use(stmt);
    if (BindKey(stmt, key) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) LogFailure("delete", key);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return;
    sqlite3_stmt* stmt = m_statements->removeAll.Get();
    StatementUse use(stmt);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Log::Error("Preferences: cannot delete all keys in " + Quoted(m_path) + ": " + sqlite3_errmsg(m_db));
}

bool Preferences::CheckIntegrity() const {
    std::lock_guard lock(m_mutex);
    if (m_db == nullptr) return false;
    std::vector<std::string> rows;
    if (QueryTexts(m_db, "PRAGMA integrity_check", rows) != SQLITE_OK) return false;
    return CheckResult(rows).empty();
}

namespace {
// The store of one runtime, opened from its setup's path.
struct PreferencesSlot {
    explicit PreferencesSlot(const RuntimeSetup& setup) {
        if (setup.prefsInMemory)
            store = Preferences::OpenInMemory();
        else if (!setup.prefsPath.empty())
            store = Preferences::Open(setup.prefsPath);
    }
    std::shared_ptr<Preferences> store;
};
const bool kInstalled = RunWide<PreferencesSlot>::Register("preferences");

std::shared_ptr<Preferences>& CurrentSlot() { return RunWide<PreferencesSlot>::Get().store; }
}  // namespace

Preferences& Preferences::Current() {
    std::shared_ptr<Preferences>& current = CurrentSlot();
    if (!current) {
        Log::Warning("Preferences: no store set; using one in memory, nothing will be saved");
        current = OpenInMemory();
    }
    return *current;
}

void Preferences::SetCurrent(std::unique_ptr<Preferences> store) { CurrentSlot() = std::move(store); }

std::shared_ptr<Preferences> Preferences::SharedCurrent() { return CurrentSlot(); }

void Preferences::SetSharedCurrent(std::shared_ptr<Preferences> store) { CurrentSlot() = std::move(store); }

}  // namespace quill
