#pragma once

#include "platform/system/settings_store.h"
#include "services/prefs/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Typed helpers over the settings store (Services::Current<SettingsStore>()); every
/// write is committed at once and nothing is cached. The stored forms:
/// bool as the integer 1 or 0; date as the decimal text of
/// DateTime::ToBinary(); bool array as "True|False|" (each element followed
/// by "|"); int array as "3|5|".
///
/// Reading an array splits its text at "|" and drops the last piece, so
/// "3|5" reads as the one element 3.
///
/// A stored value that cannot be read in its form (another type, or a text
/// that does not parse) reads as the default with one warning per read; reads
/// never write, so it stays until the key is next written. Main thread only.
class SDKPrefs {
 public:
  /// Stores every change made through these helpers (and so through UserData
  /// and the other preference façades) while it lives as one transaction of the
  /// current store: after a kill or a failed write the file holds all of them
  /// or none. Open one around everything one event of the player stores: a
  /// win, a purchase, an advertisement's reward. Scopes nest; see
  /// SettingsStore::Transaction.
  class Transaction {
   public:
    Transaction();

   private:
    SettingsStore::Transaction transaction_;
  };

  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static void SetBoolean(std::string_view key, bool value);
  /// An absent key first gets DEFAULTVALUE stored; then true only when the stored integer is 1.
  static bool GetBoolean(std::string_view key, bool defaultValue);

  static void SetDateTime(std::string_view key, DateTime value);
  /// DEFAULTVALUE when the key is absent or holds empty text.
  static DateTime GetDateTime(std::string_view key, DateTime defaultValue);

  static void SetBoolArray(std::string_view key, const std::vector<bool>& value);
  /// Empty when the key is absent.
  static std::vector<bool> GetBoolArray(std::string_view key);
  static void SetIntArray(std::string_view key, const std::vector<std::int32_t>& value);
  /// Empty when the key is absent.
  static std::vector<std::int32_t> GetIntArray(std::string_view key);

  static bool HasKey(std::string_view key);
  /// The stored integer, DEFAULTVALUE when absent; unlike GetBoolean nothing is stored.
  static bool GetBoolWithoutStoring(std::string_view key, bool defaultValue);
  /// Whether the key holds a text (and not a number).
  static bool HoldsString(std::string_view key);
};

}  // namespace game
