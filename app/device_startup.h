#pragma once

#include <thread>

namespace game {

/// Opens the audio device and looks up the vibrator on a thread of its own, so
/// that neither stalls a frame: the system can take a tenth of a second to find
/// an audio device, which on the first sound froze the first shot. Sounds and
/// pulses asked for before the thread is done are dropped, not delayed: a late
/// sound is worse than none. Made once by a game run with a window, after its
/// display is up, so SDL is never set up from two threads at once.
class DeviceStartup {
 public:
  DeviceStartup();
  /// Waits for the thread and closes the audio device: the devices outlive no run.
  ~DeviceStartup();
  DeviceStartup(const DeviceStartup&) = delete;
  DeviceStartup& operator=(const DeviceStartup&) = delete;

  /// Blocks until both devices are opened or known to be missing.
  void Wait();

 private:
  std::thread worker_;
};

}  // namespace game
