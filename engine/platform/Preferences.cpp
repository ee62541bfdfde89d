/*
 * Keeps typed key-value pairs in one SQLite table and goes on working when the file is busy,
 * read-only or damaged. Open picks the store: the file itself, a read-only view of it, a fresh
 * file after moving a damaged one aside, or memory. Writes go straight to the database until one
 * meets a lock; from then on they gather in a queue that a writer thread commits as one
 * transaction. Reads look in the queue before the table, so callers see their own latest writes. A
 * single mutex guards connection, statements and queue.
 */
#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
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
// Stored in the database and compared at open. A file with another number counts as damaged and is
// moved aside, so raising this without a migration would set existing stores aside.
constexpr int kSchemaVersion = 1;
// How long a call may wait for another process's write lock before its write is queued instead.
constexpr int kCallBusyMs = 2;
// How often the writer thread retries a queue that a busy store did not take.
constexpr std::chrono::milliseconds kRetryInterval{50};

// For log text only: quotes inside are not escaped, so the result must not go into SQL.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string ErrorText(sqlite3* db, int rc) {
    // The connection's message describes its latest failure, so it is used only when that is the
    // code in hand; otherwise the general text for the code is returned.
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Failures that say nothing about the file itself: the file is kept where it is.
bool IsTransient(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 255 = 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// Failures that say the file's bytes are not a store of ours: only such a file is moved aside.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement() = default;
    // Finalizing a null statement does nothing, so one that was never prepared needs no test.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        // The flag tells SQLite that the statement will be kept and reused for a long time.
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
    // A SELECT left on a row keeps its read transaction open, which could hold up checkpoints and
    // later writes. Clearing the parameters also stops one call's values from reaching the next.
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
    // The length is passed, so the view needs no terminating NUL, and SQLite takes its own copy of
    // the bytes.
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Runs a statement without parameters and collects the first column of every row as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // A NULL column becomes empty text, since a string cannot be built from a null pointer.
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    // Stepping ends with SQLITE_DONE on success, so that is turned into SQLITE_OK for callers that
    // test only for that. Rows read before a failure stay in the list.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& value) {
    std::vector<std::string> rows;
    int rc = QueryTexts(db, sql, rows);
    if (rc != SQLITE_OK) return rc;
    // No row reads as 0.
    value = rows.empty() ? 0 : std::atoll(rows.front().c_str());
    return SQLITE_OK;
}

// Why a database fails its check, or empty when it passes ("ok" as the only row).
std::string CheckResult(const std::vector<std::string>& rows) {
    if (rows.size() == 1 && rows.front() == "ok") return {};
    if (rows.empty()) return "the check returned nothing";
    return rows.front();
}

// The flags steer Open: transient leaves the file alone and uses memory, damaged moves the file
// aside, and neither leads to an attempt to read it without writing.
struct OpenFailure {
    std::string reason;
    bool transient = false;
    bool damaged = false;  // the file is not an intact store of ours
};

// Makes sure `db` holds our schema: creates it in an empty database (when `create`), verifies it otherwise.
bool EnsureSchema(sqlite3* db, bool create, OpenFailure& failure) {
    long long appId = 0;
    long long version = 0;
    long long objects = 0;
    int rc = QueryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        failure = {"cannot read the schema: " + ErrorText(db, rc), IsTransient(rc), IsDamage(rc)};
        return false;
    }
    // A new database has application id 0 and no schema objects. A read-only open cannot fill it,
    // and this is not marked as damage, so the file stays in place.
    if (appId == 0 && objects == 0 && !create) {
        failure.reason = "the store is empty and cannot be written";
        return false;
    }
    if (appId == 0 && objects == 0) {
        // One transaction creates the table and both marks, so a crash cannot leave a table
        // without its id. The value column has no declared type, so SQLite keeps each value in the
        // form it was bound, which the getters check.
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
            // The text was copied into the reason above, so it can be released now. The rollback
            // ends a transaction left open by a failed step; if BEGIN itself failed, its error is
            // ignored.
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return true;
    }
    // A database with tables but id 0 also ends here, since only an empty one was accepted above.
    if (appId != kApplicationId) {
        failure.reason = "not a preferences store (application id " + std::to_string(appId) + ", " +
                         std::to_string(objects) + " schema objects)";
        failure.damaged = true;
        return false;
    }
    if (version != kSchemaVersion) {
        failure.reason = "unknown schema version " + std::to_string(version);
        failure.damaged = true;
        return false;
    }
    // The table must have exactly the columns key (the primary key), type and value.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        failure = {"cannot read the table layout: " + ErrorText(db, rc), IsTransient(rc), IsDamage(rc)};
        return false;
    }
    // Builds a one-line picture of the columns, with '*' after a primary key column, so a single
    // comparison checks names, order and key together.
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
        failure.damaged = true;
        return false;
    }
    return true;
}

// Opens and checks the database file at `file` (a "file:" URI when `flags` say so); on failure closes it and
// says why. A read-only open only reads: no schema is created and the journal is left as it is.
sqlite3* TryOpen(const std::string& file, int flags, OpenFailure& failure) {
    const bool readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    sqlite3* db = nullptr;
    // FULLMUTEX makes SQLite serialize use of the connection, which callers and the writer thread
    // share.
    int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The reason arrives as a finished string, so its text was taken from the connection before
    // the close here. SQLite usually supplies a handle even when opening fails, and that must be
    // closed too.
    auto fail = [&](std::string reason, int code, bool damaged) -> sqlite3* {
        failure = {std::move(reason), IsTransient(code), damaged};
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail("cannot open: " + ErrorText(db, rc), rc, IsDamage(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kCallBusyMs);
    // SQLite may quietly open a write-protected file for reading only when asked for both, so the
    // actual mode is checked here rather than at the first write.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) return fail("the file is read-only", SQLITE_READONLY, false);

    std::vector<std::string> rows;
    rc = QueryTexts(db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return fail(ErrorText(db, rc), rc, IsDamage(rc));
    // The check can run without an SQL error and still list problems in its rows. Those mean
    // damage, so the file will be moved aside.
    if (std::string problem = CheckResult(rows); !problem.empty())
        return fail("quick check failed: " + problem, 0, true);
    // EnsureSchema has filled in the failure itself; going through fail would overwrite its flags.
    if (!EnsureSchema(db, !readOnly, failure)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (readOnly) return db;

    // QueryTexts appends, so the "ok" from the check would otherwise still be the first row when
    // the journal mode is tested.
    rows.clear();
    rc = QueryTexts(db, "PRAGMA journal_mode = WAL", rows);
    if (rc != SQLITE_OK) return fail("cannot switch to the WAL journal: " + ErrorText(db, rc), rc, IsDamage(rc));
    const bool wal = !rows.empty() && rows.front() == "wal";
    if (!wal && file != ":memory:") {
        // Some file systems cannot hold the WAL index; a rollback journal synced on every commit is just as safe.
        Log::Warning("Preferences: " + Quoted(file) + " cannot use the WAL journal; using a synced rollback journal");
    }
    // With WAL, NORMAL keeps the database consistent after a power cut, though the latest commits
    // may be lost. A rollback journal needs FULL for the same consistency.
    rc = sqlite3_exec(db, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail("cannot set synchronous mode: " + ErrorText(db, rc), rc, IsDamage(rc));
    return db;
}

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// `file` (absolute) as a "file:" URI, every byte but unreserved ones and '/' percent-encoded.
std::string FileUri(const std::string& file, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Unsigned bytes keep the table index between 0 and 15 and the isalnum argument valid for
    // non-ASCII names.
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // The high half of the byte comes first: a '?' (0x3F) becomes "%3F", where a raw one
            // would start the query part.
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

// Opens an existing store that cannot be written, to read its values. A WAL store in a folder that cannot hold
// its index files is read as immutable (no other process can be writing to a file nobody can write).
sqlite3* TryOpenReadOnly(const std::string& file, OpenFailure& failure) {
    if (sqlite3* db = TryOpen(file, SQLITE_OPEN_READONLY, failure)) return db;
    // A damaged file will not read better as immutable, and a busy one is in use, so the second
    // attempt is left out for both.
    if (failure.damaged || failure.transient) return nullptr;
    OpenFailure immutable;
    if (sqlite3* db = TryOpen(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, immutable))
        return db;
    // The first reason is kept unless the second attempt found damage, which changes what Open
    // does with the file.
    if (immutable.damaged) failure = immutable;
    return nullptr;
}

// A compact UTC stamp of the real time for file names: 20261223T080503Z.
std::string FileStamp() {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    std::string stamp;
    // Copies up to the '.' before the fraction and drops dashes and colons, which shortens the
    // name and avoids a character that some file systems refuse.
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
    // Tries the plain name, then "-2", "-3" and so on. Checking the link itself means a dangling
    // link also counts as taken. The "-wal" name is checked too, so an older journal is not paired
    // with this file.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) || fs::exists(fs::symlink_status(aside + "-wal", ec));
         ++n) {
        if (n > 1000) {
            error = "no free name next to it";
            return {};
        }
        aside = base + "-" + std::to_string(n);
    }
    // The main file goes first: if this fails, nothing has been moved and the set is still
    // together.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // SQLite finds companions by the database name plus a suffix. They move along so that the kept
    // copy can still use its journal and the fresh store does not meet an old one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = file + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, aside + suffix, ec);
        // The database has already moved, so a stuck companion is reported without undoing the
        // rest.
        if (ec) Log::Error("Preferences: cannot move " + Quoted(companion) + " aside: " + ec.message());
    }
    return aside;
}

}  // namespace

// Prepared once for the store's lifetime and used under its mutex. Their presence also tells the
// other methods that the database is usable.
struct Preferences::Statements {
    Statement get;
    Statement set;
    Statement has;
    Statement remove;
    Statement removeAll;

    // Stops at the first failure and returns its code, and the constructor then discards the whole
    // set.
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
    // A null connection is allowed: without statements, reads give defaults and writes are
    // dropped, so callers need no null test.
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
    {
        // Set under the mutex, so the writer cannot test the flag, miss the change and then sleep
        // through the wake-up.
        std::lock_guard lock(m_mutex);
        m_stopWriter = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable()) m_writer.join();
    // One last attempt, made after the join so that no other thread is using the connection. A
    // read-only store skips it, as its queue was never meant to reach the file.
    if (!m_readOnly && m_statements && (!m_queue.empty() || m_queuedClear)) CommitQueue();
    if (!m_readOnly && (!m_queue.empty() || m_queuedClear))
        Log::Error("Preferences: " + std::to_string(m_queue.size() + (m_queuedClear ? 1 : 0)) +
                   " writes could not be saved to " + Quoted(m_path) + " (the store is busy)");
    m_statements.reset();  // statements are finalized before the connection closes
    if (m_db != nullptr) sqlite3_close_v2(m_db);
}

// Returns a store object even if SQLite cannot create the database; that store then keeps nothing.
std::unique_ptr<Preferences> Preferences::OpenInMemory() {
    OpenFailure failure;
    sqlite3* db = TryOpen(":memory:", kReadWrite, failure);
    if (db == nullptr) Log::Error("Preferences: cannot create a store in memory: " + failure.reason);
    return std::unique_ptr<Preferences>(new Preferences(db, ":memory:", false));
}

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
    auto inMemory = [&](const std::string& why) {
        Log::Error("Preferences: " + why + "; keeping preferences in memory only, nothing will be saved");
        auto store = OpenInMemory();
        // The requested path replaces ":memory:", so later log lines name the file the caller
        // meant.
        store->m_path = path;
        return store;
    };
    if (path.empty()) return inMemory("no preferences path given");
    // SQLite takes a C string, so the name would be cut at the NUL and another file opened.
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
    if (sqlite3* db = TryOpen(file, kReadWrite, failure))
        return std::unique_ptr<Preferences>(new Preferences(db, path, true));

    // Busy or out of memory says nothing about the contents, so the file is neither moved nor
    // replaced.
    if (failure.transient) return inMemory("cannot open " + Quoted(path) + " now (" + failure.reason + ")");
    // With no file present after the attempt there is nothing to read or rescue. A dangling link
    // counts as present.
    if (!fs::exists(fs::symlink_status(file, ec)))
        return inMemory("cannot create " + Quoted(path) + ": " + failure.reason);

    if (!failure.damaged) {
        // The file may be intact but not writable: read it, keep it where it is, and say that nothing is saved.
        OpenFailure readOnly;
        if (sqlite3* db = TryOpenReadOnly(file, readOnly)) {
            Log::Error("Preferences: progress cannot be saved: " + Quoted(path) + " is read-only (" +
                       failure.reason + "); changes are kept for this session only");
            auto store = std::unique_ptr<Preferences>(new Preferences(db, path, true));
            // From here on writes stay in the queue, which hides the stored values for this
            // session and is not committed.
            store->m_readOnly = true;
            return store;
        }
        if (!readOnly.damaged)
            return inMemory("cannot open " + Quoted(path) + " (" + failure.reason + "; reading it: " +
                            readOnly.reason + ")");
        // Reading without writing showed damage after all, so that reason replaces the first and
        // the file is moved aside below.
        failure = readOnly;
    }

    std::string moveError;
    const std::string aside = MoveAside(file, moveError);
    if (aside.empty())
        return inMemory(Quoted(path) + " is unusable (" + failure.reason + ") and cannot be moved aside: " + moveError);
    Log::Error("Preferences: " + Quoted(path) + " is unusable (" + failure.reason + "); moved it to " +
               Quoted(aside) + " and started a fresh store");

    OpenFailure fresh;
    if (sqlite3* db = TryOpen(file, kReadWrite, fresh)) return std::unique_ptr<Preferences>(new Preferences(db, path, true));
    return inMemory("cannot start a fresh store at " + Quoted(path) + ": " + fresh.reason);
}

// Reads the connection's current message, so it has to be called before another SQLite call
// replaces it.
void Preferences::LogFailure(std::string_view what, std::string_view key) const {
    Log::Error("Preferences: cannot " + std::string(what) + " key " + Quoted(key) + " in " + Quoted(m_path) + ": " +
               sqlite3_errmsg(m_db));
}

// Queue entries win over a queued clear, because DeleteAll empties the queue and anything in it
// now was written afterwards. The returned pointer refers into the queue and holds only while the
// mutex is held.
Preferences::QueuedState Preferences::FindQueued(std::string_view key, const Queued*& value) const {
    if (const auto it = m_queue.find(key); it != m_queue.end()) {
        if (!it->second) return QueuedState::Deleted;
        value = &*it->second;
        return QueuedState::Value;
    }
    return m_queuedClear ? QueuedState::Deleted : QueuedState::Absent;
}

// Shared path of the typed getters. The two callables store the result themselves, one from a
// queued value and one from a table row; false means the caller keeps its default.
template <typename ReadQueued, typename Read>
bool Preferences::ReadValue(std::string_view key, ValueType type, ReadQueued&& readQueued, Read&& read) const {
    std::lock_guard lock(m_mutex);
    const Queued* queued = nullptr;
    switch (FindQueued(key, queued)) {
        case QueuedState::Deleted: return false;
        // A queued value of another type ends the search. Falling through to the table would bring
        // back the older value that this one replaces.
        case QueuedState::Value: return queued->type == type && readQueued(queued->value);
        case QueuedState::Absent: break;
    }
    if (!m_statements) return false;
    sqlite3_stmt* stmt = m_statements->get.Get();
    // Declared before the binding, so each return below resets the statement.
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

// An empty value means delete the key. The caller holds the mutex, and the work runs either on its
// own or inside CommitQueue's transaction.
int Preferences::StepWrite(std::string_view key, const std::optional<Queued>& value) {
    sqlite3_stmt* stmt = value ? m_statements->set.Get() : m_statements->remove.Get();
    StatementUse use(stmt);
    int rc = BindKey(stmt, key);
    if (rc == SQLITE_OK && value) {
        rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value->type));
        if (rc == SQLITE_OK) {
            // The alternative held by the variant picks the binding. A float widens to double
            // without loss, and text is bound with its length, so NUL characters inside it are
            // kept.
            rc = std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, int>) return sqlite3_bind_int(stmt, 3, v);
                    else if constexpr (std::is_same_v<V, float>)
                        return sqlite3_bind_double(stmt, 3, static_cast<double>(v));
                    else
                        return sqlite3_bind_text64(stmt, 3, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                },
                value->value);
        }
    }
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Preferences::CommitQueue() {
    if (m_queue.empty() && !m_queuedClear) return SQLITE_OK;
    // Takes the write lock at once, so a busy database is noticed before any queued change has
    // been carried out.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // The clear comes before the queued values, since those were written after it; the other order
    // would erase them.
    if (m_queuedClear) {
        sqlite3_stmt* stmt = m_statements->removeAll.Get();
        StatementUse use(stmt);
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
    }
    for (auto it = m_queue.begin(); rc == SQLITE_OK && it != m_queue.end(); ++it) rc = StepWrite(it->first, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    // The queue is emptied only after a successful commit, so a failure at any step leaves it
    // whole for the next try.
    if (rc != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    m_queue.clear();
    m_queuedClear = false;
    return SQLITE_OK;
}

void Preferences::StartWriter() {
    // The caller holds the mutex. A started writer stays until the destructor, so one thread is
    // enough and later calls only wake it.
    if (m_writer.joinable()) {
        m_wake.notify_one();
        return;
    }
    m_writer = std::thread([this] { WriterLoop(); });
}

void Preferences::WriterLoop() {
    // The lock is held through a commit and released only while waiting, so callers can be held up
    // for as long as one attempt takes.
    std::unique_lock lock(m_mutex);
    while (!m_stopWriter) {
        if (!m_queue.empty() || m_queuedClear) {
            const int rc = CommitQueue();
            if (rc == SQLITE_OK) {
                if (m_lastQueueError != 0) Log::Info("Preferences: the queued writes are saved in " + Quoted(m_path));
                m_lastQueueError = 0;
            } else if (rc != m_lastQueueError) {
                m_lastQueueError = rc;
                if (!IsTransient(rc))
                    Log::Error("Preferences: cannot save the queued writes in " + Quoted(m_path) + ": " +
                               ErrorText(m_db, rc) + "; retrying");
            }
        }
        const bool idle = m_queue.empty() && !m_queuedClear;
        // With nothing queued the thread sleeps until it is woken. Otherwise it wakes by itself to
        // retry, because another process letting go of its lock sends no signal.
        if (idle)
            m_wake.wait(lock);
        else
            m_wake.wait_for(lock, kRetryInterval);
    }
}

// The shared write path: step tries the database, enqueue remembers the change, and fail reports
// an error that waiting would not cure.
template <typename Enqueue, typename Step, typename Fail>
void Preferences::WriteOrQueue(Enqueue&& enqueue, Step&& step, Fail&& fail) {
    std::lock_guard lock(m_mutex);
    if (!m_statements) return;
    if (m_readOnly) return enqueue();  // said once, at open
    // Once something is queued, later writes must queue too. If 5 were waiting for a key and 7
    // went straight to the table, the next commit would put the 5 back.
    if (!m_queue.empty() || m_queuedClear) {
        enqueue();
        return StartWriter();
    }
    const int rc = step();
    if (rc == SQLITE_OK) return;
    // Any other failure is logged and this write is not queued, so the table keeps its earlier
    // value.
    if (!IsTransient(rc)) return fail();
    Log::Warning("Preferences: " + Quoted(m_path) + " is busy (" + ErrorText(m_db, rc) +
                 "); queuing writes until it can be saved");
    // Makes the writer treat this error as already reported, and lets it log the recovery once the
    // queue is saved.
    m_lastQueueError = rc;
    enqueue();
    StartWriter();
}

void Preferences::Write(std::string_view key, std::optional<Queued> value) {
    // The queue holds one entry per key, so repeated writes to a key cost one row at commit and
    // the latest wins.
    WriteOrQueue([&] { m_queue.insert_or_assign(std::string(key), value); }, [&] { return StepWrite(key, value); },
                 [&] { LogFailure(value ? "write" : "delete", key); });
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    ReadValue(
        key, ValueType::Int, [&](const auto& v) { return result = std::get<int>(v), true; },
        [&](sqlite3_stmt* stmt) {
            if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
            const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
            // A stored 2147483648 does not fit and is reported as malformed, where a plain cast
            // would give a different number.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
            result = static_cast<int>(value);
            return true;
        });
    return result;
}

void Preferences::SetInt(std::string_view key, int value) { Write(key, Queued{ValueType::Int, value}); }

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    ReadValue(
        key, ValueType::Float, [&](const auto& v) { return result = std::get<float>(v), true; },
        [&](sqlite3_stmt* stmt) {
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_NULL:  // SQLite keeps a NaN as NULL
                    result = std::numeric_limits<float>::quiet_NaN();
                    return true;
                case SQLITE_FLOAT: {
                    const double value = sqlite3_column_double(stmt, 1);
                    // Infinity passes and converts as it is, while a finite value such as 1e39 is
                    // refused because it lies outside the range of float.
                    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return false;
                    result = static_cast<float>(value);
                    return true;
                }
                default: return false;
            }
        });
    return result;
}

void Preferences::SetFloat(std::string_view key, float value) { Write(key, Queued{ValueType::Float, value}); }

std::string Preferences::GetString(std::string_view key, std::string defaultValue) const {
    std::string result = std::move(defaultValue);
    ReadValue(
        key, ValueType::String, [&](const auto& v) { return result = std::get<std::string>(v), true; },
        [&](sqlite3_stmt* stmt) {
            // The type is read before the value, since fetching a column as text may convert it.
            const int columnType = sqlite3_column_type(stmt, 1);
            if (columnType != SQLITE_TEXT && columnType != SQLITE_BLOB) return false;
            const void* data = columnType == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 1))
                                                         : sqlite3_column_blob(stmt, 1);
            // Asked for after the data pointer, as SQLite advises, so the size matches the form
            // fetched. Using it keeps NUL characters inside the text.
            const int size = sqlite3_column_bytes(stmt, 1);
            // SQLite gives a null pointer for an empty blob, which becomes empty text here and not
            // the default.
            result.assign(data != nullptr ? static_cast<const char*>(data) : "", data != nullptr ? size : 0);
            return true;
        });
    return result;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Write(key, Queued{ValueType::String, std::string(value)});
}

// Ignores the type: a key stored as text is present here although GetInt returns its default for
// it.
bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Queued* queued = nullptr;
    switch (FindQueued(key, queued)) {
        case QueuedState::Deleted: return false;
        case QueuedState::Value: return true;
        case QueuedState::Absent: break;
    }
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

void Preferences::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

void Preferences::DeleteAll() {
    WriteOrQueue(
        [&] {
            // Earlier queued writes would be erased by the clear anyway. Later ones are added
            // after the flag and survive it.
            m_queue.clear();
            m_queuedClear = true;
        },
        [&] {
            sqlite3_stmt* stmt = m_statements->removeAll.Get();
            StatementUse use(stmt);
            const int rc = sqlite3_step(stmt);
            return rc == SQLITE_DONE ? SQLITE_OK : rc;
        },
        [&] { Log::Error("Preferences: cannot delete all keys in " + Quoted(m_path) + ": " + sqlite3_errmsg(m_db)); });
}

size_t Preferences::PendingWrites() const {
    std::lock_guard lock(m_mutex);
    // A queued DeleteAll counts as one write however many keys it removes. In a read-only store
    // the number does not fall by saving.
    return m_queue.size() + (m_queuedClear ? 1 : 0);
}

size_t Preferences::Flush(std::chrono::milliseconds limit) {
    std::lock_guard lock(m_mutex);
    if (!m_readOnly && m_statements && (!m_queue.empty() || m_queuedClear)) {
        // SQLite takes the wait as an int of milliseconds. A negative limit becomes 0, which means
        // one attempt without waiting.
        const auto ms = std::clamp<long long>(limit.count(), 0, std::numeric_limits<int>::max());
        sqlite3_busy_timeout(m_db, static_cast<int>(ms));
        // The result is not needed, because the count returned below shows whether anything is
        // left. The mutex is held throughout, so other calls on this store may wait up to the
        // limit.
        CommitQueue();
        // Puts the short wait back; otherwise ordinary calls would block for the whole flush limit
        // when the file is busy.
        sqlite3_busy_timeout(m_db, kCallBusyMs);
    }
    return m_queue.size() + (m_queuedClear ? 1 : 0);
}

bool Preferences::CheckIntegrity() const {
    std::lock_guard lock(m_mutex);
    if (m_db == nullptr) return false;
    std::vector<std::string> rows;
    // This fuller check also compares indexes with their table, which the quick check at open
    // leaves out, so it takes longer on a large store.
    if (QueryTexts(m_db, "PRAGMA integrity_check", rows) != SQLITE_OK) return false;
    return CheckResult(rows).empty();
}

namespace {
// The store of one runtime, opened from its setup's path.
struct PreferencesSlot {
    // The in-memory choice wins over a path. With neither, the slot stays empty and Current fills
    // it on first use.
    explicit PreferencesSlot(const RuntimeSetup& setup) {
        if (setup.prefsInMemory)
            store = Preferences::OpenInMemory();
        else if (!setup.prefsPath.empty())
            store = Preferences::Open(setup.prefsPath);
    }
    std::shared_ptr<Preferences> store;
};
const bool kInstalled = RunWide<PreferencesSlot>::Register("preferences");

// Returns the slot itself by reference, so that the functions below can replace what it holds.
std::shared_ptr<Preferences>& CurrentSlot() { return RunWide<PreferencesSlot>::Get().store; }
}  // namespace

// The reference is good only while something owns the store: replacing the current one may destroy
// it. SharedCurrent gives a pointer that keeps it alive.
Preferences& Preferences::Current() {
    std::shared_ptr<Preferences>& current = CurrentSlot();
    if (!current) {
        Log::Warning("Preferences: no store set; using one in memory, nothing will be saved");
        current = OpenInMemory();
    }
    return *current;
}

// The store replaced here is closed, with its last attempt to save the queue, unless a shared
// pointer still holds it.
void Preferences::SetCurrent(std::unique_ptr<Preferences> store) { CurrentSlot() = std::move(store); }

std::shared_ptr<Preferences> Preferences::SharedCurrent() { return CurrentSlot(); }

void Preferences::SetSharedCurrent(std::shared_ptr<Preferences> store) { CurrentSlot() = std::move(store); }

}  // namespace quill
