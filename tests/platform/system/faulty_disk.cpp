/*
 * Puts a thin SQLite VFS in front of the default one and injects faults on the way through. Open
 * places the real file behind a small header and gives SQLite the METHODS table, whose entries
 * forward to the real file unless the shared state asks for a failure. The constructor fills that
 * state and registers the VFS as the default; the destructor makes the real one the default again.
 */
#include "tests/platform/system/faulty_disk.h"

#include <sqlite3.h>

#include <signal.h>

namespace game::testing {
namespace {

// What the one FaultyDisk alive asks for; SQLite's callbacks carry no pointer back to it.
struct State {
  DiskFault fault = DiskFault::None;
  enum class AtWrite { Nothing, Kill, Fill } atWrite = AtWrite::Nothing;
  // The number of the write that sets off the kill or the fill, counted from 1.
  int trigger = 0;
  int writes = 0;
  // Stays set once the chosen write has been reached, which is what makes all later writes fail
  // too.
  bool filled = false;
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
};

State state;

// The real file's state follows this header in the memory SQLite gives for the file.
struct File {
  // Must stay the first member: SQLite hands back a pointer to it, and Real casts that pointer to
  // the whole File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

bool WritesFail() { return state.fault == DiskFault::Full || state.fault == DiskFault::NearlyFull || state.filled; }

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // Writes are counted only while a kill or fill is asked for. With a trigger of 3, two writes
  // pass and the third sets it off before its bytes are written.
  if (state.atWrite != State::AtWrite::Nothing && ++state.writes == state.trigger) {
    if (state.atWrite == State::AtWrite::Kill) raise(SIGKILL);
    state.filled = true;
  }
  // Checked after the trigger, so the write that fills the disk already fails itself.
  if (WritesFail()) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // The unix VFS writes a byte into every page of the index it grows, which a nearly full disk refuses.
  if (state.fault == DiskFault::NearlyFull && extend) return SQLITE_IOERR_SHMSIZE;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}

// Version 2: no memory-mapped reads, which would go around xRead.
const sqlite3_io_methods METHODS = {
    2,
    [](sqlite3_file* f) {
      sqlite3_file* real = Real(f);
      return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    },
    [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
      if (state.fault == DiskFault::ReadError) return SQLITE_IOERR_READ;
      return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
    },
    Write,
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    ShmMap,
    [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* own = reinterpret_cast<File*>(file);
  // The real file begins right behind the header, in the extra room that szOsFile asks for.
  own->real = reinterpret_cast<sqlite3_file*>(own + 1);
  const int rc = state.real->xOpen(state.real, name, own->real, flags, outFlags);
  // SQLite calls xClose even after a failed open if the method table is set, so it is left null on
  // failure.
  own->base.pMethods = rc == SQLITE_OK ? &METHODS : nullptr;
  return rc;
}

}  // namespace

FaultyDisk::FaultyDisk(DiskFault fault) {
  // The state outlives each FaultyDisk, so faults and counts of an earlier one are cleared first.
  state = State{};
  state.fault = fault;
  // Must be looked up before the registration below, or the search for the default would find this
  // VFS itself.
  state.real = sqlite3_vfs_find(nullptr);
  // The copy keeps the real methods for deleting, checking paths, time and the rest; only opening
  // is replaced.
  state.vfs = *state.real;
  state.vfs.zName = "faulty-disk";
  state.vfs.pNext = nullptr;
  // SQLite allocates this many bytes per open file: our header plus what the real VFS needs.
  state.vfs.szOsFile = static_cast<int>(sizeof(File)) + state.real->szOsFile;
  state.vfs.xOpen = &Open;
  sqlite3_vfs_register(&state.vfs, 1);
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&state.vfs);
  sqlite3_vfs_register(state.real, 1);
}

void FaultyDisk::KillAtWrite(int n) {
  state.atWrite = State::AtWrite::Kill;
  state.trigger = n;
  state.writes = 0;
}

void FaultyDisk::FillAtWrite(int n) {
  state.atWrite = State::AtWrite::Fill;
  state.trigger = n;
  state.writes = 0;
  // Gives a disk that an earlier trigger filled its room back until write N comes round.
  state.filled = false;
}

int FaultyDisk::writes() const { return state.writes; }

}  // namespace game::testing
