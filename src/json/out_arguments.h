#pragma once

// Results that go through a pointer, which the caller may leave null.

#include <type_traits>
#include <utility>

#include "qxutil/json/values.h"

namespace qx::detail {

/// Always true, so that a getter can return it.
template <class Out, class Result>
bool Deliver(Result&& result, Out* out) {
  if (out) *out = std::forward<Result>(result);
  return true;
}

constexpr Value::Type TypeOf(const BinaryValue*) { return Value::TYPE_BINARY; }
constexpr Value::Type TypeOf(const DictionaryValue*) { return Value::TYPE_DICTIONARY; }
constexpr Value::Type TypeOf(const ListValue*) { return Value::TYPE_LIST; }

/// `value` as a `Kind`; null if it is null or of another kind.
template <class Kind>
Kind* ValueAs(Value* value) {
  if constexpr (std::is_same_v<const Kind, const Value>) {
    return value;
  } else {
    constexpr Value::Type kType = TypeOf(static_cast<Kind*>(nullptr));
    return value && value->IsType(kType) ? static_cast<Kind*>(value) : nullptr;
  }
}

// A container's typed getters. `found` is null if the lookup failed.

template <class Kind>
bool DeliverFound(Value* found, Kind** out) {
  Kind* const value = ValueAs<Kind>(found);
  return value && Deliver(value, out);
}
inline bool DeliverFound(Value* found, bool* out) { return found && found->GetAsBoolean(out); }
inline bool DeliverFound(Value* found, int* out) { return found && found->GetAsInteger(out); }
inline bool DeliverFound(Value* found, double* out) { return found && found->GetAsDouble(out); }
template <class Char>
bool DeliverFound(Value* found, std::basic_string<Char>* out) {
  return found && found->GetAsString(out);
}

/// Gives a value that has left its container to the caller, or deletes it if nobody wants it.
inline void DeliverRemoved(Value* removed, Value** out) {
  if (out) {
    *out = removed;
  } else {
    delete removed;
  }
}

}  // namespace qx::detail
