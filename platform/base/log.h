#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game {

enum class LogLevel { Info, Warning, Error };

/// The platform log: plain English lines at three levels, to stderr and, once
/// Open() has been called, to "game.log" in the user folder. Thread-safe.
class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  /// Starts writing to DIR/game.log as well as stderr. Safe to call again with
  /// another folder (tests do); the previous file is closed.
  static void Open(const std::string& userDir);
  /// Stops the file sink (stderr stays).
  static void Close();
  /// Silences stderr (tests keep their output readable); the file and listeners still get every line.
  static void SetQuiet(bool quiet);

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// Listeners see every line; tests use them to check what was logged.
  /// Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace game
