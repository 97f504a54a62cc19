#include "characters/rag_doll_component.h"

#include "platform/base/random.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <algorithm>

namespace game {

GAME_COMPONENT_IMPL(RagDollComponent)

namespace {

constexpr float LIMB_NUDGE = 0.4f;

void SetDynamic(Rigidbody2D& body, bool dynamic) {
  body.SetBodyType(dynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
}

}  // namespace

void RagDollComponent::Init() {
  partAmount = static_cast<int>(joint2DList.size());
  startPosList.clear();
  startRotList.clear();
  if (mainBodyRb2D) {
    bodyStartPos = mainBodyRb2D->transform().localPosition();
    bodyStartRot = mainBodyRb2D->transform().localEulerAngles();
  }
  // An unset joint still gets a zero entry, so index i means the same limb in all three lists:
  // with the second of three joints unset, the third keeps index 2.
  for (const Ref<HingeJoint2D>& joint : joint2DList) {
    startPosList.push_back(joint ? joint->transform().localPosition() : Vector3::zero());
    startRotList.push_back(joint ? joint->transform().localEulerAngles() : Vector3::zero());
  }
}

void RagDollComponent::EnableRagdollState(bool enable) {
  for (const Ref<HingeJoint2D>& joint : joint2DList) {
    if (!joint) continue;
    Rigidbody2D* body = joint->attachedRigidbody();
    if (body) SetDynamic(*body, enable);
    joint->SetEnabled(enable);
    if (auto* collider = joint->GetComponent<Collider2D>()) collider->SetEnabled(enable);
    // Only a limb that has just been made dynamic gets the random impulse, up to 0.4 either way on
    // each axis.
    if (body && body->bodyType() == RigidbodyType2D::Dynamic) {
      cachedVector2 = {Random::Range(-LIMB_NUDGE, LIMB_NUDGE), Random::Range(-LIMB_NUDGE, LIMB_NUDGE)};
      body->AddForce(cachedVector2, ForceMode2D::Impulse);
    }
  }
  if (!mainBodyRb2D) return;
  SetDynamic(*mainBodyRb2D, enable);
  if (auto* collider = mainBodyRb2D->GetComponent<Collider2D>()) collider->SetEnabled(enable);
}

void RagDollComponent::ResetState() {
  // The ragdoll is put away at rest, as a new figure's is: limbs static, joints and limb colliders off. A figure
  // that fell before would otherwise bring its limbs back into the world all at once when it falls again, in
  // another order than a new one, and Box2D would not repeat the fall.
  EnableRagdollState(false);
  if (mainBodyRb2D) {
    Transform& torso = mainBodyRb2D->transform();
    torso.SetLocalPosition(bodyStartPos);
    torso.SetLocalEulerAngles(bodyStartRot);
    mainBodyRb2D->SetVelocity(Vector2::zero());
    mainBodyRb2D->SetAngularVelocity(0.0f);
  }
  const int count = std::min(partAmount, static_cast<int>(joint2DList.size()));
  for (int i = 0; i < count; ++i) {
    const Ref<HingeJoint2D>& joint = joint2DList[static_cast<std::size_t>(i)];
    if (!joint) continue;
    joint->transform().SetLocalPosition(startPosList[static_cast<std::size_t>(i)]);
    joint->transform().SetLocalEulerAngles(startRotList[static_cast<std::size_t>(i)]);
    // A limb keeps the motion it had when the ragdoll was put away; the next fall must not start with it.
    if (Rigidbody2D* body = joint->attachedRigidbody()) {
      body->SetVelocity(Vector2::zero());
      body->SetAngularVelocity(0.0f);
    }
  }
}

void RagDollComponent::AddForceMainBody(Vector2 force) {
  if (mainBodyRb2D) mainBodyRb2D->AddForce(force, ForceMode2D::Impulse);
}

}  // namespace game
