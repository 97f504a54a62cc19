/*
 * Checks that a provided service replaces the built-in one for its scope, that nested scopes
 * restore what they replaced, and that other threads may look it up during a swap.
 */
#include "platform/base/service_locator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace game {
namespace {

// A service of its own type, so the test's slot is not shared with any of the game's.
struct Meter {
  static Meter& BuiltIn() {
    static Meter builtIn{0};
    return builtIn;
  }
  int id;
};

TEST(ServicesTest, ScopedServicesNestAndPutBackWhatTheyReplaced) {
  Meter first{1};
  Meter second{2};
  EXPECT_EQ(Services::Find<Meter>(), nullptr);
  EXPECT_EQ(Services::Current<Meter>().id, 0) << "the built-in instance answers while none is provided";
  {
    ScopedService<Meter> outer(&first);
    EXPECT_EQ(Services::Current<Meter>().id, 1);
    {
      ScopedService<Meter> inner(&second);
      EXPECT_EQ(Services::Current<Meter>().id, 2);
    }
    EXPECT_EQ(Services::Current<Meter>().id, 1) << "the inner scope must restore the outer one, not clear the slot";
  }
  EXPECT_EQ(Services::Find<Meter>(), nullptr);
}

TEST(ServicesTest, WorkerThreadsSeeOneWholeInstanceWhileTheMainThreadSwapsIt) {
  Meter a{1};
  Meter b{2};
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const int id = Services::Current<Meter>().id;
        // Besides a and b, the built-in 0 is valid, since a reader may run before the first
        // Provide or after the slot is emptied.
        if (id != 0 && id != 1 && id != 2) torn.fetch_add(1);
      }
    });
  }
  for (int i = 0; i < 20000; ++i) Services::Provide<Meter>(i % 2 == 0 ? &a : &b);
  // Empties the slot before a and b go out of scope; the readers are joined before that too, as
  // they may still hold either one.
  Services::Provide<Meter>(nullptr);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace game
