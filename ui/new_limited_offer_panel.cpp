/*
 * Offers one locked gun for a rewarded video, at most once per delayInterval and until the run's
 * declines are spent. A level load leads through ValidateShowPopup, which picks the gun, to a
 * routine that waits for other popups, fills the panel and shows it. The video's result comes back
 * to Grant, which unlocks the gun and puts it in hand; the no-thanks button spends a decline
 * instead. Init sets the number of declines and must run before the first level load that is to
 * offer anything. The builder at the end creates the panel and sets the references these methods
 * use.
 */
#include "ui/new_limited_offer_panel.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/guns/gun_manager.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/common_functions.h"
#include "ui/popup_look.h"
#include "ui/ui_look.h"

#include <chrono>
#include <ctime>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(NewLimitedOfferPanel)

namespace {

constexpr float VALIDATE_DELAY_SECONDS = 0.01f;
// Real seconds from the show to the fade-in.
constexpr float FADE_IN_DELAY_SECONDS = 0.8f;
constexpr const char* VIDEO_NOT_AVAILABLE = "Video not available";

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

void PostVideoNotAvailable(const void* sender) {
  EventDispatcherExtension::PostEvent(sender, EventID::ShowToast, std::string(VIDEO_NOT_AVAILABLE));
}

}  // namespace

void NewLimitedOfferPanel::OnEnable() {
  PopupBase::OnEnable();
  subscriptions_.Register(this, EventID::LoadLevel, &NewLimitedOfferPanel::HandleEventLoadLevel);
  Ref<NewLimitedOfferPanel> self(this);
  if (getItButton) {
    // Both listener numbers are kept so that OnDisable removes only what was added here, and a
    // panel enabled again has one handler per button.
    getItListener_ = getItButton->onClick.AddListener([self] {
      if (self) self->GetItButtonOnClick();
    });
  }
  if (nothanksButton) {
    noThanksListener_ = nothanksButton->onClick.AddListener([self] {
      if (self) self->NoThanksButtonOnClick();
    });
  }
}

void NewLimitedOfferPanel::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
  if (getItButton) getItButton->onClick.RemoveListener(getItListener_);
  if (nothanksButton) nothanksButton->onClick.RemoveListener(noThanksListener_);
}

void NewLimitedOfferPanel::Init() {
  const GameManager* gameManager = GameManager::instance();
  // Without a GameManager the panel stays active, as on a new day. Otherwise turning the object
  // off runs OnDisable, which drops the LoadLevel subscription, so later loads do not reach the
  // panel.
  if (gameManager && !gameManager->isNewDay()) {
    // The offers belong to the day's first run only.
    gameObject().SetActive(false);
  }
  cachedAppearAmount = appearCountInSession;
  cachedGunInfoList.clear();
}

void NewLimitedOfferPanel::ValidateShowPopup() {
  // A run that plays levels alone (the solver's) keeps it shut.
  if (!opensOnItsOwn) return;
  if (cachedAppearAmount <= 0 || !CanShowPopup()) return;
  // The first gun of the catalogue is every player's from the start: never offered.
  const int id = GetGunInfoIDToShow();
  if (id <= 0) return;
  ShowPopupWithValidate(id);
}

// The gap must be strictly greater than delayInterval. Both times are seconds since local
// midnight, so a show at 36000 and a check at 36100 give 100, which passes only if delayInterval
// is below 100.
bool NewLimitedOfferPanel::CanShowPopup() {
  const double now = LocalSecondsOfDay();
  Log::Info("Current time: " + std::to_string(now) + "; previousShowSec: " + std::to_string(previousShowSec) +
            "; dis: " + std::to_string(now - previousShowSec));
  // Past midnight the difference turns negative, and the run offers nothing more.
  return now - previousShowSec > delayInterval;
}

// Returns the highest gunID among the locked guns whose half price the player can pay, or -1 if
// there is none, which the caller treats as no offer. With 500 coins, a gun priced 1000 qualifies
// (500 <= 500) and one priced 1200 does not (600 > 500). The coins are only compared, not spent.
int NewLimitedOfferPanel::GetGunInfoIDToShow() {
  GunManager* guns = gunManager.Get();
  const std::vector<GunInfo>* locked = guns ? guns->GetLockGunList() : nullptr;
  // Without a gun manager or a list this becomes empty, so guns from an earlier load cannot be
  // offered again.
  cachedGunInfoList = locked ? *locked : std::vector<GunInfo>{};
  const int coins = UserData::CoinsNumber();
  int best = -1;
  for (const GunInfo& gun : cachedGunInfoList) {
    if (gun.price / 2 <= coins && gun.gunID > best) best = gun.gunID;
  }
  return best;
}

void NewLimitedOfferPanel::ShowPopupWithValidate(int gunIDToShow) {
  // A level built again before the last show began offers once, for the level now loaded.
  if (validating_) Async::Stop(validating_);
  validating_ = Async::Run(ShowPopupWithValidateSteps(this, gunIDToShow));
}

// Static and holding a Ref, because the panel can be destroyed while the routine waits. The gun
// was chosen before the wait and is not chosen again after it.
Routine NewLimitedOfferPanel::ShowPopupWithValidateSteps(Ref<NewLimitedOfferPanel> self, int gunIDToShow) {
  co_await WaitForSeconds(VALIDATE_DELAY_SECONDS);
  // Never over another popup: it waits for the rating popup or the try-out offer of the same load to close.
  co_await WaitUntil([] {
    const GameManager* gameManager = GameManager::instance();
    return !gameManager || !gameManager->hasPopupShowing();
  });
  // Async runs the routine apart from the component, so a panel turned off during the wait has to
  // be caught here.
  if (!self || !self->gameObject().activeInHierarchy()) co_return;
  self->validating_ = {};
  GunManager* guns = self->gunManager.Get();
  if (!guns) co_return;
  self->SetupInfoToShow(guns->GetGunInfoByID(gunIDToShow));
  self->ShowPopup();
  // Stamped at the show and not at the level load, so time spent waiting behind another popup does
  // not count towards the interval.
  self->previousShowSec = LocalSecondsOfDay();
}

void NewLimitedOfferPanel::SetupInfoToShow(const GunInfo& gun) {
  currentGunInfoSuggest = gun;
  if (itemIconImage) itemIconImage->sprite = gun.icon;
  // The cast is unsigned, so a negative type becomes a huge index and, like one past the end of
  // the table, gives an empty name.
  const auto kind = static_cast<std::size_t>(gun.type);
  if (itemName) itemName->text = kind < GUN_TYPE_TEXTS.size() ? GUN_TYPE_TEXTS[kind] : "";
  if (itemDetails) itemDetails->text = gun.detail;
}

void NewLimitedOfferPanel::ShowPopup() {
  if (isShowing()) return;
  ShowWithDelayedFade(FADE_IN_DELAY_SECONDS);
  // Reached only on a fresh show; a call while the panel is already up returns above and does not
  // start the late reveal again.
  if (nothanksCanvasGroup) CommonFunctions::DelayShowNoThanks(*nothanksCanvasGroup);
}

void NewLimitedOfferPanel::GetItButtonOnClick() {
  PlayButtonClick();
  const void* sender = this;
  if (!rewardedVideos) {
    PostVideoNotAvailable(sender);
    return;
  }
  Ref<NewLimitedOfferPanel> self(this);
  // Taken by value now, since currentGunInfoSuggest may hold another gun by the time the video
  // closes.
  const int gunID = currentGunInfoSuggest.gunID;
  RewardedVideoCallbacks callbacks;
  callbacks.failed = [sender] {
    Log::Info("Get limited offer button, rewarded failed by no connection");
    PostVideoNotAvailable(sender);
  };
  callbacks.closed = [self, sender, gunID](bool rewarded) {
    // The panel is left open after a failed or unfinished video, so the player can press again or
    // decline.
    if (!rewarded) {
      Log::Info("Get limited offer button, rewarded show not completely");
      PostVideoNotAvailable(sender);
      return;
    }
    Log::Info("Get limited offer button, rewarded show completely");
    if (!self) return;
    self->Grant(gunID);
  };
  rewardedVideos("GetLimitedOffer", std::move(callbacks));
}

// The only path that gives the gun. It spends no decline, so an offer taken leaves
// cachedAppearAmount as it was.
void NewLimitedOfferPanel::Grant(int gunID) {
  GunManager* guns = gunManager.Get();
  if (!guns) return;
  {
    // The unlock and the gun now in hand are one save: a kill keeps both or neither.
    const SDKPrefs::Transaction saved;
    // A gun unlocked meanwhile (bought, or granted by an earlier report) is not entered twice in the unlock order.
    if (!guns->GunHasUnlock(gunID)) guns->UnlockGun(gunID);
    // Runs even when the gun was already unlocked, so a finished video puts it in hand either way.
    guns->ChangeGun(gunID, true, false);
  }
  // Outside the block above, so the save is closed before the popup hides and the report goes out.
  HidePopup();
  // The gun granted is the one the video was asked for, whatever the panel suggests by now.
  if (reports) reports->LogGetLimitedOffer(UserData::LevelNumber(), guns->GetGunInfoByID(gunID).gunName);
}

void NewLimitedOfferPanel::NoThanksButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  --cachedAppearAmount;
  if (interstitials) interstitials("NoThank_Offer", [] {});
}

// Hours, minutes and seconds of local time plus the part of a second that time_t drops. At
// 13:30:15.25 this is 46800 + 1800 + 15 + 0.25 = 48615.25. It starts again from 0 at midnight and
// carries no date.
double NewLimitedOfferPanel::LocalSecondsOfDay() {
  const auto now = GameClock::Get().Now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void NewLimitedOfferPanel::HandleEventLoadLevel(const EventParam&) { ValidateShowPopup(); }

// The look ------------------------------------------------------------------

NewLimitedOfferPanel* BuildNewLimitedOfferPanel() {
  using namespace ui_look;
  const popup_look::Frame frame =
      BuildPopupFrame<NewLimitedOfferPanel>("NewLimitedOfferPanel", popup_look::OFFER_SORTING_ORDER, {900, 1100},
                                            {0, 100}, Color::FromBytes(170, 80, 230), "LIMITED OFFER", false);
  // The cast holds because the frame was built with this same type as its template argument; the
  // two must change together.
  auto* panel = static_cast<NewLimitedOfferPanel*>(frame.popup);

  AddText(frame.board, "A NEW GUN FOR FREE!", {0.5f, 1.0f}, {0, -150}, {780, 90}, 60, GOLD);
  // The gun on a slow turn of light.
  RectTransform* glow = Element("Glow", frame.board, {0.5f, 1.0f}, {0, -380}, {560, 560});
  AddImage(*glow, art::MakeSprite(art::Sunburst(280, 14, Color::FromBytes(255, 160, 30, 255)), 100.0f))->raycastTarget =
      false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 12.0f;
  RectTransform* icon = Element("GunIcon", frame.board, {0.5f, 1.0f}, {0, -380}, {300, 300});
  panel->itemIconImage = AddImage(*icon, nullptr);
  panel->itemIconImage->preserveAspect = true;
  // The picture is only for show and must not catch presses.
  panel->itemIconImage->raycastTarget = false;
  // The name and the details start empty; SetupInfoToShow writes them, with the icon, before each
  // show.
  panel->itemName = AddText(frame.board, "", {0.5f, 1.0f}, {0, -590}, {760, 100}, 72);
  panel->itemDetails = AddText(frame.board, "", {0.5f, 1.0f}, {0, -700}, {760, 120}, 40, INK);
  // The details keep their size of 40 and break into lines within the 760 width instead of
  // shrinking to fit.
  panel->itemDetails->bestFit = false;
  panel->itemDetails->wrap = true;
  panel->itemDetails->outlineWidth = 0;
  panel->itemDetails->shadowColor = Color::clear();

  panel->getItButton = AddBigButton("GetItButton", frame.board, {0, 190}, {620, 170}, Color::FromBytes(96, 200, 70),
                                    art::IconKind::Video, "GET IT");
  AddVideoBadge(&panel->getItButton->transform(), 170);
  RectTransform* noThanks = Element("NoThanks", frame.board, {0.5f, 0.0f}, {0, 65}, {380, 96});
  // The group covers the whole no-thanks strip, so ShowPopup can reveal its face and label
  // together.
  panel->nothanksCanvasGroup = noThanks->gameObject().AddComponent<CanvasGroup>();
  Image* face =
      art::AddSliced(*noThanks, art::Pill(160, 96, Color::FromBytes(205, 170, 130, 200),
                                          Color::FromBytes(185, 145, 105, 200), Color::FromBytes(140, 96, 60)));
  AddText(noThanks, "No, thanks", {0.5f, 0.5f}, {0, 2}, {340, 70}, 44);
  panel->nothanksButton = noThanks->gameObject().AddComponent<Button>();
  panel->nothanksButton->targetGraphic = face;
  panel->nothanksButton->pressScale = 0.92f;

  // Comes after every reference is set: OnEnable attaches handlers only to buttons the panel
  // already holds.
  frame.Finish();
  return panel;
}

}  // namespace game
