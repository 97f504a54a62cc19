/*
 * Asks the player for a star rating and builds the screen that does it. Each LoadLevel event runs
 * CheckShowRatePopup, whose tests decide whether a show is queued. Star presses only repaint the
 * sprites and set starRated; the confirm writes the rating to UserData, switches the two content
 * groups and schedules the hide. Init has to run before a level load can offer the popup, because
 * cachedAppearAmount starts at 0 and 0 blocks the offer. Delayed steps are coroutines that hold a
 * Ref and test it again after the wait.
 */
#include "ui/rate_popup.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/device.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/popup_look.h"
#include "ui/ui_look.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(RatePopup)

namespace {

constexpr int STARS = 5;
// starRated counts from 0, so five stars is index 5 - 1 = 4.
constexpr int FIVE_STARS_INDEX = STARS - 1;
// Every fifth level asks, from the fifth on.
constexpr int OFFER_EVERY_LEVELS = 5;
// Real seconds before the queued show fades in, and before a five-star rating's thanks appear.
constexpr float FADE_IN_DELAY = 0.7f;
constexpr float THANKS_DELAY = 0.7f;
// Game milliseconds from a confirm to the popup's hide.
constexpr int HIDE_AFTER_RATING_MILLISECONDS = 1200;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

// Both groups fill the same board, so raycasts go off together with alpha; a group that was only
// transparent could still take presses meant for the other.
void ShowGroup(const Ref<CanvasGroup>& group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->blocksRaycasts = shown;
}

}  // namespace

void RatePopup::Start() {
  UpdateRateState();
  hasRateInSession = false;
}

void RatePopup::OnEnable() {
  PopupBase::OnEnable();
  Ref<RatePopup> self(this);
  if (rateButton) {
    rateListener_ = rateButton->onClick.AddListener([self] {
      if (self) self->RateButtonOnClick();
    });
  }
  for (int i = 0; i < STARS; ++i) {
    // Cleared first, so a star that is not set leaves 0 here and not an id from an earlier enable.
    starListeners_[static_cast<std::size_t>(i)] = 0;
    if (Button* star = starRateButton[static_cast<std::size_t>(i)].Get()) {
      // The index is captured by value, which gives each star its own number after the loop has
      // moved on.
      starListeners_[static_cast<std::size_t>(i)] = star->onClick.AddListener([self, i] {
        if (self) self->StarButtonOnClick(i);
      });
    }
  }
  subscriptions_.Register(this, EventID::LoadLevel, &RatePopup::HandleEventLoadLevel);
}

// Takes back what OnEnable added. Without this a second enable would add the listeners again and
// one press would run its handler twice.
void RatePopup::OnDisable() {
  PopupBase::OnDisable();
  if (rateButton) rateButton->onClick.RemoveListener(rateListener_);
  for (int i = 0; i < STARS; ++i) {
    if (Button* star = starRateButton[static_cast<std::size_t>(i)].Get())
      star->onClick.RemoveListener(starListeners_[static_cast<std::size_t>(i)]);
  }
  subscriptions_.RemoveAll();
}

void RatePopup::Init() { cachedAppearAmount = appearAmountInSession; }

void RatePopup::CheckShowRatePopup() {
  // A run that plays levels alone (the solver's) keeps it shut, and it counts nothing as offered.
  if (!opensOnItsOwn) return;
  const int level = UserData::LevelNumber();
  if (UserData::StarRateAmount() > 0) return;
  // Levels 5 and 10 pass; 7 fails since 7 % 5 = 2. The lower bound matters for level 0, which the
  // remainder alone would let through because 0 % 5 is 0.
  if (level < OFFER_EVERY_LEVELS || level % OFFER_EVERY_LEVELS != 0) return;
  // A level played again does not ask again.
  if (level == previousLevelShown) return;
  // The count is tested with <= because closings go on being counted after it reaches 0.
  if (hasRateInSession || cachedAppearAmount <= 0) return;
  ShowPopupWithValidate();
  if (reports) reports->LogRateUsShow();
  // Noted only once an offer is made, so a load turned away above does not use up its level. Only
  // the latest level is kept.
  previousLevelShown = level;
}

void RatePopup::ShowPopupWithValidate() { QueueShowPopup(FADE_IN_DELAY, {}); }

void RatePopup::HidePopupAfter(int delayMiliseconds) { Async::Run(HidePopupAfterSteps(this, delayMiliseconds)); }

Routine RatePopup::HidePopupAfterSteps(Ref<RatePopup> self, int delayMiliseconds) {
  // Divided as floats to keep the fraction: 1200 becomes 1.2 seconds, where whole numbers would
  // give 1.
  co_await WaitForSeconds(static_cast<float>(delayMiliseconds) / 1000.0f);
  // The popup may have gone during the wait.
  if (self) self->HidePopup();
}

void RatePopup::StarButtonOnClick(int buttonIndex) {
  PlayButtonClick();
  if (buttonIndex < 0 || buttonIndex >= STARS) return;
  // A grey star lights itself and those before it; a lit one greys those after it. Either way the stars up
  // to the pressed one end lit and the rest grey.
  for (int i = 0; i < STARS; ++i) SetStarSprite(i, i <= buttonIndex);
  // Nothing is stored yet; a further press simply replaces this until the confirm.
  starRated = buttonIndex;
}

void RatePopup::UpdateRateState() {
  const bool rated = UserData::StarRateAmount() > 0;
  ShowGroup(beforeRateCanvasGroup, !rated);
  ShowGroup(afterRateCanvasGroup, rated);
}

void RatePopup::RateButtonOnClick() {
  PlayButtonClick();
  // The shift by one keeps a real rating apart from 0, which means unrated everywhere else: index
  // 0 is stored as 1, index 4 as 5.
  UserData::SetStarRateAmount(starRated + 1);
  if (starRated == FIVE_STARS_INDEX) {
    if (reports) reports->LogRateUs5Stars();
    Device::OpenURL(StorePageUrl());
    // The thanks wait 0.7 s here, while lower ratings switch to them at once. The hide below comes
    // at 1.2 s, so at normal game speed they stay up for about half a second.
    Async::Run(UpdateRateStateAfter(this, THANKS_DELAY));
  } else {
    UpdateRateState();
  }
  HidePopupAfter(HIDE_AFTER_RATING_MILLISECONDS);
  hasRateInSession = true;
}

Routine RatePopup::UpdateRateStateAfter(Ref<RatePopup> self, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (self) self->UpdateRateState();
}

void RatePopup::CloseButtonOnClick() {
  PopupBase::CloseButtonOnClick();
  // Every press of the close button counts, also when the popup was opened from the settings. The
  // timed hide after a rating calls HidePopup directly and does not count.
  --cachedAppearAmount;
  if (interstitials) interstitials("X_Rate", [] {});
}

std::string RatePopup::StorePageUrl() { return "market://details?id=" + Device::PackageIdentifier(); }

void RatePopup::HandleEventLoadLevel(const EventParam&) { CheckShowRatePopup(); }

// The index is not checked here, so callers must keep it within 0 to 4.
void RatePopup::SetStarSprite(int index, bool lit) {
  Button* star = starRateButton[static_cast<std::size_t>(index)].Get();
  if (!star) return;
  if (auto* image = dynamic_cast<Image*>(star->targetGraphic.Get()))
    image->sprite = lit ? _yellowStarImage : _greyStarImage;
}

// The look ------------------------------------------------------------------

namespace {

// The star in greys, a little lighter: an unlit star that still reads as a star.
std::shared_ptr<Texture2D> Greyed(const Texture2D& source) {
  auto grey = std::make_shared<Texture2D>(source.width(), source.height());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const std::uint8_t* from = source.Pixel(x, y);
      std::uint8_t* to = grey->Pixel(x, y);
      // The weights add up to 54 + 183 + 19 = 256, so the shift by 8 divides by their sum and the
      // result stays within 0 to 255.
      const int luminance = (from[0] * 54 + from[1] * 183 + from[2] * 19) >> 8;
      // Squeezes the range upwards: black becomes 70, and white would become 70 + 191 = 261, which
      // is capped at 255 before the cast could wrap it.
      const auto lightened = static_cast<std::uint8_t>(std::min(255, 70 + luminance * 3 / 4));
      to[0] = to[1] = lightened;
      // Slightly more blue gives a cool grey; capped again, since 250 + 12 would not fit a byte.
      to[2] = static_cast<std::uint8_t>(std::min(255, lightened + 12));
      // Alpha is copied unchanged, so the grey star keeps the outline of the lit one.
      to[3] = from[3];
    }
  }
  grey->MarkAllDirty();
  return grey;
}

}  // namespace

// Leaves interstitials and reports unset for the caller to fill in.
RatePopup* BuildRatePopup() {
  using namespace ui_look;
  constexpr int STAR_PIXELS = 150;
  const popup_look::Frame frame = BuildPopupFrame<RatePopup>("RatePopup", popup_look::RATE_SORTING_ORDER, {900, 900},
                                                             {0, 60}, Color::FromBytes(250, 160, 40), "RATE US");
  auto* popup = static_cast<RatePopup*>(frame.popup);
  const std::shared_ptr<Texture2D> lit = art::Icon(art::IconKind::Star, STAR_PIXELS);
  // Both sprites must exist before the star loop below, which gives every star the grey one to
  // start with.
  popup->_yellowStarImage = art::MakeSprite(lit, 100.0f);
  popup->_greyStarImage = art::MakeSprite(Greyed(*lit), 100.0f);

  // Before a rating: the question, the stars and the confirm.
  RectTransform* before = Stretched("BeforeRate", frame.board);
  popup->beforeRateCanvasGroup = before->gameObject().AddComponent<CanvasGroup>();
  AddText(before, "ENJOYING THE GAME?", {0.5f, 1.0f}, {0, -220}, {780, 100}, 64, GOLD);
  AddText(before, "Tap the stars to rate it", {0.5f, 1.0f}, {0, -310}, {760, 70}, 44);
  for (int i = 0; i < STARS; ++i) {
    // Centred on the middle star: index 0 lands at x -320, index 2 at 0 and index 4 at 320. A step
    // of 160 leaves 10 pixels between stars 150 wide.
    RectTransform* star = Element("Star", before, {0.5f, 0.5f}, {static_cast<float>(i - 2) * 160.0f, -10}, {150, 150});
    Image* image = AddImage(*star, popup->_greyStarImage);
    auto* button = star->gameObject().AddComponent<Button>();
    // SetStarSprite reaches the picture through targetGraphic; without it a press would not
    // repaint the star.
    button->targetGraphic = image;
    button->pressScale = 0.85f;
    // Drawn as they are: the press tint would grey a lit star.
    button->pressedTint = Color::white();
    popup->starRateButton[static_cast<std::size_t>(i)] = button;
  }
  popup->rateButton = AddBigButton("RateButton", before, {0, 150}, {600, 180}, Color::FromBytes(96, 200, 70),
                                   art::IconKind::Star, "RATE");

  // After a rating: thanks.
  RectTransform* after = Stretched("AfterRate", frame.board);
  auto* afterGroup = after->gameObject().AddComponent<CanvasGroup>();
  // Thanks start hidden; UpdateRateState, run from Start, then picks the group that fits the
  // stored rating.
  afterGroup->alpha = 0.0f;
  afterGroup->blocksRaycasts = false;
  popup->afterRateCanvasGroup = afterGroup;
  AddIcon(after, "Thanks", art::IconKind::Star, {0.5f, 0.5f}, {0, 90}, 300);
  AddText(after, "THANK YOU!", {0.5f, 0.5f}, {0, -130}, {760, 120}, 84, GOLD);
  AddText(after, "Your rating helps us a lot", {0.5f, 0.5f}, {0, -230}, {760, 70}, 44);

  frame.Finish();
  return popup;
}

}  // namespace game
