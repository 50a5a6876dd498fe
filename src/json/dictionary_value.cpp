/*
 * Stores values under string keys as a tree: a dictionary owns the values its map points to, and
 * some of these are dictionaries themselves. Methods that take a path walk down the tree a key at
 * a time, while those that take a key use it whole. Getters look a value up through AtPath or
 * AtKey, which check the text's encoding on a miss, and DeliverFound then fits the result to the
 * caller's argument. Setters end in SetWithoutPathExpansion and removals in Take, so ownership
 * changes in few places.
 */
#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "json/out_arguments.h"
#include "qxutil/base/logging.h"
#include "qxutil/json/values.h"
#include "qxutil/strings/character_set.h"

namespace qx {
namespace {

using detail::Deliver;
using detail::DeliverFound;
using detail::ValueAs;

// "a.b" as a path means the key "b" in the dictionary under "a". An entry whose own key is "a.b"
// can be reached just by the methods that take a key.
constexpr char kPathSeparator = '.';

// A path, and a key that a caller looks for or removes, must be UTF-8 unless the dictionary holds
// it: the readers keep a sender's keys by their own rules, and a key that is there is always fair
// to name. A key stored without a path is not checked, as the readers and copies store theirs.
void CheckKey(StringPiece key) { DCHECK_AS(IsStringUTF8(key.as_string()), "IsStringUTF8(key)"); }

void CheckPath(StringPiece path) {
  DCHECK_AS(IsStringUTF8(path.as_string()), "IsStringUTF8(path)");
}

// Moves the first key of `path` to `key`, unless it is also the last.
bool TakeOuterKey(StringPiece& path, StringPiece& key) {
  // From "a.b.c" this takes "a" and leaves "b.c". For "c" it returns false and changes nothing, so
  // a loop over it ends with the last key still in `path`.
  const size_t separator = path.find(kPathSeparator);
  if (separator == path.npos) return false;
  key = path.substr(0, separator);
  path.remove_prefix(separator + 1);
  return true;
}

// Null if there is nothing but containers in `node`.
std::unique_ptr<Value> CopyWithoutEmptyContainers(const Value& node) {
  if (const ListValue * list; node.GetAsList(&list)) {
    auto copy = std::make_unique<ListValue>();
    for (const Value* element : *list) {
      // An element that comes back null is dropped, so the later ones move up: [[], 1, {}] becomes
      // [1].
      if (auto kept = CopyWithoutEmptyContainers(*element)) copy->Append(kept.release());
    }
    // Tested after the elements are pruned, so a list that held nothing but empty containers goes
    // too: [[{}]] gives null.
    return copy->empty() ? nullptr : std::move(copy);
  }
  if (const DictionaryValue * dictionary; node.GetAsDictionary(&dictionary)) {
    std::unique_ptr<DictionaryValue> copy(dictionary->DeepCopyWithoutEmptyChildren());
    return copy->empty() ? nullptr : std::move(copy);
  }
  // Values that are not containers are kept, even an empty string.
  return std::unique_ptr<Value>(node.DeepCopy());
}

}  // namespace

DictionaryValue::DictionaryValue() : Value(TYPE_DICTIONARY) {}

DictionaryValue::~DictionaryValue() { Clear(); }

// Storing

void DictionaryValue::Set(StringPiece path, Value* in_value) {
  DCHECK(in_value);
  // Leaves before the walk, so that a null value creates no dictionaries on the way.
  if (!in_value) return;

  // The loop below eats `path` from the front, and the check after it needs the whole.
  const StringPiece whole = path;
  bool is_held = true;
  DictionaryValue* parent = this;
  for (StringPiece key; TakeOuterKey(path, key);) {
    // Null both for a missing key and for a value of another type. In the second case the new
    // dictionary replaces that value: setting "a.b" to 1 in {"a": 5} deletes the 5 and gives {"a":
    // {"b": 1}}.
    auto* child = ValueAs<DictionaryValue>(parent->Find(key));
    if (!child) {
      is_held = false;
      child = new DictionaryValue;
      // The parent owns the child from here on, so the walk can go on with a bare pointer.
      parent->SetWithoutPathExpansion(key, child);
    }
    parent = child;
  }
  // This must come before the store, after which Find would succeed for any path. `path` is now
  // the last key, and `is_held` tells whether the dictionaries above it were there already.
  DCHECK_AS((is_held && parent->Find(path)) || IsStringUTF8(whole.as_string()),
            "IsStringUTF8(path)");
  parent->SetWithoutPathExpansion(path, in_value);
}

void DictionaryValue::SetWithoutPathExpansion(StringPiece key, Value* in_value) {
  DCHECK(in_value);
  if (!in_value) return;

  // If the key is taken, try_emplace leaves the old entry as it is, and the value is exchanged
  // below.
  const auto [entry, is_new] = dictionary_.try_emplace(key.as_string(), in_value);
  if (is_new) return;
  DCHECK_OP_AS(entry->second, !=, in_value, "ins_res.first->second != in_value");
  // Storing the very pointer that is already there must not delete it, as the entry would be left
  // pointing to a dead value.
  if (entry->second != in_value) delete std::exchange(entry->second, in_value);
}

void DictionaryValue::SetBoolean(StringPiece path, bool value) {
  // The new value belongs to the dictionary once it is handed on. The typed setters below work the
  // same way, and those without path expansion pass the key on whole.
  Set(path, CreateBooleanValue(value));
}

void DictionaryValue::SetInteger(StringPiece path, int value) {
  Set(path, CreateIntegerValue(value));
}

void DictionaryValue::SetDouble(StringPiece path, double value) {
  Set(path, CreateDoubleValue(value));
}

void DictionaryValue::SetString(StringPiece path, const std::string& text) {
  Set(path, CreateStringValue(text));
}

void DictionaryValue::SetString(StringPiece path, const string16& text) {
  Set(path, CreateStringValue(text));
}

void DictionaryValue::SetBooleanWithoutPathExpansion(StringPiece key, bool value) {
  SetWithoutPathExpansion(key, CreateBooleanValue(value));
}

void DictionaryValue::SetIntegerWithoutPathExpansion(StringPiece key, int value) {
  SetWithoutPathExpansion(key, CreateIntegerValue(value));
}

void DictionaryValue::SetDoubleWithoutPathExpansion(StringPiece key, double value) {
  SetWithoutPathExpansion(key, CreateDoubleValue(value));
}

void DictionaryValue::SetStringWithoutPathExpansion(StringPiece key, const std::string& text) {
  SetWithoutPathExpansion(key, CreateStringValue(text));
}

void DictionaryValue::SetStringWithoutPathExpansion(StringPiece key, const string16& text) {
  SetWithoutPathExpansion(key, CreateStringValue(text));
}

// Looking up

Value* DictionaryValue::Find(StringPiece key) const {
  // The map's ordering accepts a view, so a lookup builds no string. The pointer returned stays
  // the dictionary's.
  const auto entry = dictionary_.find(std::string_view(key));
  return entry != dictionary_.end() ? entry->second : nullptr;
}

Value* DictionaryValue::FindPath(StringPiece path) const {
  const DictionaryValue* parent = this;
  for (StringPiece key; TakeOuterKey(path, key);) {
    // A value on the way that is not a dictionary ends the search like a missing key. Unlike Set,
    // this creates and replaces nothing.
    parent = ValueAs<DictionaryValue>(parent->Find(key));
    if (!parent) return nullptr;
  }
  return parent->Find(path);
}

Value* DictionaryValue::AtKey(StringPiece key) const {
  Value* const found = Find(key);
  // Checking after the search also spares a successful lookup the string that the check builds.
  if (!found) CheckKey(key);
  return found;
}

Value* DictionaryValue::AtPath(StringPiece path) const {
  Value* const found = FindPath(path);
  if (!found) CheckPath(path);
  return found;
}

bool DictionaryValue::HasKey(StringPiece key) const { return AtKey(key) != nullptr; }

bool DictionaryValue::Get(StringPiece path, const Value** out) const {
  // The getters below differ in the type of `out`, by which the overload of DeliverFound is
  // chosen. A pointer to a value that they hand out is borrowed: it dies when the entry is
  // removed, replaced or cleared.
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::Get(StringPiece path, Value** out) { return DeliverFound(AtPath(path), out); }

bool DictionaryValue::GetBinary(StringPiece path, const BinaryValue** out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetBinary(StringPiece path, BinaryValue** out) {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetDictionary(StringPiece path, const DictionaryValue** out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetDictionary(StringPiece path, DictionaryValue** out) {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetList(StringPiece path, const ListValue** out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetList(StringPiece path, ListValue** out) {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetBoolean(StringPiece path, bool* out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetInteger(StringPiece path, int* out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetDouble(StringPiece path, double* out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetString(StringPiece path, std::string* out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetString(StringPiece path, string16* out) const {
  return DeliverFound(AtPath(path), out);
}

bool DictionaryValue::GetWithoutPathExpansion(StringPiece key, const Value** out) const {
  // The key is not split here or in the getters below: "a.b" is looked up as one key of this
  // dictionary.
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetWithoutPathExpansion(StringPiece key, Value** out) {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetDictionaryWithoutPathExpansion(StringPiece key,
                                                        const DictionaryValue** out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetDictionaryWithoutPathExpansion(StringPiece key, DictionaryValue** out) {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetListWithoutPathExpansion(StringPiece key, const ListValue** out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetListWithoutPathExpansion(StringPiece key, ListValue** out) {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetIntegerWithoutPathExpansion(StringPiece key, int* out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetDoubleWithoutPathExpansion(StringPiece key, double* out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetStringWithoutPathExpansion(StringPiece key, std::string* out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetStringWithoutPathExpansion(StringPiece key, string16* out) const {
  return DeliverFound(AtKey(key), out);
}

bool DictionaryValue::GetStringASCII(StringPiece path, std::string* out) const {
  // Read into a local first, so that `out` is left alone when the text turns out not to be ASCII.
  std::string text;
  if (!GetString(path, &text)) return false;
  if (IsStringASCII(text)) return Deliver(std::move(text), out);
  NOTREACHED();
  return false;
}

// Removing

void DictionaryValue::Clear() {
  // The map holds bare pointers and would not free the values itself. A null left by MergeByMoving
  // does no harm here, since deleting null does nothing.
  for (const auto& [key, value] : dictionary_) delete value;
  dictionary_.clear();
}

bool DictionaryValue::Remove(StringPiece path, Value** out) {
  // Splits at the last separator: for "a.b.c" the parent is found under "a.b" and the key is "c".
  // Without a separator the parent is this dictionary.
  const size_t separator = path.rfind(kPathSeparator);
  auto* const parent =
      separator == path.npos ? this : ValueAs<DictionaryValue>(FindPath(path.substr(0, separator)));
  const StringPiece key = separator == path.npos ? path : path.substr(separator + 1);
  // The parent stays even if this empties it: removing "a.b" from {"a": {"b": 1}} leaves {"a":
  // {}}.
  const bool is_removed = parent && parent->Take(key, out);
  // One check of the full path covers both a missing parent and a missing key, which is why the
  // parent is sought with FindPath and not AtPath.
  if (!is_removed) CheckPath(path);
  return is_removed;
}

bool DictionaryValue::RemoveWithoutPathExpansion(StringPiece key, Value** out) {
  const bool is_removed = Take(key, out);
  if (!is_removed) CheckKey(key);
  return is_removed;
}

bool DictionaryValue::Take(StringPiece key, Value** out) {
  const auto entry = dictionary_.find(std::string_view(key));
  if (entry == dictionary_.end()) return false;
  // The entry leaves the map before the value is passed on, so the dictionary no longer refers to
  // it. `mapped()` refers into the temporary node that extract returns, so both must stay in one
  // statement.
  detail::DeliverRemoved(dictionary_.extract(entry).mapped(), out);
  return true;
}

// The dictionary as a whole

void DictionaryValue::Swap(DictionaryValue* other) {
  // The pointers change hands and the values stay where they are, so a pointer to a value remains
  // good but now belongs to the other dictionary's tree.
  if (other != this) dictionary_.swap(other->dictionary_);
}

void DictionaryValue::MergeDictionary(const DictionaryValue* source) {
  // Copy first: the source may be a part of this tree that the merge replaces.
  const std::unique_ptr<DictionaryValue> copy(source->DeepCopy());
  MergeByMoving(*copy);
}

// Leaves null pointers in `source`, which is then only fit to be deleted.
void DictionaryValue::MergeByMoving(DictionaryValue& source) {
  for (auto& [key, value] : source.dictionary_) {
    // Two dictionaries under one key are merged, and in other cases the source's value wins. {"a":
    // {"x": 1}, "b": 2} merged with {"a": {"y": 3}, "b": {"z": 4}} gives {"a": {"x": 1, "y": 3},
    // "b": {"z": 4}}.
    auto* const ours = ValueAs<DictionaryValue>(Find(key));
    auto* const theirs = ValueAs<DictionaryValue>(value);
    if (ours && theirs) {
      // `theirs` itself stays in the source and is deleted with it; what it held is moved or
      // merged.
      ours->MergeByMoving(*theirs);
    } else {
      // The null left behind keeps the source's destructor from deleting a value that this
      // dictionary now owns.
      SetWithoutPathExpansion(key, std::exchange(value, nullptr));
    }
  }
}

// Returns a dictionary even if nothing is left in it; the caller owns it. {"a": {"b": []}, "c": 1}
// gives {"c": 1}. Nested dictionaries come back here through CopyWithoutEmptyContainers.
DictionaryValue* DictionaryValue::DeepCopyWithoutEmptyChildren() const {
  auto copy = std::make_unique<DictionaryValue>();
  for (const auto& [key, value] : dictionary_) {
    if (auto kept = CopyWithoutEmptyContainers(*value)) {
      copy->SetWithoutPathExpansion(key, kept.release());
    }
  }
  return copy.release();
}

bool DictionaryValue::GetAsDictionary(DictionaryValue** out) { return Deliver(this, out); }

bool DictionaryValue::GetAsDictionary(const DictionaryValue** out) const {
  return Deliver(this, out);
}

DictionaryValue* DictionaryValue::DeepCopy() const {
  auto copy = std::make_unique<DictionaryValue>();
  for (const auto& [key, value] : dictionary_) {
    // Stored by key and not by path, since a key with a dot in it would otherwise be split into
    // nested dictionaries.
    copy->SetWithoutPathExpansion(key, value->DeepCopy());
  }
  return copy.release();
}

bool DictionaryValue::Equals(const Value* other) const {
  const auto same_entry = [](const auto& a, const auto& b) {
    return a.first == b.first && a.second->Equals(b.second);
  };
  const DictionaryValue* theirs;
  // `theirs` is set just when the other value is a dictionary, so this test must come first. Both
  // maps are sorted by key, so equal dictionaries agree entry by entry, whatever the order in
  // which they were filled.
  return other->GetAsDictionary(&theirs) &&
         std::ranges::equal(dictionary_, theirs->dictionary_, same_entry);
}

}  // namespace qx
