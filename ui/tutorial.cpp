#include "ui/tutorial.h"

#include "core/event_id.h"
#include "core/user_data.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/ui_tweens.h"

#include <algorithm>
#include <cmath>

namespace game {

GAME_COMPONENT_IMPL(Tutorial)

namespace {

constexpr float CANDIDATE_OFFSET_X = 335.0f;
constexpr float CANDIDATE_STEP_Y = 5.0f;
constexpr float MIN_ANGLE = 9.5f;
constexpr float MAX_ANGLE = 13.5f;
// Below this product of lengths the angle between two vectors is taken as 0.
constexpr double MIN_LENGTH_PRODUCT = 1e-15;

// The unsigned angle between A and B in degrees.
float UnsignedAngle(Vector2 a, Vector2 b) {
  const double lengths = std::sqrt((static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y) *
                                   (static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y));
  if (lengths < MIN_LENGTH_PRODUCT) return 0.0f;
  const double cosine = (static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y) / lengths;
  return static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
}

// The walk down from ROOT: calls VISIT(candidate, angle) for each point tested until it answers true.
template <class Visit>
void WalkCandidates(Vector2 root, Visit visit) {
  // Counted in steps rather than summed, so a long walk tests exactly the heights it names.
  for (int step = 0;; ++step) {
    const float y = root.y - CANDIDATE_STEP_Y * static_cast<float>(step);
    if (y <= 0.0f) return;
    const Vector2 candidate{root.x - CANDIDATE_OFFSET_X, y};
    if (visit(candidate, UnsignedAngle(root, candidate))) return;
  }
}

bool Qualifies(float angle) { return angle > MIN_ANGLE && angle < MAX_ANGLE; }

}  // namespace

std::optional<Vector2> FindAimEndPoint(Vector2 aimAnchor) {
  std::optional<Vector2> found;
  WalkCandidates(aimAnchor, [&found](Vector2 candidate, float angle) {
    if (Qualifies(angle)) found = candidate;
    return found.has_value();
  });
  return found;
}

void Tutorial::OnEnable() { subscriptions_.Register(this, EventID::LoadLevel, &Tutorial::HandleEventLoadLevel); }

void Tutorial::OnDisable() { subscriptions_.RemoveAll(); }

void Tutorial::HandleEventLoadLevel(const EventParam&) { ShowTut(); }

void Tutorial::ShowTut() {
  if (UserData::LevelNumber() > 0) return;
  RectTransform* hand = handRect.Get();
  if (!hand) return;
  const Vector2 end = GetAimEndPosOnScreen();
  hand->SetAnchoredPosition({end.x, end.y + HAND_DROP_PIXELS});
  UiTweens::DOAnchorPosY(*hand, end.y, HAND_SLIDE_SECONDS);
}

Vector2 Tutorial::GetAimEndPosOnScreen() {
  const RectTransform* anchor = aimRoot.Get();
  if (!anchor) return cachedEndPos;
  WalkCandidates(anchor->anchoredPosition(), [this](Vector2 candidate, float angle) {
    cachedVector2 = candidate;
    cachedFloat = angle;
    if (Qualifies(angle)) cachedEndPos = candidate;
    return Qualifies(angle);
  });
  return cachedEndPos;
}

}  // namespace game
