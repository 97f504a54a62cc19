/*
 * Reads the setting on each call, then forwards the milliseconds unchanged to Haptics.
 */
#include "feedback/vibration.h"

#include "core/user_data.h"
#include "platform/system/haptics.h"

namespace game {

void Vibration::Vibrate(std::int64_t milliseconds) {
  if (UserData::VibrationSetting()) Haptics::Vibrate(milliseconds);
}

}  // namespace game
