#include "core/subscription_list.h"

#include "core/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// Stands for a component: it registers through its list and notes each call.
struct Listener {
  void OnLoad(const EventParam& /*param*/) { calls.push_back("load"); }
  void OnReset(const EventParam& /*param*/) { calls.push_back("reset"); }
  void Enable() {
    subscriptions.Register(this, EventID::LoadLevel, &Listener::OnLoad);
    subscriptions.Register(this, EventID::ResetDataLevel, &Listener::OnReset);
  }

  std::vector<std::string> calls;
  SubscriptionList subscriptions;
};

// A kind that adds its own handler to its base's list.
struct Kind : Listener {
  void OnEnd(const EventParam& /*param*/) { calls.push_back("end"); }
  void Enable() {
    Listener::Enable();
    subscriptions.Register(this, EventID::EndLevel, &Kind::OnEnd);
  }
};

void PostAll() {
  for (EventID id : {EventID::LoadLevel, EventID::ResetDataLevel, EventID::EndLevel})
    EventDispatcher::Instance().PostEvent(id);
}

class SubscriptionListTest : public ::testing::Test {
 protected:
  void SetUp() override { EventDispatcher::Instance().ClearAllListener(); }
  void TearDown() override { EventDispatcher::Instance().ClearAllListener(); }
};

TEST_F(SubscriptionListTest, RemovesEverythingItRegisteredAndNothingElse) {
  Kind kind;
  Listener other;
  kind.Enable();
  other.Enable();
  EXPECT_EQ(kind.subscriptions.size(), 3u);
  PostAll();
  EXPECT_EQ(kind.calls, (std::vector<std::string>{"load", "reset", "end"}));

  kind.subscriptions.RemoveAll();
  EXPECT_EQ(kind.subscriptions.size(), 0u);
  kind.calls.clear();
  other.calls.clear();
  PostAll();
  EXPECT_TRUE(kind.calls.empty());
  // The same handlers of another receiver stay registered.
  EXPECT_EQ(other.calls, (std::vector<std::string>{"load", "reset"}));

  // Enabled again, it listens again; removing twice is harmless.
  kind.Enable();
  kind.subscriptions.RemoveAll();
  kind.subscriptions.RemoveAll();
  PostAll();
  EXPECT_TRUE(kind.calls.empty());
}

// Components are copied with their fields (templates, split platforms): a copy has registered
// nothing, so disabling it must leave the original listening.
TEST_F(SubscriptionListTest, ACopyStartsEmptyAndLeavesTheOriginalListening) {
  Listener original;
  original.Enable();
  Listener copy(original);
  EXPECT_EQ(copy.subscriptions.size(), 0u);
  copy.subscriptions.RemoveAll();
  EventDispatcher::Instance().PostEvent(EventID::LoadLevel);
  EXPECT_EQ(original.calls, (std::vector<std::string>{"load"}));
  EXPECT_TRUE(copy.calls.empty());
  original.subscriptions.RemoveAll();
}

}  // namespace
}  // namespace game
