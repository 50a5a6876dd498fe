#pragma once

#include <cstdint>
#include <string>

namespace qx {

/// A processor, as the CPUID instruction describes it.
struct CPU {
  /// The instruction's answer for one leaf.
  struct Registers {
    uint32_t eax, ebx, ecx, edx;
  };

  /// Describes the processor that this code runs on.
  CPU();

  /// Decodes the answers for leaves 0 and 1. The second is ignored if the first denies it exists.
  CPU(const Registers& identity, const Registers& features);

  /// False for AMD's family 15, whose cores' counters drift apart. Later AMD processors give the
  /// same family with an extension, and are not told apart.
  bool HasReliablePerformanceCounter() const;

  int type = 0;
  int family = 0;
  int model = 0;
  int stepping = 0;
  int extended_model = 0;
  int extended_family = 0;
  bool has_mmx = false;
  bool has_sse = false;
  bool has_sse2 = false;
  bool has_sse3 = false;
  bool has_ssse3 = false;
  bool has_sse41 = false;
  bool has_sse42 = false;
  std::string vendor_name = "unknown";
};

}  // namespace qx
