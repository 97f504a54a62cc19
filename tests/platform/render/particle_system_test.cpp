/*
 * Runs a ParticleSystem for counted frames of 1/60 s and checks how many particles live, how large
 * they are and where they move. Particles come from timed bursts and a steady rate after Play, or
 * straight from Emit. Lifetimes are chosen either to end within the test or to outlast it, so the
 * expected counts can be worked out by hand.
 */
#include "platform/render/particle_system.h"

#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    system = SceneObject::Create("Effect")->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    // A fixed seed keeps the random sizes the same from run to run.
    system->randomSeed = 7;
  }
  testing::EngineFixture fixture;
  ParticleSystem* system = nullptr;
};

TEST_F(Particles, BurstsComeOutOnTimeAndDieAfterTheirLifetime) {
  system->duration = 1.0f;
  system->startLifetime = ParticleSystem::MinMax::Constant(1.0f);
  system->bursts = {{0.0f, 30}, {0.5f, 10}};
  system->Play();
  // The burst at time 0 comes out inside Play, before a frame has run.
  EXPECT_EQ(system->particleCount(), 30);
  EXPECT_TRUE(system->isPlaying());
  // 28 frames are 0.47 s, just short of the second burst; four more make 0.53 s, just past it.
  fixture.Frames(28);
  EXPECT_EQ(system->particleCount(), 30);
  fixture.Frames(4);
  EXPECT_EQ(system->particleCount(), 40);
  // The first burst dies at 1 s; the second lives on to 1.5 s.
  fixture.Frames(30);
  EXPECT_EQ(system->particleCount(), 10);
  // Emission ends with the one-second duration, but the system counts as playing while particles
  // are left.
  EXPECT_FALSE(system->isEmitting());
  EXPECT_TRUE(system->isPlaying());
  fixture.Frames(30);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->isPlaying());
  // Play again starts a new cycle with its bursts.
  system->Play();
  EXPECT_EQ(system->particleCount(), 30);
}

TEST_F(Particles, LoopingRateEmitsSteadilyUntilStopped) {
  system->looping = true;
  system->duration = 0.5f;
  system->rateOverTime = 50.0f;
  // Ten seconds outlast the test, so no particle dies and the count equals the number emitted.
  system->startLifetime = ParticleSystem::MinMax::Constant(10.0f);
  system->bursts = {{0.0f, 5}};
  system->Play();
  fixture.Frames(110);
  // 110/60 s of 50 a second, plus the burst at the start of each of the four cycles begun.
  EXPECT_NEAR(system->particleCount(), 110.0f / 60.0f * 50.0f + 4 * 5, 1.5f);
  system->Stop();
  const int alive = system->particleCount();
  fixture.Frames(30);
  EXPECT_EQ(system->particleCount(), alive);
  // After Stop the system is not playing even though its particles live on, unlike one that ran
  // out by itself.
  EXPECT_FALSE(system->isPlaying());
  system->Clear();
  EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(Particles, StartSizeIsConstantOrSpreadBetweenItsBounds) {
  system->startSize = ParticleSystem::MinMax::Constant(0.25f);
  // Emit works without Play.
  system->Emit(20);
  for (const auto& p : system->particles()) EXPECT_EQ(p.size, 0.25f);
  system->Clear();
  system->startSize = ParticleSystem::MinMax::Between(0.1f, 0.4f);
  system->Emit(200);
  float smallest = 1.0f, largest = 0.0f;
  for (const auto& p : system->particles()) {
    smallest = std::min(smallest, p.size);
    largest = std::max(largest, p.size);
  }
  EXPECT_GE(smallest, 0.1f);
  EXPECT_LE(largest, 0.4f);
  // The inner limits show that the sizes really spread: 200 even draws would all miss the lowest
  // tenth of the range about once in a billion runs.
  EXPECT_LT(smallest, 0.13f);
  EXPECT_GT(largest, 0.37f);
}

TEST_F(Particles, GravityAndSpeedMoveParticlesFromTheEmitter) {
  system->transform().SetPosition({2, 3, 0});
  system->startSpeed = ParticleSystem::MinMax::Constant(0.0f);
  system->startLifetime = ParticleSystem::MinMax::Constant(5.0f);
  system->gravityModifier = 1.0f;
  system->Emit(1);
  EXPECT_EQ(system->particles()[0].position, Vector3(2, 3, 0));
  // Sixty frames are one second. Changing the speed once a frame shifts the fall by about 9.81 /
  // 120 = 0.08, inside the 0.1 allowed below.
  fixture.Frames(60);
  const auto& p = system->particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  // Half g t² for one second, within the error of sixty explicit steps.
  EXPECT_NEAR(p.position.y, 3.0f - 4.905f, 0.1f);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace game
