/*
 * Tests the human from its data up: first the values read from humans.json, then the rig built
 * from them, its poses, its fall as a ragdoll and its muzzle effect. BuildHumanRig gives an
 * inactive template, and the moving tests run on a copy made by Human, because the pointers in
 * HumanRig lead into the template and not into the copy. A PhysicsFixture stands in each test that
 * builds a rig, and time passes only when its Steps or Frames is called. GoLimp repeats on the
 * copy what a death does, so that falls can be tested without the game around them.
 */
#include "characters/human_rig.h"

#include "platform/art/figure_kit.h"
#include "platform/base/data_folder.h"
#include "platform/base/random.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using art::FigurePart;
using testing::PhysicsFixture;

// A failed load is recorded but does not end the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller then goes on with whatever values holds.
HumanTemplateValues LoadValues() {
  HumanTemplateValues values;
  std::string error;
  EXPECT_TRUE(HumanTemplateValues::Load(values, error)) << error;
  return values;
}

// Path of a ragdoll part below the human's root, built on first use and kept. The returned pointer
// stays good after later calls because std::map does not move its elements when others are added.
const char* PartPath(FigurePart part) {
  static std::map<FigurePart, std::string> paths;
  std::string& path = paths[part];
  if (path.empty()) path = std::string("AnimAndRagdollRender/") + art::JointedFigurePath(part);
  return path.c_str();
}

/// One human made from its template, with handles into the copy.
struct Human {
  SceneObject* root = nullptr;
  std::vector<Rigidbody2D*> parts;  // FigurePart order
  std::vector<HingeJoint2D*> joints;

  // Copies the template and looks the parts up by path in the copy. The loop follows the enum, so
  // parts[i] is the body of FigurePart i.
  explicit Human(const HumanRig& rig, Vector2 at) {
    root = Instantiate(*rig.root);
    root->transform().SetPosition(at);
    for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
      SceneObject& part = root->transform().Find(PartPath(static_cast<FigurePart>(i)))->gameObject();
      parts.push_back(part.GetComponent<Rigidbody2D>());
      // The torso has no joint and is skipped here, so an index into joints does not match a
      // FigurePart the way an index into parts does.
      if (auto* joint = part.GetComponent<HingeJoint2D>()) joints.push_back(joint);
    }
  }

  /// What the death does to the bodies: the standing body turns static and
  /// loses its collider, the ragdoll shows and every part goes limp with a
  /// small random kick.
  void GoLimp(std::uint64_t seed) {
    // A fixed seed gives the same kicks on each run, so a landing that fails can be repeated.
    RandomSource random(seed);
    // The animator poses the ragdoll visual too, so left on it would keep writing its pose over
    // limbs that physics should move.
    root->GetComponent<Animator>()->SetEnabled(false);
    root->transform().Find("NormalRender")->gameObject().SetActive(false);
    root->transform().Find("AnimAndRagdollRender")->gameObject().SetActive(true);
    root->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    // The parts lie where the standing body is; with its collider off they cannot bump into it as
    // they fall.
    root->GetComponent<Collider2D>()->SetEnabled(false);
    for (Rigidbody2D* body : parts) {
      // The type changes before the push further down, because a static body takes no impulse.
      body->SetBodyType(RigidbodyType2D::Dynamic);
      body->gameObject().GetComponent<Collider2D>()->SetEnabled(true);
      if (auto* joint = body->gameObject().GetComponent<HingeJoint2D>()) joint->SetEnabled(true);
      // An impulse changes speed by its size divided by the mass: 0.4 on a part of mass 0.45 adds
      // about 0.89 units/s on that axis. The braces also fix the order of the two draws, x before
      // y, which plain function arguments would not.
      body->AddForce({random.Range(-0.4f, 0.4f), random.Range(-0.4f, 0.4f)}, ForceMode2D::Impulse);
    }
  }

  // Looks at linear speed alone, so a part spinning on the spot counts as still. With no parts the
  // result is 0.
  float FastestPart() const {
    float fastest = 0.0f;
    for (const Rigidbody2D* body : parts) fastest = std::max(fastest, body->velocity().Magnitude());
    return fastest;
  }
};

// ---- values ----

TEST(HumanTemplateValues, TheAuthoredFileLoadsWithEveryPartAndCelebration) {
  const HumanTemplateValues values = LoadValues();
  EXPECT_GT(values.playerForceCanSuffer, 0.0f);
  EXPECT_GT(values.enemyForceCanSuffer, 0.0f);
  for (const RagdollPartValues& part : values.ragdollParts) EXPECT_GT(part.mass, 0.0f);
  // Must stop the test when it fails, since the next line reads winAnims[1].
  ASSERT_GE(values.winAnims.size(), 3u);
  EXPECT_EQ(values.winAnims[1].name, "Fist Pump");
}

// One edit that spoils the authored file, and the word the error has to contain because of it.
struct FaultCase {
  const char* name;
  const char* from;  // text replaced in the authored file
  const char* to;
  const char* expected;  // in the error line
  // gtest finds this by name and prints the case by its label instead of dumping its bytes.
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

class HumanValuesFault : public ::testing::TestWithParam<FaultCase> {};

// Changes the first match of the text in an otherwise good file, so the edit is the one reason
// Parse has to refuse it.
TEST_P(HumanValuesFault, IsRefusedNamingTheRecordAndField) {
  std::string text;
  ASSERT_TRUE(DataFolder::ReadText("humans.json", text));
  const FaultCase& c = GetParam();
  const auto at = text.find(c.from);
  // If the authored file is reworded and the text is gone, the case stops here instead of parsing
  // an unspoiled file.
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, std::string(c.from).size(), c.to);
  HumanTemplateValues values;
  // A marker that differs from the authored 1.3. Had Parse written into values before finding the
  // fault, the last check would see the marker replaced.
  values.dodgeRangeRadius = 42.0f;
  std::string error;
  EXPECT_FALSE(HumanTemplateValues::Parse(text, "humans.json", values, error));
  EXPECT_NE(error.find("humans.json"), std::string::npos) << error;
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  EXPECT_EQ(values.dodgeRangeRadius, 42.0f) << "a refused file must leave the values untouched";
}

// LimitsMissZero swaps -130 to 0, which has zero at its edge, for 10 to 40, which leaves it out.
// In UnknownField the added dodgeRadius is not contained in dodgeRangeRadius, so finding it in the
// error proves the stray key was named. Victory clashes because it is one of the animator's fixed
// states, while WinStateTwice renames Dance to Cheer so that two celebrations share a name.
INSTANTIATE_TEST_SUITE_P(
    HumanTemplateValues, HumanValuesFault,
    ::testing::Values(FaultCase{"ZeroForce", "\"forceCanSuffer\": 9.0", "\"forceCanSuffer\": 0", "forceCanSuffer"},
                      FaultCase{"MissingPart", "\"head\": {\"mass\": 0.45, \"minAngle\": -40, \"maxAngle\": 35},", "",
                                "head"},
                      FaultCase{"LimitsMissZero", "\"minAngle\": -130, \"maxAngle\": 0}",
                                "\"minAngle\": 10, \"maxAngle\": 40}", "maxAngle"},
                      FaultCase{"NegativeMass", "\"mass\": 1.2", "\"mass\": -1", "mass"},
                      FaultCase{"UnknownField", "\"dodgeRangeRadius\": 1.3,",
                                "\"dodgeRangeRadius\": 1.3, \"dodgeRadius\": 2,", "dodgeRadius"},
                      FaultCase{"UnknownPose", "\"pose\": \"disco\"", "\"pose\": \"moonwalk\"", "pose"},
                      FaultCase{"WinStateClash", "\"name\": \"Cheer\"", "\"name\": \"Victory\"", "Victory"},
                      FaultCase{"WinStateTwice", "\"name\": \"Dance\"", "\"name\": \"Cheer\"", "twice"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---- the rig as built ----

struct RigCase {
  const char* name;
  HumanLook look;
  friend void PrintTo(const RigCase& c, std::ostream* out) { *out << c.name; }
};

// gtest makes a new object for each test, so the physics and the values are ready before the body
// builds a rig and are not carried over to the next case.
class HumanRigBuild : public ::testing::TestWithParam<RigCase> {
 protected:
  PhysicsFixture physics;
  HumanTemplateValues values = LoadValues();
};

TEST_P(HumanRigBuild, EveryBodyStartsAsTheStandingHumanNeedsIt) {
  const HumanRig rig = BuildHumanRig("Human", GetParam().look, 1, values, 3);
  ASSERT_NE(rig.root, nullptr);
  EXPECT_EQ(rig.root->tag(), "Human");
  // The template itself stays out of the scene; copies of it are what stand in a level.
  EXPECT_FALSE(rig.root->activeInHierarchy());
  EXPECT_EQ(rig.mainBody->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_TRUE(rig.mainCollider->enabled());
  EXPECT_EQ(rig.mainCollider->attachedRigidbody(), rig.mainBody);
  // The visuals are asked for activeSelf because under an inactive root activeInHierarchy would be
  // false for both and could not tell them apart.
  EXPECT_TRUE(rig.normalRenderObject->activeSelf());
  EXPECT_FALSE(rig.animAndRagdollRenderObject->activeSelf());

  // Ten joints, each on its own body, none on the torso; every part static and not colliding.
  ASSERT_EQ(rig.joints.size(), 10u);
  // Starting the list with the torso lets one count catch both a joint placed on the torso and two
  // joints that share a body.
  std::vector<const Rigidbody2D*> seen{rig.torsoBody};
  for (const HingeJoint2D* joint : rig.joints) {
    SCOPED_TRACE(joint->gameObject().name());
    const Rigidbody2D* own = joint->attachedRigidbody();
    ASSERT_NE(own, nullptr);
    // A body found further up the hierarchy would also count as attached, so the joint and its
    // body are checked to sit on the same object.
    EXPECT_EQ(&own->gameObject(), &joint->gameObject());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), own), 0);
    seen.push_back(own);
    EXPECT_NE(joint->connectedBody(), nullptr);
    EXPECT_FALSE(joint->enabled());
    EXPECT_TRUE(joint->useLimits());
    EXPECT_EQ(own->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(joint->gameObject().GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(joint->gameObject().layer(), HUMAN_RAGDOLL_LAYER);
  }
  EXPECT_EQ(rig.torsoBody->bodyType(), RigidbodyType2D::Static);
  EXPECT_FALSE(rig.torsoBody->gameObject().GetComponent<Collider2D>()->enabled());
  // The parts share one layer that ignores itself, so limbs that overlap around their joints do
  // not push each other apart.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(HUMAN_RAGDOLL_LAYER, HUMAN_RAGDOLL_LAYER));

  // The gun in the standing figure's hand, its bodies static and its collider off.
  EXPECT_EQ(rig.gunTransform->parent(), rig.gunParentTransform);
  EXPECT_EQ(rig.gunRigidBody->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(rig.gunRigidBodyFake->bodyType(), RigidbodyType2D::Static);
  EXPECT_NE(rig.gunRigidBody, rig.gunRigidBodyFake);
  EXPECT_FALSE(rig.gunCollider->enabled());
  EXPECT_EQ(rig.gunCollider->attachedRigidbody(), rig.gunRigidBody);
  ASSERT_NE(rig.fxBlood, nullptr);
  ASSERT_NE(rig.fxGunfire, nullptr);
  // With playOnAwake set, an effect would go off as soon as a copy became active instead of
  // waiting for Play.
  EXPECT_FALSE(rig.fxBlood->playOnAwake);
  EXPECT_FALSE(rig.fxGunfire->playOnAwake);

  // Both looks need these states, while the celebrations from the values belong to the enemy alone
  // and are checked below.
  for (const char* state : {"idle", "happy_idle", "dancing_win", "Dodge Ducking", "Victory"}) {
    EXPECT_TRUE(rig.animator->HasState(state)) << state;
  }
  if (GetParam().look == HumanLook::Enemy) {
    ASSERT_NE(rig.dodgeRange, nullptr);
    EXPECT_TRUE(rig.dodgeRange->isTrigger());
    EXPECT_FLOAT_EQ(rig.dodgeRange->radius(), values.dodgeRangeRadius);
    ASSERT_EQ(rig.winAnimNames.size(), values.winAnims.size());
    for (const std::string& win : rig.winAnimNames) EXPECT_TRUE(rig.animator->HasState(win)) << win;
  } else {
    EXPECT_EQ(rig.dodgeRange, nullptr);
    EXPECT_TRUE(rig.winAnimNames.empty());
  }
}

// The box is 1 high and centred at -0.5, so its top is at 0. The human starts 0.05 above it and
// has to settle within 0.02 of it, without drifting sideways or tipping.
TEST_P(HumanRigBuild, StandsOnTheGroundAndStaysUpright) {
  const HumanRig rig = BuildHumanRig("Human", GetParam().look, 0, values, 3);
  testing::MakeStaticBox({0, -0.5f}, {6, 1});
  Human human(rig, {0, 0.05f});
  physics.Steps(100);
  EXPECT_NEAR(human.root->transform().position().y, 0.0f, 0.02f);
  EXPECT_NEAR(human.root->transform().position().x, 0.0f, 0.01f);
  EXPECT_NEAR(human.root->GetComponent<Rigidbody2D>()->rotation(), 0.0f, 0.01f);
  // The static ragdoll bodies follow the pose without pushing anything.
  EXPECT_LT(human.FastestPart(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(HumanRig, HumanRigBuild,
                         ::testing::Values(RigCase{"Player", HumanLook::Player}, RigCase{"Enemy", HumanLook::Enemy}),
                         [](const ::testing::TestParamInfo<RigCase>& info) { return std::string(info.param.name); });

// ---- poses ----

TEST(HumanRigPoses, EveryStateIsItsOwnPoseOnBothVisuals) {
  PhysicsFixture physics;
  const HumanTemplateValues values = LoadValues();
  const HumanRig rig = BuildHumanRig("Enemy", HumanLook::Enemy, 2, values, 5);
  Human human(rig, {0, 0});
  auto* animator = human.root->GetComponent<Animator>();
  std::vector<std::string> states = {"idle", "happy_idle", "dancing_win", "Dodge Ducking", "Victory"};
  states.insert(states.end(), rig.winAnimNames.begin(), rig.winAnimNames.end());
  // Gives two numbers per part: its angle in degrees and its height times 100. The scale lets a
  // shift of 0.2 units weigh as much as a turn of 20 degrees, so a pose that differs by a lowered
  // body still counts as different.
  auto angles = [&](const char* visual) {
    std::vector<float> out;
    for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
      const Transform* part =
          human.root->transform().Find(std::string(visual) + "/" + art::JointedFigurePath(static_cast<FigurePart>(i)));
      out.push_back(part->localEulerAngles().z);
      out.push_back(part->localPosition().y * 100.0f);
    }
    return out;
  };
  std::vector<std::vector<float>> poses;
  for (const std::string& state : states) {
    SCOPED_TRACE(state);
    animator->SetTrigger(state);
    // Sixteen frames reach the new state without running past the ones that play once; the next
    // test gives those 90 frames to end.
    physics.Frames(16);
    EXPECT_EQ(animator->currentState(), state);
    const std::vector<float> normal = angles("NormalRender");
    const std::vector<float> animated = angles("AnimAndRagdollRender");
    for (std::size_t i = 0; i < normal.size(); ++i) {
      // Angles wrap, so 359.995 and 0.003 are almost the same. Their plain difference is 359.992,
      // which the remainder folds to -0.008, within the tolerance.
      EXPECT_NEAR(std::remainder(normal[i] - animated[i], 360.0f), 0.0f, 0.01f);
    }
    // One list per state is enough, as the loop above has compared the two visuals.
    poses.push_back(normal);
  }
  // Takes each pair of states once and keeps the largest difference found. One part more than 20
  // apart is enough to tell two poses from each other.
  for (std::size_t a = 0; a < poses.size(); ++a) {
    for (std::size_t b = a + 1; b < poses.size(); ++b) {
      float largest = 0.0f;
      for (std::size_t i = 0; i < poses[a].size(); ++i) {
        largest = std::max(largest, std::abs(std::remainder(poses[a][i] - poses[b][i], 360.0f)));
      }
      EXPECT_GT(largest, 20.0f) << states[a] << " and " << states[b] << " look alike";
    }
  }
}

TEST(HumanRigPoses, OncePlayedStatesReturnToIdle) {
  PhysicsFixture physics;
  const HumanRig rig = BuildHumanRig("Enemy", HumanLook::Enemy, 0, LoadValues(), 5);
  Human human(rig, {0, 0});
  auto* animator = human.root->GetComponent<Animator>();
  for (const char* state : {"happy_idle", "Dodge Ducking"}) {
    SCOPED_TRACE(state);
    // No trigger is set for the way back, so the state has to return to idle by itself when it
    // ends.
    animator->Play(state);
    physics.Frames(90);
    EXPECT_EQ(animator->currentState(), "idle");
  }
}

// ---- the ragdoll ----

std::shared_ptr<Sprite> SolidPicture(int width, int height) {
  // Full alpha everywhere makes the picture solid until something is cut from it. The ground test
  // asks for 1200 x 400 pixels to get 12 x 4 units, or 100 pixels to the unit.
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = texture->Pixel(x, y);
      p[0] = 120, p[1] = 80, p[2] = 40, p[3] = 255;
    }
  }
  return Sprite::FromTexture(texture);
}

// Where and on what the body falls. The height is the same in all cases, and the seed goes to both
// the rig and the kicks.
struct LandingCase {
  const char* name;
  bool carvedGround;
  float x;
  std::uint64_t seed;
  /// Enemies face the player: mirrored by a negative X scale.
  bool faceLeft = false;
  friend void PrintTo(const LandingCase& c, std::ostream* out) { *out << c.name; }
};

class RagdollLanding : public ::testing::TestWithParam<LandingCase> {};

// Drops a copy from 3 units, lets it go limp after one step and follows it until it should lie
// still. The speed is watched along the way, while rest, place and joints are checked at the end.
TEST_P(RagdollLanding, FallsAndComesToRestOnTheSurfaceWithinItsLimits) {
  const LandingCase& c = GetParam();
  PhysicsFixture physics;
  const HumanTemplateValues values = LoadValues();
  if (c.carvedGround) {
    // Ground 12 x 4 units, top at 0, with a crater carved where the body lands.
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().SetPosition({0, -2.0f});
    auto* sprite = ground->AddComponent<DestructibleSprite>(SolidPicture(1200, 400));
    ground->AddComponent<DestructibleCollider>();
    // Without this first hole the crater cases would pass on flat ground and prove nothing, so the
    // test stops if the cut changes nothing.
    ASSERT_TRUE(sprite->Stamp(PaintMode::Cut, {0.0f, 0.0f}, {2.6f, 1.8f}, 0.0f, DestructibleShapes::SoftCircle()));
    sprite->Stamp(PaintMode::Cut, {1.6f, 0.1f}, {1.4f, 1.0f}, 0.0f, DestructibleShapes::SoftCircle());
  } else {
    // A platform 0.5 units above a floor.
    testing::MakeStaticBox({0, -0.2f}, {2.0f, 0.4f}, "box");
    testing::MakeStaticBox({0, -1.4f}, {40.0f, 1.0f}, "floor");
  }
  const HumanRig rig = BuildHumanRig("Enemy", HumanLook::Enemy, 1, values, c.seed);
  Human human(rig, {c.x, 3.0f});
  // Set before the first step, so the parts are already mirrored when they go limp.
  if (c.faceLeft) human.root->transform().SetLocalScale({-1, 1, 1});
  physics.Steps(1);
  human.GoLimp(c.seed);

  float fastest = 0.0f;
  for (int step = 0; step < 300; ++step) {
    physics.Steps(1);
    // Keeps the peak over the whole fall. A joint that bursts on impact and calms down again would
    // not show in the speed at the end.
    fastest = std::max(fastest, human.FastestPart());
  }
  // A fall of 3 units ends near 7.7 units/s; a part far faster means the solver blew up.
  EXPECT_LT(fastest, 12.0f);
  // Resting: after four seconds nothing still moves more than a crawl.
  EXPECT_LT(human.FastestPart(), 0.15f);

  // Every part above the surface under it (none sunk in or fallen through), and the body lying on it.
  const int solid = DEFAULT_RAYCAST_LAYERS & ~(1 << HUMAN_RAGDOLL_LAYER);
  // Starts far above any real gap, so the first part measured replaces it.
  float lowestGap = 1e9f;
  for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
    const Rigidbody2D* part = human.parts[static_cast<std::size_t>(i)];
    SCOPED_TRACE(part->gameObject().name());
    const Vector2 centre = part->worldCenterOfMass();
    // The ray runs from y = 20 down to -20, from above the fallen body to below the floor. The
    // ragdoll layer is masked out, otherwise it would stop at the body's own limbs instead of the
    // ground.
    const RaycastHit2D below = Physics2D::Raycast({centre.x, 20.0f}, {0, -1}, 40.0f, solid);
    ASSERT_TRUE(below);
    // A part that fell through has the surface above its centre: at -0.5 under ground at 0 it
    // fails, as it is not above -0.02.
    EXPECT_GT(centre.y, below.point.y - 0.02f) << "inside what it landed on";
    // Only the lowest part has to be near the ground, because limbs can hang over a rim or an edge
    // while the body rests.
    lowestGap = std::min(lowestGap, centre.y - below.point.y);
  }
  EXPECT_LT(lowestGap, 0.15f) << "not lying on the surface";
  for (const HingeJoint2D* joint : human.joints) {
    SCOPED_TRACE(joint->gameObject().name());
    EXPECT_TRUE(joint->isConnected());
    // The solver lets a loaded joint give a little, so 3 degrees are allowed past each end: limits
    // of -40 and 35 accept -43 to 38.
    EXPECT_GE(joint->jointAngle(), joint->limits().min - 3.0f);
    EXPECT_LE(joint->jointAngle(), joint->limits().max + 3.0f);
    // Parts stay joined: the anchors of both bodies meet.
    const Vector2 own = Vector2(joint->transform().TransformPoint(joint->anchor()));
    const Vector2 other = Vector2(joint->connectedBody()->transform().TransformPoint(joint->connectedAnchor()));
    EXPECT_LT((own - other).Magnitude(), 0.03f);
  }
}

// OnFlatGround uses the carved ground too, but at x = -4, to the left of both cuts. The box is 2
// wide, so its edge is at 1 and a body dropped at 0.9 lies partly over the drop to the floor. The
// mirrored cases repeat a crater and a box with X scaled by -1.
INSTANTIATE_TEST_SUITE_P(
    HumanRig, RagdollLanding,
    ::testing::Values(LandingCase{"IntoACrater", true, 0.0f, 1}, LandingCase{"OnACraterRim", true, 1.0f, 2},
                      LandingCase{"OnFlatGround", true, -4.0f, 3}, LandingCase{"OnABox", false, 0.0f, 4},
                      LandingCase{"OverABoxEdge", false, 0.9f, 5},
                      LandingCase{"MirroredIntoACrater", true, 0.3f, 6, true},
                      LandingCase{"MirroredOnABox", false, -0.2f, 7, true}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

// ---- effects ----

TEST(ParticleChain, OnePlayOfTheLeaderFiresTheWholeEffectEachTime) {
  PhysicsFixture physics;
  const HumanRig rig = BuildHumanRig("Player", HumanLook::Player, 0, LoadValues(), 5);
  Human human(rig, {0, 0});
  // Looked up in the copy, since rig.fxGunfire belongs to the template, which is inactive.
  auto* flash = human.root->transform()
                    .Find("NormalRender/Body/Torso/ArmFront/Forearm/Gun/FxGunfire")
                    ->gameObject()
                    .GetComponent<ParticleSystem>();
  ASSERT_NE(flash, nullptr);
  const Transform& muzzle = flash->transform();
  ASSERT_EQ(muzzle.childCount(), 2);
  // Counts the child effects now playing; isPlaying adds 0 or 1.
  auto followers = [&] {
    int playing = 0;
    for (int i = 0; i < muzzle.childCount(); ++i)
      playing += muzzle.GetChild(i)->gameObject().GetComponent<ParticleSystem>()->isPlaying();
    return playing;
  };
  physics.Frames(2);
  EXPECT_EQ(followers(), 0);
  // The second shot shows that the followers start again after they have run out, and not just on
  // their first play.
  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot);
    flash->Stop();
    flash->Play();
    physics.Frames(1);
    EXPECT_EQ(followers(), 2);
    EXPECT_GT(flash->particleCount(), 0);
    // Long enough for both followers to finish, so neither may loop.
    physics.Frames(90);
    EXPECT_EQ(followers(), 0);
  }
}

}  // namespace
}  // namespace game
