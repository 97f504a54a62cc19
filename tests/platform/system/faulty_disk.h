#pragma once

namespace game::testing {

/// What the disk under the settings store does wrong.
enum class DiskFault {
  None,        // nothing, until KillAtWrite or FillAtWrite says otherwise
  Full,        // every write fails as on a full disk
  NearlyFull,  // every write fails, and the WAL's index beside the file cannot be made or grown
  ReadError    // every read fails as on a failing disk
};

/// A SQLite VFS over the default one that fails writes as a full disk does, reads as a failing one does, or kills
/// the process at a chosen write, so those cases are exact and need neither a tiny file system nor a broken disk.
/// It is the default VFS while it lives: only stores opened after it was made run on it. One at a time.
class FaultyDisk {
 public:
  explicit FaultyDisk(DiskFault fault);
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  /// Counts writes from now on, from 1, and kills the process with SIGKILL when write N is about to happen.
  void KillAtWrite(int n);
  /// Counts writes from now on, from 1; write N and every later one fail as on a disk that just became full.
  void FillAtWrite(int n);
  /// Writes counted since the last KillAtWrite or FillAtWrite.
  int writes() const;
};

}  // namespace game::testing
