#pragma once

#include <cstdint>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

// After the Windows headers, whose order the line above settles.
#include <oleauto.h>

namespace qx::win {

/// Owns a VARIANT and whatever it refers to: a string, an interface reference or an array. Use it
/// as ScopedVariant or async_task::ScopedVariant; only the first, `kChecked`, has the DCHECKs.
template <bool kChecked>
class QX_API BasicScopedVariant {
 public:
  /// All zero, which is VT_EMPTY.
  static const VARIANT kEmptyVariant;

  /// VT_EMPTY.
  BasicScopedVariant() = default;

  /// Each as Set() of the same argument.
  explicit BasicScopedVariant(const VARIANT& value);
  explicit BasicScopedVariant(const wchar_t* text);
  explicit BasicScopedVariant(IDispatch* object);
  explicit BasicScopedVariant(IUnknown* object);
  explicit BasicScopedVariant(SAFEARRAY* array);

  /// VT_BSTR with a copy of `length` characters, NULs included.
  BasicScopedVariant(const wchar_t* text, unsigned length);

  /// The 32 bits under the given type, which is taken on trust.
  BasicScopedVariant(int value, VARTYPE type);
  BasicScopedVariant(long value, VARTYPE type);

  /// VT_R8 or VT_DATE. Any other type fails a DCHECK and is stored; unchecked, it gives VT_EMPTY.
  BasicScopedVariant(double value, VARTYPE type);

  BasicScopedVariant(const BasicScopedVariant&) = delete;
  BasicScopedVariant& operator=(const BasicScopedVariant&) = delete;
  ~BasicScopedVariant();

  /// Frees the held value and holds a deep copy of `value`; VT_EMPTY if that cannot be made.
  BasicScopedVariant& operator=(const VARIANT& value);

  // Set() and SetDate() overwrite the held value without freeing it. A DCHECK fails if it is of a
  // type that would leak: call Reset() first.

  /// A deep copy by VariantCopy(), which does free the old value; VT_EMPTY if it cannot be made.
  void Set(const VARIANT& value);

  /// VT_I1 to VT_UI8, by the argument's size and sign.
  void Set(int8_t value);
  void Set(uint8_t value);
  void Set(int16_t value);
  void Set(uint16_t value);
  void Set(int value);
  void Set(unsigned value);
  void Set(long value);
  void Set(unsigned long value);
  void Set(int64_t value);
  void Set(uint64_t value);

  /// VT_R4, VT_R8, VT_BOOL and VT_DATE.
  void Set(float value);
  void Set(double value);
  void Set(bool value);
  void SetDate(DATE value);

  /// VT_BSTR with a copy of the text.
  void Set(const wchar_t* text);

  /// VT_DISPATCH or VT_UNKNOWN with a reference of its own, or with null.
  void Set(IDispatch* object);
  void Set(IUnknown* object);

  /// Takes ownership of the array itself. Null gives VT_EMPTY. So does an array that does not
  /// record its element type, which fails a DCHECK and remains the caller's.
  void Set(SAFEARRAY* array);

  /// Any other pointer, a narrow text for one, would be stored as `true`.
  void Set(const void*) = delete;

  /// Frees the held value, unless it is `value` itself, and takes ownership of `value`.
  void Reset(const VARIANT& value = kEmptyVariant);

  /// Hands the value over to the caller, who must clear it, and holds VT_EMPTY.
  [[nodiscard]] VARIANT Release();

  /// A deep copy, which the caller must clear; VT_EMPTY if it cannot be made.
  [[nodiscard]] VARIANT Copy() const;

  void Swap(BasicScopedVariant& other);

  /// -1, 0 or 1 as the held value is less than, equal to or greater than `other` in the user's
  /// locale. VT_NULL on either side gives 1, and values that cannot be compared give 0.
  int Compare(const VARIANT& other, bool ignore_case) const;

  /// The address for a call to store a value at. Frees nothing, and DCHECKs, as Set() does.
  VARIANT* Receive();

  /// The value, for a call that only reads it but does not declare its parameter const.
  VARIANT* AsInput() const { return const_cast<VARIANT*>(&value_); }

  const VARIANT* operator&() const { return &value_; }
  operator const VARIANT&() const { return value_; }
  VARTYPE type() const { return V_VT(&value_); }

  /// True if a value of this type may own something, so that overwriting it would leak.
  static bool IsLeakableVarType(VARTYPE type);

 private:
  void CheckNothingLeaks(const char* complaint = "leaking variant: ") const;

  /// Gives the value a new type and returns it for its content to be stored.
  VARIANT& Become(VARTYPE type);

  VARIANT value_ = {};
};

using ScopedVariant = BasicScopedVariant<true>;

}  // namespace qx::win

namespace async_task {

using ScopedVariant = qx::win::BasicScopedVariant<false>;

}  // namespace async_task
