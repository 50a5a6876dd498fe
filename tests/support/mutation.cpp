/*
 * Runs a check on the samples and then on damaged copies of them, each placed so that its last
 * byte touches an inaccessible page. ForEachMutation() draws the copies from one Mutator, whose
 * seeded generator makes every input depend on the draws before it. All inputs share one
 * GuardedBuffer, so a view of one holds only until the next is placed.
 */
#include "support/mutation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace qxtest {
namespace {

constexpr size_t kPageSize = 4096;

size_t NumberFromEnvironment(const char* name, size_t fallback) {
  const char* text = std::getenv(name);
  return text ? std::stoull(text) : fallback;
}

// With 100000 set, kMemory gives 100000 and kFile 1000; the default 5000 gives kFile 200, as 50 is
// below the floor.
size_t InputCount(InputCost cost) {
  const size_t count = NumberFromEnvironment("QX_MUTATIONS", 5000);
  return cost == InputCost::kFile ? std::max<size_t>(count / 100, 200) : count;
}

class Mutator {
 public:
  static constexpr size_t kMostEdits = 4;
  static constexpr size_t kLongestRun = 32;

  Mutator(const std::vector<std::string>& samples, uint64_t seed)
      : samples_(samples), random_(seed) {}

  std::string Next() {
    std::string input = AnySample();
    for (size_t edits = 1 + Below(kMostEdits); edits > 0; --edits) Edit(input);
    return input;
  }

 private:
  // kKinds counts the kinds, so it stays last.
  enum Kind { kFlipBit, kSetByte, kSetExtreme, kInsertByte, kErase, kSplice, kTruncate, kKinds };

  // A plain remainder, as the standard fixes the output of mt19937_64 but not that of its
  // distributions. `limit` must not be 0, so there must be a sample.
  size_t Below(size_t limit) { return random_() % limit; }
  char AnyByte() { return static_cast<char>(random_()); }
  const std::string& AnySample() { return samples_[Below(samples_.size())]; }

  void Edit(std::string& input) {
    // Lengths, counts and offsets go wrong at these values.
    static constexpr char kExtremes[] = {'\x00', '\x01', '\x7f', '\x80', '\xff'};

    // `at` may be the end, where insertions append and the edits of existing bytes change nothing.
    const size_t at = Below(input.size() + 1);
    const size_t left = input.size() - at;
    switch (Below(kKinds)) {
      case kFlipBit:
        if (left > 0) input[at] ^= static_cast<char>(1 << Below(8));
        break;
      case kSetByte:
        if (left > 0) input[at] = AnyByte();
        break;
      case kSetExtreme: {
        // 1, 2 or 4 bytes, cut to what is left.
        const size_t width = std::min(left, size_t{1} << Below(3));
        input.replace(at, width, width, kExtremes[Below(std::size(kExtremes))]);
        break;
      }
      case kInsertByte:
        input.insert(at, 1, AnyByte());
        break;
      case kErase:
        input.erase(at, 1 + Below(kLongestRun));
        break;
      case kSplice: {
        const std::string& donor = AnySample();
        const size_t from = Below(donor.size() + 1);
        input.insert(at, donor, from, 1 + Below(kLongestRun));
        break;
      }
      case kTruncate:
        input.resize(at);
        break;
    }
  }

  const std::vector<std::string>& samples_;
  std::mt19937_64 random_;
};

}  // namespace

// Rounds up to whole pages, and never to none: 0 and 4095 give 4096, 4096 gives 8192.
GuardedBuffer::GuardedBuffer(size_t capacity) : capacity_((capacity / kPageSize + 1) * kPageSize) {
  // The page that is reserved but never committed is the guard.
  start_ = static_cast<char*>(
      ::VirtualAlloc(nullptr, capacity_ + kPageSize, MEM_RESERVE, PAGE_NOACCESS));
  if (!start_ || !::VirtualAlloc(start_, capacity_, MEM_COMMIT, PAGE_READWRITE)) {
    throw std::bad_alloc();
  }
}

GuardedBuffer::~GuardedBuffer() { ::VirtualFree(start_, 0, MEM_RELEASE); }

char* GuardedBuffer::Tail(size_t size) {
  if (size > capacity_) throw std::length_error("the guarded buffer is too small");
  return start_ + capacity_ - size;
}

std::string_view GuardedBuffer::Place(std::string_view bytes) {
  char* copy = Tail(bytes.size());
  // memmove, as `bytes` may lie in this buffer and overlap the copy.
  if (!bytes.empty()) std::memmove(copy, bytes.data(), bytes.size());
  return {copy, bytes.size()};
}

const char* GuardedBuffer::PlaceTerminated(std::string_view text) {
  return Place(std::string(text) + '\0').data();
}

std::wstring_view GuardedBuffer::PlaceWide(std::string_view bytes) {
  // Five bytes give two units. An even size back from a page boundary also keeps the units
  // aligned.
  const size_t units = bytes.size() / sizeof(wchar_t);
  const std::string_view copy = Place(bytes.substr(0, units * sizeof(wchar_t)));
  return {reinterpret_cast<const wchar_t*>(copy.data()), units};
}

void ForEachMutation(const std::vector<std::string>& samples,
                     const std::function<void(std::string_view)>& check, InputCost cost) {
  const size_t longest = std::ranges::max(samples, {}, &std::string::size).size();
  // No edit adds more than kLongestRun bytes, so a longest sample of 10 needs at most 10 + 4 * 32
  // = 138.
  GuardedBuffer buffer(longest + Mutator::kMostEdits * Mutator::kLongestRun);
  Mutator mutator(samples, NumberFromEnvironment("QX_MUTATION_SEED", 1));

  const size_t count = samples.size() + InputCount(cost);
  for (size_t i = 0; i < count; ++i) {
    const std::string input = i < samples.size() ? samples[i] : mutator.Next();
    EXPECT_NO_THROW(check(buffer.Place(input)));
    // Catches both a failed expectation inside `check` and an exception, which EXPECT_NO_THROW has
    // turned into a failure.
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "on input " << i << ": " << testing::PrintToString(input);
      return;
    }
  }
}

}  // namespace qxtest
