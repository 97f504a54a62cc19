/*
 * Pins down how EventDispatcher keeps and runs its callbacks: in registration order, over the list
 * as it stood when the post began, with duplicates kept apart. Receivers write their calls to a
 * shared Journal, and the parameterised cases compare that journal with an expected sequence after
 * one scripted run on a fresh Bus. A receiver's onA hook lets a case change the list or post again
 * in the middle of a post. The separate tests cover entry lifetime, argument types, exceptions and
 * the shared instance.
 */
#include "core/event_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {
namespace {

using Journal = std::vector<std::string>;

// A receiver with two handlers; each notes "name.handler" and then runs its hook.
struct Receiver {
  Receiver(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
  void A(const EventParam& p) {
    journal.push_back(name + ".A");
    // The note is written before the hook runs, so whatever the hook causes, such as a nested
    // post, lands in the journal after this receiver's own call.
    if (onA) onA(p);
  }
  void B(const EventParam&) { journal.push_back(name + ".B"); }
  // Each call makes a fresh callback object; removal works because two callbacks with the same
  // receiver and handler compare equal.
  EventCallback CallA() { return EventCallback::Bind(this, &Receiver::A); }
  EventCallback CallB() { return EventCallback::Bind(this, &Receiver::B); }

  std::string name;
  Journal& journal;
  std::function<void(const EventParam&)> onA;
};

struct Bus {
  // Declared before the receivers, which hold references to it, so it is built first and destroyed
  // last.
  Journal journal;
  EventDispatcher bus;
  Receiver r1{"r1", journal};
  Receiver r2{"r2", journal};
  Receiver r3{"r3", journal};
};

struct BusCase {
  const char* name;
  std::function<void(Bus&)> run;
  Journal expected;
  friend void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }
};

class BusSemantics : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusSemantics, RunsTheListOfTheMomentOfThePost) {
  Bus b;
  GetParam().run(b);
  EXPECT_EQ(b.journal, GetParam().expected);
}

const BusCase BUS_CASES[] = {
    {"PostWithNoCallbackDoesNothing", [](Bus& b) { b.bus.PostEvent(EventID::LoadLevel); }, {}},
    {"RegistrationOrder",
     [](Bus& b) {
       b.bus.RegisterListener(EventID::LoadLevel, b.r2.CallA());
       b.bus.RegisterListener(EventID::LoadLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r3.CallA());
       b.bus.PostEvent(EventID::LoadLevel);
     },
     {"r2.A", "r1.A"}},
    {"EnabledTwiceRunsTwiceAndOneRemovalLeavesOne",
     [](Bus& b) {
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.PostEvent(EventID::EndLevel);
       // Two equal entries give two calls in the first post; taking one out leaves one call for
       // the second, three in total.
       b.bus.RemoveListener(EventID::EndLevel, b.r1.CallA());
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r1.A", "r1.A"}},
    {"RemovalTakesTheLastEqualEntry",
     [](Bus& b) {
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       // The list is r1, r2, r1 here. Dropping the last r1 leaves r1, r2; dropping the first would
       // leave r2, r1 and the journal would show the order reversed.
       b.bus.RemoveListener(EventID::EndLevel, b.r1.CallA());
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r2.A"}},
    {"EqualOnlyForTheSameReceiverAndHandler",
     [](Bus& b) {
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.RemoveListener(EventID::EndLevel, b.r1.CallB());   // same receiver, other handler
       b.bus.RemoveListener(EventID::EndLevel, b.r3.CallA());   // same handler, other receiver
       b.bus.RemoveListener(EventID::LoadLevel, b.r1.CallA());  // other event
       b.bus.PostEvent(EventID::EndLevel);
       b.bus.RemoveListener(EventID::EndLevel, b.r2.CallA());
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r2.A", "r1.A"}},
    {"RemovedDuringThePostStillRunsInIt",
     [](Bus& b) {
       // r2 leaves the list while r1 is running. The first post still reaches r2, the second runs
       // r1 alone, and its repeated removal then finds nothing to take.
       b.r1.onA = [&b](const EventParam&) { b.bus.RemoveListener(EventID::EndLevel, b.r2.CallA()); };
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.PostEvent(EventID::EndLevel);
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r2.A", "r1.A"}},
    {"RemovingAnEarlierOneDuringThePostSkipsNothing",
     [](Bus& b) {
       // Taking r1 out shifts the later entries down by one. A loop by index over the live list
       // would then step past r3, which the expected r3.A in the first post rules out.
       b.r2.onA = [&b](const EventParam&) { b.bus.RemoveListener(EventID::EndLevel, b.r1.CallA()); };
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r3.CallA());
       b.bus.PostEvent(EventID::EndLevel);
       b.r2.onA = nullptr;
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r2.A", "r3.A", "r2.A", "r3.A"}},
    {"AddedDuringThePostRunsFromTheNextPost",
     [](Bus& b) {
       b.r1.onA = [&b](const EventParam&) { b.bus.RegisterListener(EventID::EndLevel, b.r2.CallB()); };
       b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
       b.bus.PostEvent(EventID::EndLevel);
       // Without clearing the hook the second post would register r2.B again, though the journal
       // would not show it until a third post.
       b.r1.onA = nullptr;
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r1.A", "r1.A", "r2.B"}},
    {"NestedPostRunsToItsEndFirst",
     [](Bus& b) {
       // The post of EndLevel starts inside r1's call, so both r2 handlers finish before the outer
       // WinLevel list moves on to r3.
       b.r1.onA = [&b](const EventParam&) { b.bus.PostEvent(EventID::EndLevel); };
       b.bus.RegisterListener(EventID::WinLevel, b.r1.CallA());
       b.bus.RegisterListener(EventID::WinLevel, b.r3.CallB());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallB());
       b.bus.PostEvent(EventID::WinLevel);
     },
     {"r1.A", "r2.A", "r2.B", "r3.B"}},
    {"NoneAndAbsentCallbacksAreIgnored",
     [](Bus& b) {
       b.bus.RegisterListener(EventID::None, b.r1.CallA());
       b.bus.PostEvent(EventID::None);
       b.bus.RegisterListener(EventID::EndLevel, EventCallback());
       b.bus.RemoveListener(EventID::EndLevel, EventCallback());
       b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
       b.bus.RemoveListener(EventID::None, b.r2.CallA());
       b.bus.PostEvent(EventID::EndLevel);
     },
     {"r2.A"}},
};

INSTANTIATE_TEST_SUITE_P(EventDispatcher, BusSemantics, ::testing::ValuesIn(BUS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A removal leaves an empty entry behind and the next post of that event deletes it, so HasEntry
// turns false only after PostEvent. Registering later must build a new entry that works as usual.
TEST(EventDispatcher, EmptiedEntryIsDroppedByItsNextPostAndMadeAfreshLater) {
  Bus b;
  b.bus.RegisterListener(EventID::LoadLevel, b.r1.CallA());
  b.bus.RemoveListener(EventID::LoadLevel, b.r1.CallA());
  EXPECT_TRUE(b.bus.HasEntry(EventID::LoadLevel)) << "removal keeps the entry";
  b.bus.PostEvent(EventID::LoadLevel);
  EXPECT_FALSE(b.bus.HasEntry(EventID::LoadLevel));
  EXPECT_TRUE(b.journal.empty());

  b.bus.RegisterListener(EventID::LoadLevel, b.r2.CallA());
  b.bus.PostEvent(EventID::LoadLevel);
  EXPECT_EQ(b.journal, (Journal{"r2.A"}));
}

TEST(EventDispatcher, CarriesEachKindOfArgument) {
  // Record is local to the test, to show that a type the dispatcher knows nothing of passes
  // through intact.
  struct Record {
    int id;
    std::string name;
  };
  Journal journal;
  Receiver receiver("r", journal);
  std::vector<EventParam> seen;
  receiver.onA = [&](const EventParam& p) { seen.push_back(p); };
  EventDispatcher bus;
  bus.RegisterListener(EventID::ShowPopup, receiver.CallA());
  Receiver* object = &receiver;
  for (const EventParam& param : {EventParam(true), EventParam(42), EventParam(std::string("Video not available")),
                                  EventParam(Record{7, "gun"}), EventParam(object), EventParam()}) {
    bus.PostEvent(EventID::ShowPopup, param);
  }
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(*std::any_cast<bool>(&seen[0]), true);
  EXPECT_EQ(*std::any_cast<int>(&seen[1]), 42);
  EXPECT_EQ(*std::any_cast<std::string>(&seen[2]), "Video not available");
  EXPECT_EQ(std::any_cast<Record>(&seen[3])->name, "gun");
  EXPECT_EQ(*std::any_cast<Receiver*>(&seen[4]), object);
  EXPECT_FALSE(seen[5].has_value());
  EXPECT_EQ(std::any_cast<int>(&seen[0]), nullptr) << "another type reads as nothing, safely";
}

TEST(EventDispatcher, AFailingCallbackEndsThePostAndReachesThePoster) {
  Bus b;
  b.r1.onA = [](const EventParam&) { throw std::runtime_error("boom"); };
  b.bus.RegisterListener(EventID::EndLevel, b.r1.CallA());
  b.bus.RegisterListener(EventID::EndLevel, b.r2.CallA());
  // The exception leaves PostEvent before r2 is reached, so the journal holds r1's note alone,
  // written before the throw.
  EXPECT_THROW(b.bus.PostEvent(EventID::EndLevel), std::runtime_error);
  EXPECT_EQ(b.journal, (Journal{"r1.A"}));
}

TEST(EventDispatcher, ExtensionFormsUseTheSharedBus) {
  Journal journal;
  Receiver receiver("r", journal);
  std::vector<bool> args;
  receiver.onA = [&](const EventParam& p) { args.push_back(p.has_value()); };
  EventDispatcherExtension::RegisterListener(&receiver, EventID::TryGun, receiver.CallA());
  EventDispatcherExtension::PostEvent(nullptr, EventID::TryGun, 3);
  EventDispatcherExtension::PostEvent(nullptr, EventID::TryGun);
  // The removal must reach the same dispatcher as Instance(), or the post of 4 would add a third
  // value to args. It also keeps the shared bus from holding a pointer to a receiver that ends
  // with this test.
  EventDispatcherExtension::RemoveListener(&receiver, EventID::TryGun, receiver.CallA());
  EventDispatcher::Instance().PostEvent(EventID::TryGun, 4);
  EXPECT_EQ(args, (std::vector<bool>{true, false}));
  EXPECT_EQ(&EventDispatcher::Instance(), &EventDispatcher::Instance());
}

}  // namespace
}  // namespace game
