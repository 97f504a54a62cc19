#include "util/portable_math.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <dlfcn.h>

namespace game {
namespace {

std::uint32_t BitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

// The physics library is the system's shared libbox2d, built against the C library's sinf and cosf. Each program
// of ours defines those names, so the dynamic linker binds the library's calls to our functions: a body turned
// to an angle where the two libraries round differently carries our bits. Were it bound to libm, the rotation
// would be the system library's and play would differ on a platform whose library rounds otherwise.
TEST(Box2DMath, BodyRotationUsesOurSineAndCosine) {
  // Angles where glibc's sinf or cosf is one ulp away from ours.
  const float angles[] = {-0x1.815968p+1f, 0x1.cda07cp+0f, -0x1.23d01p-2f};
  b2World world(b2Vec2(0.0f, -9.81f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  auto* systemSin = libm == nullptr ? nullptr : reinterpret_cast<float (*)(float)>(dlsym(libm, "sinf"));
  auto* systemCos = libm == nullptr ? nullptr : reinterpret_cast<float (*)(float)>(dlsym(libm, "cosf"));
  int differing = 0;
  for (const float angle : angles) {
    SCOPED_TRACE(angle);
    body->SetTransform(b2Vec2(1.0f, 2.0f), angle);
    const b2Rot q = body->GetTransform().q;
    EXPECT_EQ(BitsOf(q.s), BitsOf(math::Sin(angle)));
    EXPECT_EQ(BitsOf(q.c), BitsOf(math::Cos(angle)));
    if (systemSin != nullptr && (systemSin(angle) != q.s || systemCos(angle) != q.c)) ++differing;
    // The inline rotation of the headers, compiled into our own code, binds the same way.
    const b2Rot inlineRotation(angle);
    EXPECT_EQ(BitsOf(inlineRotation.s), BitsOf(math::Sin(angle)));
    EXPECT_EQ(BitsOf(inlineRotation.GetAngle()), BitsOf(math::Atan2(inlineRotation.s, inlineRotation.c)));
  }
  // The angles must tell the two libraries apart, or the check above would prove nothing.
  if (systemSin != nullptr) {
    EXPECT_EQ(differing, 3);
  }
}

}  // namespace
}  // namespace game
