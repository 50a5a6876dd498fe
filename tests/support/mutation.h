#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qxtest {

/// Memory that ends at an inaccessible page, so that reading or writing past the end is a crash.
class GuardedBuffer {
 public:
  /// Holds up to `capacity` bytes.
  explicit GuardedBuffer(size_t capacity = 1 << 20);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  /// The last `size` bytes before the guard page. Each call reuses the same memory.
  char* Tail(size_t size);

  /// A copy of `bytes` that ends at the guard page.
  std::string_view Place(std::string_view bytes);

  /// A copy of `text` whose terminator is the last byte before the guard page.
  const char* PlaceTerminated(std::string_view text);

  /// `bytes` taken as UTF-16 units, less an odd last byte, ending at the guard page.
  std::wstring_view PlaceWide(std::string_view bytes);

 private:
  char* start_;
  size_t capacity_;
};

/// What one input costs, which decides how many are tried.
enum class InputCost { kMemory, kFile };

/// Calls `check` with each sample and then with damaged copies of them, the same ones on every run.
/// Each input ends at a guard page. The first one that fails the test is printed, and is the last.
///
/// QX_MUTATIONS sets the number of inputs (5000 by default; a hundredth of it, but at least 200,
/// for kFile) and QX_MUTATION_SEED picks another series.
void ForEachMutation(const std::vector<std::string>& samples,
                     const std::function<void(std::string_view)>& check,
                     InputCost cost = InputCost::kMemory);

}  // namespace qxtest
