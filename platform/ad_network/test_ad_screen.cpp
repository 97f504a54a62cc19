/*
 * Puts a test network's ads on a canvas of its own and reports back when the player closes one.
 * The network drives it through Present and Withdraw, while Update feeds the network real time,
 * refreshes the banner and the countdowns, and watches the raw pointer for a press on the close
 * button. A nonzero impression_.id is the sign that a cover is up: Present sets it, and Uncover,
 * the shared way out of PressClose, Withdraw and OnDestroy, clears it. The pointer cover can
 * outlast the ad; liftCover_ marks that stretch and Update ends it.
 */
#include "platform/ad_network/test_ad_screen.h"

#include "platform/art/art_kit.h"
#include "platform/art/painter.h"
#include "platform/audio/audio_mixer.h"
#include "platform/base/log.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {
namespace {

// Over every screen of the game, the end-of-level panel and the flying coins included.
constexpr int AD_CANVAS_SORTING_ORDER = 5000;
// The close button's centre, from the top-right corner, and its size, in reference pixels.
constexpr float CLOSE_INSET = 110.0f;
// With the centre 110 pixels in and a reach of 90, the press circle stays 20 pixels clear of the
// screen's edges.
constexpr float CLOSE_SIZE = 130.0f;
// A press counts on the close button this far from its centre: a little more than the
// button, as fingers are wide.
constexpr float CLOSE_REACH = 90.0f;

// The ink and the gold of the game's panels (38, 44, 64 and 255, 212, 70 in bytes).
constexpr Color INK(0.149f, 0.1725f, 0.251f, 1.0f);
constexpr Color GOLD(1.0f, 0.8314f, 0.2745f, 1.0f);

// Both anchors are the same point, so the size delta is the element's full size and the position
// is an offset from that point of the parent.
RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  SceneObject* object = SceneObject::Create(name, parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// With the anchors on opposite corners and no size delta, the element takes its parent's whole
// rectangle.
RectTransform* Stretched(const char* name, Transform* parent) {
  SceneObject* object = SceneObject::Create(name, parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  return rt;
}

Image* AddImage(RectTransform& rt, std::shared_ptr<Sprite> sprite) {
  auto* image = rt.gameObject().AddComponent<Image>();
  image->sprite = std::move(sprite);
  return image;
}

// The title style leaves the text's colour alone, so it is set here. Callers that want plain
// lettering switch the outline and shadow off afterwards.
Text* AddText(Transform* parent, const std::string& content, Vector2 anchor, Vector2 position, Vector2 size,
              int fontSize, Color color = Color::white()) {
  RectTransform* rt = Element("Text", parent, anchor, position, size);
  auto* text = rt->gameObject().AddComponent<Text>(content);
  art::StyleTitleText(*text, fontSize, INK);
  text->bestFit = true;
  text->color = color;
  return text;
}

// The size serves as both the picture's pixels and the element's size. The pixel count is cut to a
// whole number: the close cross asks for 130 * 0.55 = 71.5 and gets a 71-pixel picture.
Image* AddIcon(Transform* parent, art::IconKind kind, Vector2 position, float size) {
  RectTransform* rt = Element("Icon", parent, {0.5f, 0.5f}, position, {size, size});
  Image* image = AddImage(*rt, art::MakeSprite(art::Icon(kind, static_cast<int>(size)), 100.0f));
  image->raycastTarget = false;
  return image;
}

// A tall picture of a vertical gradient with soft diagonal stripes, the backdrop of a full-screen ad.
std::shared_ptr<Sprite> Backdrop(Color top, Color bottom) {
  constexpr int WIDTH = 108;
  constexpr int HEIGHT = 192;
  auto texture = std::make_shared<Texture2D>(WIDTH, HEIGHT);
  Painter painter(*texture);
  const Shape all = Shape::RoundedRect({-2, -2}, {WIDTH + 2.0f, HEIGHT + 2.0f}, 0.0f);
  painter.FillGradient(all, {0, 0}, bottom, {0, HEIGHT}, top);
  // Each stripe leans 110 pixels to the right, so the first ones start left of the picture: i = -4
  // runs from x = -112 to x = -2 and fills the corner the slant would leave bare.
  for (int i = -4; i < 8; ++i) {
    const float x = static_cast<float>(i) * 28.0f;
    painter.Fill(Shape::Capsule({x, 0}, {x + 110.0f, static_cast<float>(HEIGHT)}, 5.0f), Color(1, 1, 1, 0.06f));
  }
  return art::MakeSprite(texture, 100.0f);
}

// The gold "TEST AD" badge that marks every test ad.
void AddBadge(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  // The lettering scales with the badge: a size of 280 by 96 gives a text box of 224 by 67 and a
  // font size of 48.
  RectTransform* badge = Element("TestAdBadge", parent, anchor, position, size);
  art::AddSliced(
      *badge, art::Pill(static_cast<int>(size.x), static_cast<int>(size.y), GOLD, Color::FromBytes(240, 160, 40), INK))
      ->raycastTarget = false;
  Text* text = AddText(badge, "TEST AD", {0.5f, 0.5f}, {0, 2}, {size.x * 0.8f, size.y * 0.7f},
                       static_cast<int>(size.y * 0.5f), INK);
  text->outlineWidth = 0;
  text->shadowColor = Color::clear();
}

}  // namespace

GAME_COMPONENT_IMPL(TestAdScreen)

TestAdScreen::TestAdScreen(const TestAdScreen& other) : Component(other), network(other.network) {}

// Present calls this too when an ad comes before the first frame, so a second call must do
// nothing. The presenter is registered last, once the canvas and banner exist, and only here: a
// network set later is not told of this screen.
void TestAdScreen::Start() {
  if (canvas_) return;
  SceneObject* canvasObject = SceneObject::Create("TestAdCanvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = AD_CANVAS_SORTING_ORDER;
  canvas_ = canvasObject;
  BuildBanner();
  if (network) network->SetPresenter(this);
}

void TestAdScreen::Update() {
  // The touch that closed the ad stays the ad's: the game gets its pointer back once that touch is over.
  if (liftCover_) {
    // Testing releasedThisFrame as well keeps the cover up through the frame of the release
    // itself, which the game would otherwise receive as its own.
    const PointerState& raw = Engine::Current().rawPointer();
    if (!raw.held && !raw.pressedThisFrame && !raw.releasedThisFrame) {
      Engine::Current().SetPointerCovered(false);
      liftCover_ = false;
    }
  }
  if (!network) return;
  // Present sets the time scale to 0, so the network is fed the real clock. covering() is read
  // after this call, so an ad that comes or goes during it counts in this same frame.
  network->AdvanceTo(Time::realtimeSinceStartup());

  if (SceneObject* banner = banner_.Get()) {
    const std::string shownBy = network->VisibleBannerNetwork();
    banner->SetActive(!shownBy.empty() && !covering());
    if (Text* label = bannerNetwork_.Get(); label && !shownBy.empty()) label->text = "Banner test ad from " + shownBy;
  }
  if (!covering()) return;

  shownSeconds_ += Time::unscaledDeltaTime();
  const TestAdNetworkSettings& settings = network->settings();
  if (impression_.format == AdFormat::Interstitial) {
    const float left = settings.interstitialCloseSeconds - shownSeconds_;
    // Rounding up shows 2.1 seconds left as 3, and 0 appears only when the wait is over.
    if (Text* wait = countdown_.Get()) wait->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left))));
    // The two conditions are exact opposites, so the button and its countdown, which share one
    // place, are not shown together.
    if (SceneObject* close = closeButton_.Get()) close->SetActive(left <= 0.0f);
    if (SceneObject* wait = closeWait_.Get()) wait->SetActive(left > 0.0f);
  } else {
    const float left = settings.rewardedSeconds - shownSeconds_;
    if (Text* count = countdown_.Get())
      count->text = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) + " s" : "0 s";
    if (Text* status = status_.Get())
      status->text = left > 0.0f ? "Reward when the video ends" : "Reward earned! Close to collect it";
    if (Image* bar = progress_.Get())
      bar->fillAmount = std::clamp(shownSeconds_ / settings.rewardedSeconds, 0.0f, 1.0f);
  }

  // The ad's own window takes the pointer; the game's is covered.
  const PointerState& pointer = Engine::Current().rawPointer();
  // The pointer is compared in reference pixels with y growing upwards. The cover's knobs are not
  // raycast targets, so this distance test alone decides a hit.
  const Vector2 closeCentre{static_cast<float>(REFERENCE_WIDTH) - CLOSE_INSET,
                            static_cast<float>(REFERENCE_HEIGHT) - CLOSE_INSET};
  const bool onClose = Vector2::Distance(pointer.position, closeCentre) <= CLOSE_REACH;
  // A press counts only if it begins and ends on the button while the button is shown. A finger
  // put down before an interstitial's button appears does not close the ad, even when lifted
  // afterwards.
  if (pointer.pressedThisFrame) pressOnClose_ = onClose && CloseShown();
  if (pointer.releasedThisFrame) {
    if (pressOnClose_ && onClose && CloseShown()) PressClose();
    pressOnClose_ = false;
  }
}

// No Update will follow to end the wait that Uncover starts, so the pointer cover is lifted here
// at once.
void TestAdScreen::OnDestroy() {
  if (network) network->SetPresenter(nullptr);
  if (covering()) Uncover();
  if (Engine* engine = Engine::CurrentOrNull(); engine && liftCover_) engine->SetPointerCovered(false);
}

// An ad still up is withdrawn first, which restores the time scale; otherwise the 0 set for the
// old ad would be saved as the game's own. The impression is stored before BuildCover, which reads
// its format and network name.
void TestAdScreen::Present(const TestAdImpression& impression) {
  if (!canvas_) Start();
  if (covering()) Withdraw(impression_.id);
  impression_ = impression;
  shownSeconds_ = 0.0f;
  pressOnClose_ = false;
  BuildCover();
  savedTimeScale_ = Time::timeScale();
  Time::SetTimeScale(0.0f);
  audio::SetMuted(true);
  Engine& engine = Engine::Current();
  // The touch that closed the previous ad may still be down; left set, this flag would make Update
  // uncover the pointer beneath the new ad.
  liftCover_ = false;
  engine.SetPointerCovered(true);
  engine.SetPaused(true);
}

// A stale id is ignored, so a late call cannot take down a newer ad. There is no closing touch to
// wait for, so the pointer returns at once, and CloseAd is not called.
void TestAdScreen::Withdraw(std::uint64_t impressionId) {
  if (!covering() || impression_.id != impressionId) return;
  Uncover();
  liftCover_ = false;
  if (Engine* engine = Engine::CurrentOrNull()) engine->SetPointerCovered(false);
}

// The id and the result are taken before Uncover, which clears the impression. The network is told
// last, so if it presents another ad from CloseAd, Present finds the screen uncovered and the
// clock restored. An interstitial reports watchedToEnd as false.
void TestAdScreen::PressClose() {
  if (!covering()) return;
  const std::uint64_t id = impression_.id;
  const bool watchedToEnd =
      impression_.format == AdFormat::Rewarded && network && shownSeconds_ >= network->settings().rewardedSeconds;
  Uncover();
  if (network) network->CloseAd(id, watchedToEnd);
}

// Uses the same limit that shows the button in Update, so an interstitial's button works just when
// it can be seen. Other formats can be closed from the start.
bool TestAdScreen::CloseShown() const {
  if (impression_.format != AdFormat::Interstitial) return true;
  return network && shownSeconds_ >= network->settings().interstitialCloseSeconds;
}

// Leaves the pointer covered and sets liftCover_, for the case of a closing touch; callers without
// one reset the flag and uncover the pointer themselves.
void TestAdScreen::Uncover() {
  impression_ = {};
  if (SceneObject* cover = cover_.Get()) Destroy(cover);
  cover_ = nullptr;
  // Someone else may have changed the clock meanwhile (the return-from-background check does): theirs stands.
  if (Time::timeScale() == 0.0f) Time::SetTimeScale(savedTimeScale_);
  audio::SetMuted(false);
  liftCover_ = true;
  if (Engine* engine = Engine::CurrentOrNull()) engine->SetPaused(false);
}

void TestAdScreen::BuildCover() {
  const bool rewarded = impression_.format == AdFormat::Rewarded;
  RectTransform* cover = Stretched(rewarded ? "RewardedTestAd" : "InterstitialTestAd", &canvas_->transform());
  cover_ = &cover->gameObject();
  AddImage(*cover, rewarded ? Backdrop(Color::FromBytes(40, 170, 120), Color::FromBytes(16, 70, 90))
                            : Backdrop(Color::FromBytes(90, 110, 230), Color::FromBytes(40, 30, 110)));
  const float topY = -CLOSE_INSET;
  AddBadge(cover, {0.0f, 1.0f}, {190, topY}, {280, 96});

  // The rewarded card is taller: its countdown and progress bar sit under the text.
  const float lift = rewarded ? 90.0f : -30.0f;
  // The lift moves the icon and texts together: the icon sits 320 above the card's centre on the
  // rewarded card and 200 on the other.
  RectTransform* card = Element("Card", cover, {0.5f, 0.5f}, {0, 40}, {900, rewarded ? 1160.0f : 860.0f});
  art::AddSliced(*card, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                   Color::FromBytes(120, 70, 36)))
      ->raycastTarget = false;
  AddIcon(card, rewarded ? art::IconKind::Video : art::IconKind::Star, {0, 230 + lift}, 280);
  AddText(card, rewarded ? "Rewarded video" : "Interstitial", {0.5f, 0.5f}, {0, 20 + lift}, {800, 130}, 96);
  AddText(card, "from " + impression_.networkName, {0.5f, 0.5f}, {0, -95 + lift}, {780, 80}, 54, GOLD);
  Text* note = AddText(card, "A test ad drawn by the game. No real ad is shown and nothing is paid.", {0.5f, 0.5f},
                       {0, -230 + lift}, {760, 130}, 40, INK);
  note->outlineWidth = 0;
  note->shadowColor = Color::clear();

  if (rewarded) {
    // Anchored to the card's bottom edge, so these heights count upwards from there, apart from
    // the centred texts above.
    countdown_ = AddText(card, "", {0.5f, 0.0f}, {0, 300}, {400, 110}, 84);
    status_ = AddText(card, "", {0.5f, 0.0f}, {0, 205}, {780, 70}, 42);
    RectTransform* track = Element("Progress", card, {0.5f, 0.0f}, {0, 110}, {760, 56});
    art::AddSliced(*track, art::Pill(760, 56, Color::FromBytes(90, 70, 60), Color::FromBytes(60, 46, 40), INK))
        ->raycastTarget = false;
    RectTransform* fill = Stretched("Fill", track);
    // Only the sprite is taken, not the borders: the picture is painted at the track's own 760 by
    // 56, and a filled image is cut off at fillAmount rather than sliced.
    Image* bar =
        AddImage(*fill, art::Pill(760, 56, Color::FromBytes(120, 230, 110), Color::FromBytes(40, 170, 70), INK).sprite);
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.0f;
    bar->raycastTarget = false;
    progress_ = bar;
  } else {
    RectTransform* wait = Element("CloseWait", cover, {1.0f, 1.0f}, {-CLOSE_INSET, topY}, {CLOSE_SIZE, CLOSE_SIZE});
    AddImage(*wait, art::MakeSprite(art::Knob(static_cast<int>(CLOSE_SIZE), Color::FromBytes(90, 96, 120)), 100.0f))
        ->raycastTarget = false;
    countdown_ = AddText(wait, "", {0.5f, 0.5f}, {0, 2}, {90, 90}, 64);
    closeWait_ = &wait->gameObject();
  }
  RectTransform* close = Element("CloseButton", cover, {1.0f, 1.0f}, {-CLOSE_INSET, topY}, {CLOSE_SIZE, CLOSE_SIZE});
  AddImage(*close, art::MakeSprite(art::Knob(static_cast<int>(CLOSE_SIZE), Color::FromBytes(236, 72, 72)), 100.0f))
      ->raycastTarget = false;
  AddIcon(close, art::IconKind::Close, {0, 0}, CLOSE_SIZE * 0.55f);
  closeButton_ = &close->gameObject();
  close->gameObject().SetActive(rewarded);
}

// Built once and then only switched on and off by Update; raising the centre by half the height
// rests the strip on the screen's bottom edge.
void TestAdScreen::BuildBanner() {
  RectTransform* strip = Element("TestAdBanner", &canvas_->transform(), {0.5f, 0.0f}, {0, BANNER_HEIGHT_PIXELS * 0.5f},
                                 {static_cast<float>(REFERENCE_WIDTH), BANNER_HEIGHT_PIXELS});
  art::AddSliced(*strip, art::Panel(200, 150, 18, Color::FromBytes(58, 66, 96), Color::FromBytes(30, 34, 54),
                                    Color::FromBytes(14, 16, 28)))
      ->raycastTarget = false;
  AddBadge(strip, {0.0f, 0.5f}, {140, 0}, {210, 72});
  bannerNetwork_ = AddText(strip, "Banner test ad", {0.5f, 0.5f}, {110, 0}, {720, 70}, 44);
  banner_ = &strip->gameObject();
  strip->gameObject().SetActive(false);
}

}  // namespace game
