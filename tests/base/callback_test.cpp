#include "qxutil/base/callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qxutil/base/bind.h"
#include "qxutil/base/location.h"

namespace qx {
namespace {

using tracked_objects::Location;

std::string Join(const std::string& a, char b, int c) noexcept { return a + b + std::to_string(c); }

// Adds to a total that outlives it, and negates that total when it dies.
struct Adder {
  explicit Adder(int* total) : total(total) {}
  ~Adder() { *total = -*total; }
  int Add(int amount) const { return *total += amount; }

  int* total;
};

struct CountedAdder : Adder, RefCountedThreadSafe<CountedAdder> {
  using Adder::Adder;
};

TEST(Bind, BindsLeadingArgumentsByValue) {
  std::string text = "a";
  const Callback<std::string(char, int)> two_left = Bind(&Join, text);
  text = "changed";
  const Callback<std::string()> none_left = Bind(two_left, '-', 1);
  EXPECT_EQ(two_left.Run('+', 2), "a+2");
  EXPECT_EQ(none_left.Run(), "a-1");
  EXPECT_EQ(none_left.Run(), "a-1");
}

TEST(Bind, PassesReferencesAndMoveOnlyValues) {
  const auto add = [](const std::unique_ptr<int>& a, std::unique_ptr<int> b, int& sum) -> int& {
    return sum = *a + *b;
  };
  int sum = 0;
  EXPECT_EQ(&Bind(add, std::make_unique<int>(1)).Run(std::make_unique<int>(2), sum), &sum);
  EXPECT_EQ(sum, 3);
}

TEST(Bind, CopiesShareALambdasState) {
  const Callback<int()> next =
      Bind([count = std::make_unique<int>(0)]() mutable { return ++*count; });
  next.Run();
  EXPECT_EQ(Callback<int()>(next).Run(), 2);
}

TEST(Bind, OwnedAndCountedReceiversDieWithTheLastCopy) {
  using Maker = Callback<int(int)> (*)(int*);
  const Maker kMakers[] = {
      [](int* total) { return Bind(&Adder::Add, Owned(new Adder(total))); },
      [](int* total) { return Bind(&Adder::Add, new CountedAdder(total)); },
      [](int* total) { return Bind(&Adder::Add, scoped_refptr(new CountedAdder(total))); },
  };
  for (const Maker& make : kMakers) {
    SCOPED_TRACE(&make - kMakers);
    int total = 0;
    Callback<int(int)> original = make(&total);
    Callback<int(int)> copy = original;
    original.Reset();
    EXPECT_EQ(copy.Run(5), 5);
    copy = original;
    EXPECT_EQ(total, -5);
  }
}

TEST(Bind, UnretainedAndWeakReceiversAreLeftAlone) {
  int total = 0;
  Adder adder(&total);
  WeakPtrFactory<Adder> factory(&adder);
  const Closure weak = Bind(IgnoreResult(&Adder::Add), factory.GetWeakPtr(), 10);
  Bind(&Adder::Add, Unretained(&adder)).Run(1);
  weak.Run();
  factory.Invalidate();
  weak.Run();
  EXPECT_EQ(total, 11);

  // Only a receiver cancels the call.
  EXPECT_TRUE(Bind([](WeakPtr<Adder> argument) { return !argument; }, WeakPtr<Adder>()).Run());
}

TEST(Callback, EqualsOnlyItsCopies) {
  const auto bind = [] { return Bind(&Join, "a", 'b', 1); };
  auto first = bind();
  const auto copy = first;
  first = *&first;
  EXPECT_TRUE(first.Equals(copy));
  EXPECT_FALSE(first.Equals(bind()));

  const auto moved = std::move(first);
  EXPECT_TRUE(moved.Equals(copy));
  EXPECT_TRUE(first.is_null());
  EXPECT_TRUE(first.Equals({}));
}

TEST(Callback, ABoundArgumentMayDestroyTheCallbackThatDropsIt) {
  auto* closure = new Closure;
  *closure = Bind([](Closure*) {}, Owned(closure));
  closure->Reset();
}

TEST(Location, WritesItself) {
  const Location location("Get<a&b>", "a.cpp", 7, nullptr);
  EXPECT_EQ(location.ToString(), "Get<a&b>@a.cpp:7");
  EXPECT_EQ(Location().ToString(), "Unknown@Unknown:-1");
  std::string text;
  location.Write(true, false, &text);
  location.Write(false, true, &text);
  EXPECT_EQ(text, "a.cpp[7] line[7] Get&lt;a&b&gt; ");
}

TEST(Location, OrdersByLineAndThenByAddresses) {
  const char names[] = "x\0x";
  const char* const low = names;
  const char* const high = names + 2;
  EXPECT_TRUE(Location(high, high, 1, nullptr) < Location(low, low, 2, nullptr));
  EXPECT_TRUE(Location(high, low, 1, nullptr) < Location(low, high, 1, nullptr));
  EXPECT_TRUE(Location(low, low, 1, nullptr) < Location(high, low, 1, nullptr));
  EXPECT_FALSE(Location(low, low, 1, low) < Location(low, low, 1, high));
}

TEST(Location, FromHereNamesThePlace) {
  const tracked_objects::LocationSnapshot here(FROM_HERE);
  EXPECT_EQ(here.line_number, __LINE__ - 1);
  EXPECT_EQ(here.file_name, __FILE__);
  EXPECT_EQ(here.function_name, "TestBody");
  EXPECT_NE(FROM_HERE.program_counter(), FROM_HERE.program_counter());
}

}  // namespace
}  // namespace qx
