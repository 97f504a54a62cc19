#pragma once

#include "util/color.h"

namespace game {

class DataRecord;
class GunManager;
class NewLimitedOfferPanel;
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
  /// The day's gun offer: declines allowed per run, and the least seconds between two offers.
  int offerAppearCountInSession = 2;
  float offerDelayInterval = 180.0f;
};

/// Reads the "SettingPopup", "RatePopup" and "NewLimitedOfferPanel" objects of the scene values.
void ReadPopupValues(DataRecord& root, PopupValues& values);

struct PopupScreens {
  SettingPopup* settingPopup = nullptr;
  RatePopup* ratePopup = nullptr;
};

/// Builds the settings and rating popups, hidden, wired to each other, to the makers' pages of SDKSETTINGS and
/// to the ads controller's interstitials.
PopupScreens BuildSettingsAndRating(const PopupValues& values, const SDKDataAssets& sdkSettings);
/// Builds the day's gun offer, hidden, over GUNMANAGER's guns and the ads controller's videos.
NewLimitedOfferPanel* BuildLimitedOffer(const PopupValues& values, GunManager& gunManager);

}  // namespace game
