#pragma once

#include "util/color.h"

namespace game {

class DataRecord;
class RatePopup;
class SettingPopup;
struct SDKDataAssets;

/// The values set with the scene for the settings and rating popups.
struct PopupValues {
  /// The switches' track colours when on and when off.
  Color turnOnColor;
  Color turnOffColor;
  /// Closings of the rating popup without a rating allowed per run.
  int rateAppearAmountInSession = 3;
};

/// Reads the "SettingPopup" and "RatePopup" objects of the scene values.
void ReadPopupValues(DataRecord& root, PopupValues& values);

struct PopupScreens {
  SettingPopup* settingPopup = nullptr;
  RatePopup* ratePopup = nullptr;
};

/// Builds the settings and rating popups, hidden, wired to each other, to the makers' pages of SDKSETTINGS and
/// to the ads controller's interstitials.
PopupScreens BuildSettingsAndRating(const PopupValues& values, const SDKDataAssets& sdkSettings);

}  // namespace game
