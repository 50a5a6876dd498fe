#pragma once

// Another process that keeps swapping two names, for showing what a concurrent swap does to an
// operation that walks a tree.

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace qxtest {

/// A host process that swaps the entries `a` and `b` (a folder and a host link beside it, say)
/// atomically, by rename-exchange, in a tight loop from construction until destruction. Both names
/// should stay meanwhile: a swap that fails is tried again. The destructor stops it, waits for it
/// and leaves each name with the entry it had at the start, where both are still there. Throws if
/// it cannot start.
class SwapRacer {
 public:
  SwapRacer(const std::filesystem::path& a, const std::filesystem::path& b);
  ~SwapRacer();
  SwapRacer(const SwapRacer&) = delete;
  SwapRacer& operator=(const SwapRacer&) = delete;

  /// Stops it now, as the destructor would; how many swaps it made, even where both names stayed.
  long Stop();

 private:
  TempFolder control_;  // For the signals between us.
  long swaps_ = -1;
};

}  // namespace qxtest
