// The persistent key-value store of the game: 32-bit integers, 32-bit floats and strings under UTF-8 keys,
// kept in one SQLite file. A write commits at once or is queued and retried; a bad file is moved aside, never lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace quill {

// One store on one SQLite database (one table: key TEXT PRIMARY KEY, type, value).
//
// Durability: the journal is WAL with synchronous=NORMAL and every call runs in its own committed transaction,
// so once a Set/Delete call has returned with nothing queued (PendingWrites() == 0), its effect survives a crash
// or kill -9 of the process, and the file is never left corrupt. What synchronous=NORMAL risks is a power loss
// or an OS crash: the last few writes may then be rolled back (the store stays consistent either way).
//
// A busy store (another process holds the write lock) never holds up the caller for more than a few
// milliseconds: a write that cannot commit at once is queued in memory, every read sees it, and a writer
// thread retries the queue (in one transaction, so the file holds either all of it or none) until it commits.
// Once a write is queued, later writes queue behind it, so the file never holds a newer value under an older
// one. Flush() waits, bounded, for the queue at exit and says how many writes are still unsaved.
//
// An intact file that cannot be written (a read-only file or folder) is opened read-only with its values; one
// error says progress cannot be saved, and writes are kept in memory for the session. Nothing is moved aside.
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
    // True when the file could be read but not written: writes live in memory for this session.
    bool IsReadOnly() const { return m_readOnly; }
    // How many keys (a DeleteAll counting as one) are written in memory but not yet in the file.
    size_t PendingWrites() const;
    // Tries to commit the queued writes, waiting at most `limit` for a busy store; gives PendingWrites() after.
    size_t Flush(std::chrono::milliseconds limit);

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
    // A value written but not yet in the file; the variant's alternative matches the type.
    struct Queued {
        ValueType type;
        std::variant<int, float, std::string> value;
    };
    // What the queue says about a key: nothing (read the file), deleted, or a value.
    enum class QueuedState { Absent, Deleted, Value };

    Preferences(sqlite3* db, std::string path, bool persistent);

    // Runs the read statement for `key`; calls `read(statement)` with the row when the key holds `type`.
    // Runs the read statement for `key`; calls `read(statement)` with the row when the key holds `type`, or
    // `readQueued(value)` when the queue holds the key with `type`.
    template <typename ReadQueued, typename Read>
    bool ReadValue(std::string_view key, ValueType type, ReadQueued&& readQueued, Read&& read) const;
    QueuedState FindQueued(std::string_view key, const Queued*& value) const;
    // Sets (`value`) or deletes (nullopt) `key`: at once when nothing is queued and the file takes it, else queued.
    void Write(std::string_view key, std::optional<Queued> value);
    // The common path of every write: queued when read-only or behind queued writes, else `step()` now, queued
    // when the store is busy, `fail()` on any other failure.
    template <typename Enqueue, typename Step, typename Fail>
    void WriteOrQueue(Enqueue&& enqueue, Step&& step, Fail&& fail);
    int StepWrite(std::string_view key, const std::optional<Queued>& value);
    // Commits the whole queue in one transaction; SQLITE_OK once it is empty. Called with m_mutex held.
    int CommitQueue();
    void StartWriter();
    void WriterLoop();
    void LogFailure(std::string_view what, std::string_view key) const;

    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
    std::string m_path;
    bool m_persistent = false;
    bool m_readOnly = false;
    // Writes not yet in the file, newest per key (nullopt: deleted); after a queued DeleteAll, m_queuedClear
    // hides every key of the file.
    std::map<std::string, std::optional<Queued>, std::less<>> m_queue;
    bool m_queuedClear = false;
    int m_lastQueueError = 0;  // the last commit failure logged, so that a retry loop logs each cause once
    bool m_stopWriter = false;
    std::condition_variable m_wake;
    std::thread m_writer;
    mutable std::mutex m_mutex;
};

}  // namespace quill
