#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

/// Player preferences: 32-bit integers, floats and text by key, kept in one
/// SQLite file in the user folder. Every Set* is committed before it returns,
/// so a value survives the process being killed right after, except inside a
/// Transaction, whose changes are committed together when it ends.
/// Main thread only: the cached statements and the connection are not shared
/// between threads.
class SettingsStore {
 public:
  /// Stores every change made through STORE while it lives as one SQLite
  /// transaction: after a kill, a full disk or a failed write at any moment,
  /// the file holds all of them or none. Open one around everything one event
  /// of the player stores (a win's level and coins, a purchase's price and
  /// gun, an advertisement's reward). Scopes nest: only the outermost commits.
  /// Reads inside see the changes made so far. Once one change of the group
  /// fails, the group is rolled back (one error line) and its later changes
  /// are refused; a scope left by an exception drops the whole group too.
  /// Never held across a frame: the write lock is held while it lives.
  class Transaction {
   public:
    explicit Transaction(SettingsStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    SettingsStore& store_;
    int exceptionsAtStart_;
  };

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Opens the store at PATH, creating the file and its folder when missing;
  /// an open store is closed first. Answers true when the store runs on the
  /// file. Only a file that is damaged or not a store of ours (not a database,
  /// a failed quick check, no settings table of our shape) is moved aside to
  /// "PATH.corrupt-<UTC time>" (one error line), and a fresh store is created
  /// in its place. A file that is locked by another program, on a full disk,
  /// read-only or failing is left exactly as it is (one error line), and so is
  /// a store written by a newer version of the game (one warning): the run
  /// then goes on in memory, on a copy of the file's values when they can be
  /// read, and answers false; nothing it writes reaches the file. A file that
  /// is writable again is used again: a WAL or index SQLite made read-only
  /// beside it while it was not gets the file's permissions back.
  bool Open(const std::string& path);
  /// Closes the file; the store answers defaults until opened again.
  void Close();
  bool IsOpen() const;
  /// True after Open fell back to memory: values will not outlive the run.
  bool IsInMemory() const;
  const std::string& Path() const;

  /// Each setter answers true once the value is committed (inside a
  /// Transaction: once it is part of the group); false when the store is
  /// closed or the write failed (with an error line), or when it belongs to a
  /// group that has already failed.
  bool SetInt(std::string_view key, std::int32_t value);
  /// NaN is refused with a warning: SQLite cannot store it as a number.
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  /// Getters answer the default when the key is missing, holds another type,
  /// or the store is closed.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  /// True when the key holds a value of any type.
  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  /// Every stored entry in key order, each value in its text form ("42",
  /// "0.5", or the text itself), with its type: 'i', 'f' or 's'. For the
  /// harness's state hash and for tools; not for game code.
  void ForEachEntry(const std::function<void(std::string_view key, char type, std::string_view value)>& visit) const;

  /// LISTENER runs after every commit that reached the file (one per change
  /// outside a Transaction, one per group), on the thread that made it; never
  /// for a store in memory, a refused change or a dropped group. In the
  /// browser build it starts as the copy of the user folder to the page's
  /// storage, so progress survives a reload; an empty listener removes it.
  void SetCommitListener(std::function<void()> listener);

  /// What Services::Current<SettingsStore>(), the store behind the game's
  /// static preference façades, answers until the app provides its opened
  /// store: an in-memory store (with a warning on first use), so that nothing
  /// crashes. Never destroyed.
  static SettingsStore& BuiltIn();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
