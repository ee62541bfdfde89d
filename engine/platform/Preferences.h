// The persistent key-value store of the game: 32-bit integers, 32-bit floats and strings under UTF-8 keys,
// kept in one SQLite file. Every write is committed before it returns; a bad file is moved aside, never lost.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quill {

// One store on one SQLite database (one table: key TEXT PRIMARY KEY, type, value).
//
// Durability: the journal is WAL with synchronous=NORMAL and every call runs in its own committed transaction,
// so once a Set/Delete call has returned, its effect survives a crash or kill -9 of the process, and the file
// is never left corrupt. What synchronous=NORMAL risks is a power loss or an OS crash: the last few writes
// may then be rolled back (the store stays consistent either way).
//
// Reading a key that holds another type than the one asked for yields the default, as does a missing key.
// Keys and values are always passed to SQLite as bound parameters.
//
// Errors never escape: a file that cannot be opened, is not a database, fails its quick check or has another
// schema is renamed to "<path>.corrupt-<UTC stamp>" (with its -wal/-shm companions), an error naming the path
// and the reason is logged, and the store starts afresh at the path; if even that fails it keeps working in
// memory. A failed write is logged with its key and the store carries on.
class Preferences {
public:
    // Opens (or creates, with its parent folders) the store at `path`. Never null.
    static std::unique_ptr<Preferences> Open(const std::string& path);
    // A store that lives in memory only (tests, fallback).
    static std::unique_ptr<Preferences> OpenInMemory();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The path the store was asked to open, or ":memory:" for an in-memory store.
    const std::string& Path() const { return m_path; }
    // False when the store lives in memory (asked for, or because the file could not be used).
    bool IsPersistent() const { return m_persistent; }
    // Runs SQLite's full integrity check; true when the database reports "ok".
    bool CheckIntegrity() const;

    // The store of the current runtime (opened from its setup), or the one used while there is no runtime.
    // Without one, a fresh in-memory store (with a warning).
    static Preferences& Current();
    // Replaces that store; nullptr clears it.
    static void SetCurrent(std::unique_ptr<Preferences> store);
    // The same store shared, so that one store can serve the next runtime too (a relaunch keeps its data, as a
    // file would). SharedCurrent gives nullptr when there is no store yet.
    static std::shared_ptr<Preferences> SharedCurrent();
    static void SetSharedCurrent(std::shared_ptr<Preferences> store);

private:
    enum class ValueType : int { Int = 1, Float = 2, String = 3 };
    struct Statements;

    Preferences(sqlite3* db, std::string path, bool persistent);

    // Runs the read statement for `key`; calls `read(statement)` with the row when the key holds `type`.
    template <typename Read>
    bool ReadValue(std::string_view key, ValueType type, Read&& read) const;
    template <typename Bind>
    void WriteValue(std::string_view key, ValueType type, Bind&& bind);
    void LogFailure(std::string_view what, std::string_view key) const;

    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
    std::string m_path;
    bool m_persistent = false;
    mutable std::mutex m_mutex;
};

}  // namespace quill
