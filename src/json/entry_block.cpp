// The memory of a dictionary's entries, and dictionaries made with all their entries at once.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "json/container_builder.h"
#include "qxutil/base/logging.h"
#include "qxutil/json/values.h"

namespace qx::detail {

// Small, since every dictionary that a reader makes has one.
struct EntryBlock {
  explicit EntryBlock(uint32_t room_size) : room_size(room_size) {}

  std::atomic<uint32_t> shares{1};
  uint32_t used = 0;
  const uint32_t room_size;
};

namespace {

// The room follows the block's header.
constexpr size_t kRoomOffset = (sizeof(EntryBlock) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t);

// About what a map takes for an entry: the entry, and its node's three links and colour.
constexpr size_t kEntryFootprint = sizeof(std::pair<const std::string, Value*>) + 4 * sizeof(void*);

std::byte* RoomOf(EntryBlock* block) { return reinterpret_cast<std::byte*>(block) + kRoomOffset; }

// The entries beyond it come from the heap.
constexpr size_t kMostEntriesInBlock = std::numeric_limits<uint32_t>::max() / kEntryFootprint;

EntryBlock* NewBlock(size_t entries) {
  const auto room_size =
      static_cast<uint32_t>(std::min(entries, kMostEntriesInBlock) * kEntryFootprint);
  return ::new (::operator new(kRoomOffset + room_size)) EntryBlock(room_size);
}

}  // namespace

EntryBlock* Share(EntryBlock* block) noexcept {
  if (block) block->shares.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void Drop(EntryBlock* block) noexcept {
  if (!block || block->shares.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block->~EntryBlock();
  ::operator delete(block);
}

void* AllocateEntry(EntryBlock* block, size_t size, size_t alignment) {
  if (block) {
    const size_t start = (block->used + alignment - 1) / alignment * alignment;
    if (start + size <= block->room_size) {
      block->used = static_cast<uint32_t>(start + size);
      return RoomOf(block) + start;
    }
  }
  return ::operator new(size);
}

void FreeEntry(EntryBlock* block, void* entry) noexcept {
  // Room in the block is given back with the block, when the dictionary goes.
  if (block) {
    const auto address = reinterpret_cast<uintptr_t>(entry);
    const auto room = reinterpret_cast<uintptr_t>(RoomOf(block));
    if (address >= room && address - room < block->room_size) return;
  }
  ::operator delete(entry);
}

void ContainerBuilder::Fill(std::span<BuiltEntry> entries, DictionaryValue& dictionary) {
  DCHECK(dictionary.empty());
  using Storage = DictionaryValue::Storage;
  const auto storage_for = [](size_t entries) {
    return Storage(std::less<>(), Storage::allocator_type(NewBlock(entries)));
  };
  Storage storage = storage_for(entries.size());
  for (auto& [key, value] : entries) {
    const auto [entry, is_new] = storage.try_emplace(std::move(key), value.get());
    if (!is_new) delete std::exchange(entry->second, value.get());
    value.release();
  }
  if (storage.size() < entries.size()) {
    // The block lives as long as the dictionary, so repeated keys would keep room for every
    // repetition: anyone who sends a text could multiply the memory it takes.
    Storage kept = storage_for(storage.size());
    for (const auto& [key, value] : storage) kept.emplace_hint(kept.end(), key, value);
    storage.swap(kept);
  }
  dictionary.dictionary_.swap(storage);
}

}  // namespace qx::detail
