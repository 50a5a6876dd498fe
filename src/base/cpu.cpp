#include "base/cpu.h"

#include <cpuid.h>

namespace qx {
namespace {

constexpr int kUnreliableAmdFamily = 15;

CPU::Registers ReadLeaf(unsigned leaf) {
  CPU::Registers answer = {};
  __get_cpuid(leaf, &answer.eax, &answer.ebx, &answer.ecx, &answer.edx);
  return answer;
}

constexpr int Bits(uint32_t value, int lowest, int highest) {
  return static_cast<int>((value >> lowest) & ((2u << (highest - lowest)) - 1));
}

}  // namespace

CPU::CPU() : CPU(ReadLeaf(0), ReadLeaf(1)) {}

CPU::CPU(const Registers& identity, const Registers& features) {
  const uint32_t highest_leaf = identity.eax;
  if (highest_leaf == 0) return;

  const uint32_t vendor[] = {identity.ebx, identity.edx, identity.ecx};
  vendor_name.assign(reinterpret_cast<const char*>(vendor), sizeof(vendor));

  stepping = Bits(features.eax, 0, 3);
  family = Bits(features.eax, 8, 11);
  type = Bits(features.eax, 12, 13);
  extended_model = Bits(features.eax, 16, 19);
  extended_family = Bits(features.eax, 20, 27);
  model = extended_model << 4 | Bits(features.eax, 4, 7);

  has_mmx = features.edx & bit_MMX;
  has_sse = features.edx & bit_SSE;
  has_sse2 = features.edx & bit_SSE2;
  has_sse3 = features.ecx & bit_SSE3;
  has_ssse3 = features.ecx & bit_SSSE3;
  has_sse41 = features.ecx & bit_SSE4_1;
  has_sse42 = features.ecx & bit_SSE4_2;
}

bool CPU::HasReliablePerformanceCounter() const {
  return vendor_name != "AuthenticAMD" || family != kUnreliableAmdFamily;
}

}  // namespace qx
