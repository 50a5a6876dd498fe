#pragma once

#include <type_traits>
#include <utility>

#include "qxutil/base/scoped_last_error.h"
#include "qxutil/base/windows.h"

namespace qx {

/// The sole owner of a system resource, which it frees at the end of the scope. It can be moved but
/// not copied, and never changes GetLastError().
///
/// Null, zero and INVALID_HANDLE_VALUE all mean "nothing", whichever the system call uses:
///
///     ScopedFindHandle search(::FindFirstFileW(pattern, &entry));
///     if (!search) return false;
///
/// Most kinds need only the ScopedResource alias below. Otherwise `Traits` gives the type `Value`
/// and `static void Free(Value)`. It may add the pair `static void OnAcquire(Value, const void*
/// owner)` and `OnRelease`, to be told which object holds a resource.
template <class Traits>
class BasicScopedResource {
 public:
  using Value = typename Traits::Value;

  constexpr BasicScopedResource() = default;
  explicit BasicScopedResource(Value value) { Set(value); }
  BasicScopedResource(BasicScopedResource&& other) noexcept { Set(other.Detach()); }
  BasicScopedResource& operator=(BasicScopedResource&& other) noexcept {
    Set(other.Detach());
    return *this;
  }
  ~BasicScopedResource() { Close(); }

  /// True if a resource is held.
  bool IsValid() const { return IsResource(value_); }
  explicit operator bool() const { return IsValid(); }

  /// The resource, which stays owned; null or zero if there is none.
  Value Get() const { return IsValid() ? value_ : Value(); }
  Value operator->() const requires std::is_pointer_v<Value> { return value_; }

  /// Frees the held resource, unless it is `value` itself, and takes ownership of `value`.
  void Set(Value value) {
    if (value == value_) return;
    Close();
    if (!IsResource(value)) return;
    value_ = value;
    if constexpr (kTracked) Traits::OnAcquire(value_, this);
  }

  /// Frees the held resource, if any.
  void Close() {
    if (!IsValid()) return;
    const ScopedLastError keep_error;
    Traits::Free(Detach());
  }

  /// Hands the resource over to the caller, who must free it.
  [[nodiscard]] Value Detach() {
    const Value value = Get();
    value_ = Value();
    if constexpr (kTracked) {
      if (IsResource(value)) Traits::OnRelease(value, this);
    }
    return value;
  }

  /// Frees the held resource and gives the address for a call to store a new one at:
  ///
  ///     ::RegOpenKeyExW(root, name, 0, KEY_READ, key.Receive());
  Value* Receive() {
    static_assert(!kTracked, "A tracked resource must be handed over with Set().");
    Close();
    return &value_;
  }

 private:
  static constexpr bool kTracked = requires { &Traits::OnAcquire; };

  static bool IsResource(Value value) {
    if constexpr (std::is_same_v<Value, HANDLE>) {
      if (value == INVALID_HANDLE_VALUE) return false;
    }
    return value != Value();
  }

  Value value_ = Value();
};

namespace internal {

template <class T, auto FreeFunction>
struct FreedBy {
  using Value = T;
  static void Free(T value) { FreeFunction(value); }
};

}  // namespace internal

/// The owner of a `T` that one call of `FreeFunction` frees.
template <class T, auto FreeFunction>
using ScopedResource = BasicScopedResource<internal::FreedBy<T, FreeFunction>>;

/// A file, event, process or other kernel handle. win::ScopedHandle also checks its ownership.
using ScopedKernelHandle = ScopedResource<HANDLE, ::CloseHandle>;

/// A search begun by FindFirstFileW().
using ScopedFindHandle = ScopedResource<HANDLE, ::FindClose>;

/// An open registry key.
using ScopedRegistryKey = ScopedResource<HKEY, ::RegCloseKey>;

/// A module loaded by LoadLibraryW().
using ScopedModule = ScopedResource<HMODULE, ::FreeLibrary>;

/// A view made by MapViewOfFile().
using ScopedMappedView = ScopedResource<void*, ::UnmapViewOfFile>;

/// A `T`, or an array of them, that the system allocated with LocalAlloc().
template <class T>
using ScopedLocalMemory = ScopedResource<T*, ::LocalFree>;

}  // namespace qx
