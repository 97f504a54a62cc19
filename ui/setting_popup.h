#pragma once

#include "platform/base/object.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "util/color.h"

#include <string>
#include <vector>

namespace game {

class Button;
class Image;
class RatePopup;

/// The settings popup: the sound and vibration switches, stored in the
/// progress store and read by every later sound and pulse; the terms-of-use
/// and privacy pages, opened in the device's browser while the popup stays;
/// and the way to the rating popup. Opened by the gameplay screen's settings
/// button and the end-of-level panel's. Closing it asks for an interstitial at
/// "X_Setting".
class SettingPopup : public PopupBase {
 public:
  GAME_COMPONENT(SettingPopup)

  /// Attaches the five button handlers and draws both switches from the store.
  void OnEnable() override;
  void OnDisable() override;

  /// The base show, then the click (the settings buttons that open it click as well).
  void ShowPopup() override;
  /// The base close (hide, click), another click, then the interstitial at "X_Setting".
  void CloseButtonOnClick() override;
  /// Draws each switch on or off as stored.
  void UpdateUI();
  /// Clicks with the setting as it was, so switching sound on is silent and off clicks; stores the flip.
  void ToggleSound();
  void ToggleVibration();
  /// The track's colour to turnOnColor and the knob to anchored x +35, both over 0.3 s.
  void TurnOnToggleButton(Image& bgImg, Image& roundImg);
  /// The track's colour to turnOffColor and the knob to anchored x -35, both over 0.3 s.
  void TurnOffToggleButton(Image& bgImg, Image& roundImg);
  void OpenURLTermOfUse();
  void OpenURLPrivacy();
  /// Hides this popup and shows the rating popup plainly, whatever its own rules for offering itself.
  void RateButtonOnClick();

  // Set with the scene; a missing control is skipped.
  Ref<Button> toggleButtonVibrate;
  Ref<Button> toggleButtonSound;
  Ref<Button> openURLTermOfUsebtn;
  Ref<Button> openURLPrivacybtn;
  Ref<Image> soundToggleBg;
  Ref<Image> soundToggleRound;
  Ref<Image> vibrationToggleBg;
  Ref<Image> vibrationToggleRound;
  Color turnOnColor = Color::FromBytes(96, 200, 70);
  Color turnOffColor = Color::FromBytes(150, 150, 165);
  Ref<RatePopup> ratePopup;
  Ref<Button> rateButton;
  /// The makers' pages (https addresses); an empty one opens nothing.
  std::string termOfUseUrl;
  std::string policyUrl;
  /// The way to interstitials; without it closing shows none.
  InterstitialRequest interstitials;

 private:
  void DrawSwitch(bool on, const Ref<Image>& track, const Ref<Image>& knob);

  std::vector<int> listeners_;
};

/// Builds the settings popup's screen over the game, hidden: a dimmed
/// backdrop, a board titled SETTINGS with the two switches, the two page
/// buttons and a rate button, and a close button on the board's corner.
SettingPopup* BuildSettingPopup();

}  // namespace game
