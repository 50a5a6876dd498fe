/*
 * Implements a list that owns its elements through raw pointers. Lookups go through At, which
 * turns an index out of range into null, and DeliverFound turns that null into false. Single
 * removals go through Erase, which either hands the element to the caller or deletes it. Getters
 * lend pointers that stay the list's property, so they are good only while the element remains in
 * it.
 */
#include <algorithm>
#include <memory>
#include <utility>

#include "json/container_builder.h"
#include "json/out_arguments.h"
#include "qxutil/base/logging.h"
#include "qxutil/json/values.h"

namespace qx {

using detail::Deliver;
using detail::DeliverFound;

ListValue::ListValue() : Value(TYPE_LIST) {}

ListValue::~ListValue() { Clear(); }

// Storing

bool ListValue::Set(size_t index, Value* in_value) {
  // Refused before any padding, or a null value would leave the list longer without having been
  // stored.
  if (!in_value) return false;
  if (index < list_.size()) {
    DCHECK(list_[index] != in_value);
    // The new pointer is in its slot before the old element is deleted. Storing an element over
    // itself must do nothing, since the delete would destroy the very value being kept.
    if (list_[index] != in_value) delete std::exchange(list_[index], in_value);
  } else {
    while (list_.size() < index) Append(CreateNullValue());
    // The list now ends right at the index. With 2 elements and index 5, nulls fill 2, 3 and 4 and
    // the value lands at 5.
    Append(in_value);
  }
  return true;
}

// Shifts later elements up by one; an index equal to the size appends. The list owns the value
// only if this returns true, so after a refusal it is still the caller's.
bool ListValue::Insert(size_t index, Value* in_value) {
  DCHECK(in_value);
  if (!in_value || index > list_.size()) return false;
  list_.insert(list_.begin() + index, in_value);
  return true;
}

void ListValue::Append(Value* in_value) { Insert(list_.size(), in_value); }

void ListValue::AppendBoolean(bool value) { Append(CreateBooleanValue(value)); }
void ListValue::AppendInteger(int value) { Append(CreateIntegerValue(value)); }
void ListValue::AppendDouble(double value) { Append(CreateDoubleValue(value)); }
void ListValue::AppendString(const std::string& text) { Append(CreateStringValue(text)); }
void ListValue::AppendString(const string16& text) { Append(CreateStringValue(text)); }

void ListValue::AppendStrings(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) AppendString(text);
}

void ListValue::AppendStrings(const std::vector<string16>& texts) {
  for (const string16& text : texts) AppendString(text);
}

// Takes charge of a value that is not null even when it returns false: a duplicate is deleted, so
// the caller must not use it again. Equality is by content, so adding a new 1 to a list holding 1
// deletes the new one. Null is tested first because Find needs a value to compare, and Insert then
// refuses it.
bool ListValue::AppendIfNotPresent(Value* in_value) {
  if (!in_value || Find(*in_value) == list_.end()) return Insert(list_.size(), in_value);
  // One of our own elements is present too, and must survive.
  if (std::ranges::find(list_, in_value) == list_.end()) delete in_value;
  return false;
}

// Looking up

Value* ListValue::At(size_t index) const { return index < list_.size() ? list_[index] : nullptr; }

bool ListValue::Get(size_t index, const Value** out) const { return DeliverFound(At(index), out); }

bool ListValue::Get(size_t index, Value** out) { return DeliverFound(At(index), out); }

// False if the index is out of range or the element is of another type. A null out is allowed,
// which makes the call a plain test of presence and type.
bool ListValue::GetBinary(size_t index, const BinaryValue** out) const {
  return DeliverFound(At(index), out);
}

bool ListValue::GetBinary(size_t index, BinaryValue** out) { return DeliverFound(At(index), out); }

bool ListValue::GetDictionary(size_t index, const DictionaryValue** out) const {
  return DeliverFound(At(index), out);
}

bool ListValue::GetDictionary(size_t index, DictionaryValue** out) {
  return DeliverFound(At(index), out);
}

bool ListValue::GetList(size_t index, const ListValue** out) const {
  return DeliverFound(At(index), out);
}

bool ListValue::GetList(size_t index, ListValue** out) { return DeliverFound(At(index), out); }

// For scalars and strings the element's own GetAs method decides whether it can deliver the type
// asked for.
bool ListValue::GetBoolean(size_t index, bool* out) const { return DeliverFound(At(index), out); }

bool ListValue::GetInteger(size_t index, int* out) const { return DeliverFound(At(index), out); }

bool ListValue::GetDouble(size_t index, double* out) const { return DeliverFound(At(index), out); }

bool ListValue::GetString(size_t index, std::string* out) const {
  return DeliverFound(At(index), out);
}

bool ListValue::GetString(size_t index, string16* out) const {
  return DeliverFound(At(index), out);
}

ListValue::const_iterator ListValue::Find(const Value& value) const {
  return std::ranges::find_if(list_, [&](const Value* element) { return value.Equals(element); });
}

// Removing

void ListValue::Clear() {
  for (const Value* element : list_) delete element;
  list_.clear();
}

void ListValue::Erase(const_iterator position, Value** out) {
  // Read the pointer before erasing, which invalidates the position.
  Value* const removed = *position;
  list_.erase(position);
  detail::DeliverRemoved(removed, out);
}

bool ListValue::Remove(size_t index, Value** out) {
  if (index >= list_.size()) return false;
  Erase(list_.begin() + index, out);
  return true;
}

// Removes just the first match and reports where it was. Removing 8 from 7, 8, 8 gives index 1 and
// leaves 7, 8.
bool ListValue::Remove(const Value& value, size_t* index) {
  const const_iterator position = Find(value);
  if (position == list_.end()) return false;
  // The index must be worked out while the position is still valid, so before Erase.
  Deliver(position - list_.begin(), index);
  Erase(position, nullptr);
  return true;
}

// The list as a whole

void ListValue::Swap(ListValue* other) { list_.swap(other->list_); }

bool ListValue::GetAsList(ListValue** out) { return Deliver(this, out); }

bool ListValue::GetAsList(const ListValue** out) const { return Deliver(this, out); }

ListValue* ListValue::DeepCopy() const {
  // Until release, the unique_ptr owns the partial copy, so an exception midway frees the elements
  // copied so far.
  auto copy = std::make_unique<ListValue>();
  copy->list_.reserve(list_.size());
  for (const Value* element : list_) copy->Append(element->DeepCopy());
  return copy.release();
}

bool ListValue::Equals(const Value* other) const {
  const auto same_element = [](const Value* a, const Value* b) { return a->Equals(b); };
  const ListValue* theirs;
  // The cast comes first, since theirs is set only if other is a list. Lists of different lengths
  // are unequal, and order counts.
  return other->GetAsList(&theirs) && std::ranges::equal(list_, theirs->list_, same_element);
}

void detail::ContainerBuilder::Finish(ListValue& list) {
  // A list that grew by doubling may use little more than half its room.
  constexpr size_t kLittleRoom = 8;
  const size_t unused = list.list_.capacity() - list.list_.size();
  // Shrinking may move the whole array, so it must be worth it. Size 100 with capacity 128 has 28
  // unused, above both 8 and 100 / 8 = 12, and is shrunk; size 120 with the same capacity has 8
  // unused, not above 15, and is left.
  if (unused >= kLittleRoom && unused > list.list_.size() / 8) list.list_.shrink_to_fit();
}

}  // namespace qx
