#include "app/device_startup.h"

#include "platform/audio/audio_mixer.h"
#include "platform/system/haptics.h"

namespace game {

DeviceStartup::DeviceStartup()
    : worker_([] {
        // One after the other: SDL's set-up of its parts is not safe from two threads at once.
        audio::OpenDevice();
        Haptics::LookUp();
      }) {}

DeviceStartup::~DeviceStartup() {
  Wait();
  audio::CloseDevice();
}

void DeviceStartup::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace game
