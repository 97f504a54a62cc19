/*
 * Runs the settings screen and builds it. OnEnable ties five buttons to member functions and draws
 * both switches from UserData; a press on a switch flips the stored value first and then slides
 * the switch to match. DrawSwitch serves both the first draw and the presses, so a switch is
 * always drawn from the on or off value it is given. OnEnable and OnDisable share listeners_,
 * matched to the buttons by position alone.
 */
#include "ui/setting_popup.h"

#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/system/device.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "platform/ui_toolkit/ui_tweens.h"
#include "ui/popup_look.h"
#include "ui/rate_popup.h"
#include "ui/ui_look.h"

#include <utility>

namespace game {

GAME_COMPONENT_IMPL(SettingPopup)

namespace {

// Anchored x of a switch's knob on either side of its track.
constexpr float KNOB_ON_X = 35.0f;
constexpr float SWITCH_SECONDS = 0.3f;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

// The click sounds even when no address is set; an empty address then only leaves a warning in the
// log, with WHAT naming the page.
void OpenPage(const std::string& url, const char* what) {
  PlayButtonClick();
  if (url.empty()) {
    Log::Warning(std::string("settings: no address is set for the ") + what + " page");
    return;
  }
  // Handed to the device; nothing comes back that the popup would act on.
  Device::OpenURL(url);
}

}  // namespace

void SettingPopup::OnEnable() {
  PopupBase::OnEnable();
  // The order here must match the buttons array in OnDisable, which pairs each listener id with
  // its button by index. A new button has to be added to both, at the same place.
  const std::pair<Ref<Button>*, void (SettingPopup::*)()> bindings[] = {
      {&toggleButtonSound, &SettingPopup::ToggleSound},        {&toggleButtonVibrate, &SettingPopup::ToggleVibration},
      {&openURLTermOfUsebtn, &SettingPopup::OpenURLTermOfUse}, {&openURLPrivacybtn, &SettingPopup::OpenURLPrivacy},
      {&rateButton, &SettingPopup::RateButtonOnClick},
  };
  listeners_.clear();
  Ref<SettingPopup> self(this);
  for (const auto& [button, handler] : bindings) {
    int id = 0;
    if (Button* b = button->Get()) {
      // The handler gets a capture of its own because a structured binding cannot be captured by
      // plain name before C++20.
      id = b->onClick.AddListener([self, handler = handler] {
        if (SettingPopup* popup = self.Get()) (popup->*handler)();
      });
    }
    // Pushed even when the button is missing, as 0, so that later ids keep their positions.
    listeners_.push_back(id);
  }
  // Redrawn on every enable, so a setting changed elsewhere while the popup was off shows
  // correctly.
  UpdateUI();
}

void SettingPopup::OnDisable() {
  PopupBase::OnDisable();
  // Same order as the bindings in OnEnable.
  const Ref<Button>* buttons[] = {&toggleButtonSound, &toggleButtonVibrate, &openURLTermOfUsebtn, &openURLPrivacybtn,
                                  &rateButton};
  // Bounded by the ids and not by the buttons, so with nothing attached the loop does nothing.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    if (Button* b = buttons[i]->Get()) b->onClick.RemoveListener(listeners_[i]);
  }
  listeners_.clear();
}

void SettingPopup::ShowPopup() {
  PopupBase::ShowPopup();
  PlayButtonClick();
}

void SettingPopup::CloseButtonOnClick() {
  PopupBase::CloseButtonOnClick();
  PlayButtonClick();
  if (interstitials) interstitials("X_Setting", [] {});
}

void SettingPopup::UpdateUI() {
  DrawSwitch(UserData::SoundSetting(), soundToggleBg, soundToggleRound);
  DrawSwitch(UserData::VibrationSetting(), vibrationToggleBg, vibrationToggleRound);
}

void SettingPopup::ToggleSound() {
  // Clicked with the setting as it was: switching off is heard, switching on is not.
  PlayButtonClick();
  const bool on = !UserData::SoundSetting();
  // Stored before the slide starts, so the setting already holds while the switch is still moving.
  UserData::SetSoundSetting(on);
  DrawSwitch(on, soundToggleBg, soundToggleRound);
}

void SettingPopup::ToggleVibration() {
  PlayButtonClick();
  const bool on = !UserData::VibrationSetting();
  UserData::SetVibrationSetting(on);
  DrawSwitch(on, vibrationToggleBg, vibrationToggleRound);
}

void SettingPopup::TurnOnToggleButton(Image& bgImg, Image& roundImg) {
  // A slide still running from a quick second press would end on the other side.
  Tweens::Kill(&bgImg);
  UiTweens::DOColor(bgImg, turnOnColor, SWITCH_SECONDS);
  // Only a RectTransform has an anchored position to slide; with another transform the track still
  // changes colour. The knob's slide is a tween on its own target, so killing the track's tween
  // does not stop it and it needs its own Kill.
  if (auto* knob = dynamic_cast<RectTransform*>(&roundImg.transform())) {
    Tweens::Kill(knob);
    UiTweens::DOAnchorPosX(*knob, KNOB_ON_X, SWITCH_SECONDS);
  }
}

// Mirrors the on case, with the knob ending at -35, a full travel of 70 pixels. The same kills
// come first, so that a slide towards +35 cannot go on against this one.
void SettingPopup::TurnOffToggleButton(Image& bgImg, Image& roundImg) {
  Tweens::Kill(&bgImg);
  UiTweens::DOColor(bgImg, turnOffColor, SWITCH_SECONDS);
  if (auto* knob = dynamic_cast<RectTransform*>(&roundImg.transform())) {
    Tweens::Kill(knob);
    UiTweens::DOAnchorPosX(*knob, -KNOB_ON_X, SWITCH_SECONDS);
  }
}

// The address is read at the press, so it may be set at any time after the screen is built.
void SettingPopup::OpenURLTermOfUse() { OpenPage(termOfUseUrl, "terms-of-use"); }

void SettingPopup::OpenURLPrivacy() { OpenPage(policyUrl, "privacy-policy"); }

void SettingPopup::RateButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  // Naming PopupBase skips virtual dispatch and the queued, rule-bound show, so a player who has
  // already rated can open it too. It also leaves previousLevelShown alone, so opening it here
  // does not count as that level's offer. Without a rating popup the settings just close.
  if (RatePopup* rate = ratePopup.Get()) rate->PopupBase::ShowPopup();
}

void SettingPopup::DrawSwitch(bool on, const Ref<Image>& track, const Ref<Image>& knob) {
  // The two functions below take references, so both images are tested here; if either is missing,
  // the other stays as it is.
  if (!track || !knob) return;
  if (on) {
    TurnOnToggleButton(*track, *knob);
  } else {
    TurnOffToggleButton(*track, *knob);
  }
}

// The look ------------------------------------------------------------------

namespace {

// A row of the board: the setting's icon and name on the left, its switch on the right. Answers the switch,
// whose track is the button and whose knob slides.
struct SwitchParts {
  Button* button = nullptr;
  Image* track = nullptr;
  Image* knob = nullptr;
};

SwitchParts AddSwitchRow(Transform* board, const char* name, art::IconKind icon, const char* label, float y) {
  using namespace ui_look;
  RectTransform* row = Element(name, board, {0.5f, 1.0f}, {0, y}, {760, 150});
  // The row's backing ignores raycasts, which leaves the switch as the part of the row that reacts
  // to a press.
  art::AddSliced(*row, art::Pill(160, 150, Color::FromBytes(250, 236, 206), Color::FromBytes(240, 218, 176),
                                 Color::FromBytes(190, 140, 90)))
      ->raycastTarget = false;
  AddIcon(row, "Icon", icon, {0.0f, 0.5f}, {90, 4}, 110, Color::FromBytes(86, 150, 230));
  Text* text = AddText(row, label, {0.0f, 0.5f}, {310, 2}, {320, 90}, 60);
  text->alignment = TextAnchor::MiddleLeft;

  SwitchParts parts;
  RectTransform* track = Element("Switch", row, {1.0f, 0.5f}, {-130, 0}, {180, 96});
  // Filled in white and pale grey so that the on and off colours, laid over it later, show
  // clearly.
  parts.track = art::AddSliced(
      *track, art::Pill(180, 96, Color::white(), Color::FromBytes(226, 226, 232), Color::FromBytes(60, 60, 80)));
  parts.button = track->gameObject().AddComponent<Button>();
  // Starts on the off side until UpdateUI draws the stored state. The knob reaches 35 + 42 = 77
  // pixels from the centre of a track 90 wide on each side, which leaves 13 at either end.
  RectTransform* knob = Element("Knob", track, {0.5f, 0.5f}, {-KNOB_ON_X, 2}, {84, 84});
  parts.knob = AddImage(*knob, art::MakeSprite(art::Knob(84, Color::FromBytes(255, 255, 255)), 100.0f));
  // The knob lies over the track; without raycasts of its own, a press on it goes through to the
  // track, which carries the button.
  parts.knob->raycastTarget = false;
  return parts;
}

}  // namespace

// Leaves ratePopup, the two page addresses and interstitials for the caller to set.
SettingPopup* BuildSettingPopup() {
  using namespace ui_look;
  const popup_look::Frame frame =
      BuildPopupFrame<SettingPopup>("SettingPopup", popup_look::SETTINGS_SORTING_ORDER, {900, 960}, {0, 90},
                                    Color::FromBytes(86, 150, 230), "SETTINGS");
  // The cast holds because the frame was built with SettingPopup as its popup type.
  auto* popup = static_cast<SettingPopup*>(frame.popup);

  const SwitchParts sound = AddSwitchRow(frame.board, "SoundRow", art::IconKind::SoundOn, "SOUND", -240);
  popup->toggleButtonSound = sound.button;
  popup->soundToggleBg = sound.track;
  popup->soundToggleRound = sound.knob;
  // Rows hang from the board's top edge, so y is negative. From -240 to -410 is a step of 170,
  // which leaves 20 pixels between rows 150 high.
  const SwitchParts vibration = AddSwitchRow(frame.board, "VibrationRow", art::IconKind::Vibrate, "VIBRATION", -410);
  popup->toggleButtonVibrate = vibration.button;
  popup->vibrationToggleBg = vibration.track;
  popup->vibrationToggleRound = vibration.knob;

  popup->rateButton = AddBigButton("RateButton", frame.board, {0, 270}, {660, 170}, Color::FromBytes(250, 160, 40),
                                   art::IconKind::Star, "RATE US");
  popup->openURLTermOfUsebtn = popup_look::AddTextButton(frame.board, "TermsButton", {-190, 120}, "TERMS OF USE");
  popup->openURLPrivacybtn = popup_look::AddTextButton(frame.board, "PrivacyButton", {190, 120}, "PRIVACY POLICY");

  frame.Finish();
  return popup;
}

}  // namespace game
