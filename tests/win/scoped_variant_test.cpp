#include "qxutil/win/scoped_variant.h"

#include <gtest/gtest.h>

#include <string>

#include "counted_object.h"
#include "support/log_capture.h"

namespace {

using qx::win::ScopedVariant;

/// The type number and the system's own reading of the value: "3:-5".
std::wstring Describe(const VARIANT& value) {
  ScopedVariant text;
  if (FAILED(::VariantChangeTypeEx(text.Receive(), const_cast<VARIANT*>(&value), LOCALE_INVARIANT,
                                   0, VT_BSTR))) {
    return L"no text";
  }
  return std::to_wstring(value.vt) + L':' +
         std::wstring(V_BSTR(&text), ::SysStringLen(V_BSTR(&text)));
}

template <class Value>
std::wstring AfterSet(Value value) {
  ScopedVariant holder;
  holder.Set(value);
  return Describe(holder);
}

TEST(ScopedVariant, EachArgumentTypeGetsItsOwnTag) {
  EXPECT_EQ(AfterSet(int8_t{-128}), L"16:-128");
  EXPECT_EQ(AfterSet(uint8_t{255}), L"17:255");
  EXPECT_EQ(AfterSet(int16_t{-32768}), L"2:-32768");
  EXPECT_EQ(AfterSet(uint16_t{65535}), L"18:65535");
  EXPECT_EQ(AfterSet(-70000), L"3:-70000");
  EXPECT_EQ(AfterSet(-70000L), L"3:-70000");
  EXPECT_EQ(AfterSet(4294967295U), L"19:4294967295");
  EXPECT_EQ(AfterSet(4294967295UL), L"19:4294967295");
  EXPECT_EQ(AfterSet(-5000000000LL), L"20:-5000000000");
  EXPECT_EQ(AfterSet(UINT64_MAX), L"21:18446744073709551615");
  EXPECT_EQ(AfterSet(1.5f), L"4:1.5");
  EXPECT_EQ(AfterSet(2.25), L"5:2.25");
  EXPECT_EQ(AfterSet(true), L"11:-1");
  EXPECT_EQ(AfterSet(false), L"11:0");
  EXPECT_EQ(AfterSet(L"文本"), L"8:文本");

  EXPECT_EQ(Describe(ScopedVariant(-1, VT_UI4)), L"19:4294967295");
  EXPECT_EQ(Describe(ScopedVariant(7L, VT_I4)), L"3:7");
  EXPECT_EQ(Describe(ScopedVariant(L"a\0bc", 3)), std::wstring(L"8:a\0b", 5));

  ScopedVariant date;
  date.SetDate(36526.5);
  EXPECT_EQ(date.type(), VT_DATE);
  EXPECT_EQ(date.Compare(ScopedVariant(36526.5, VT_DATE), false), 0);
}

TEST(ScopedVariant, KeepsCountOfAnInterfaceThroughEveryTransfer) {
  CountedObject object;
  {
    ScopedVariant first(&object);
    EXPECT_EQ(first.type(), VT_UNKNOWN);
    first = *&first;
    first.Reset(first);
    EXPECT_EQ(object.references, 1);

    ScopedVariant second(*&first);
    second = *&first;
    EXPECT_EQ(object.references, 2);
    second.Reset(first.Copy());
    EXPECT_EQ(object.references, 2);
    second.Reset(first.Release());
    EXPECT_EQ(object.references, 1);
    EXPECT_EQ(first.type(), VT_EMPTY);

    first.Swap(second);
    second.Reset();
    EXPECT_EQ(V_UNKNOWN(&first), &object);
    EXPECT_EQ(object.references, 1);
  }
  EXPECT_EQ(object.references, 0);
  EXPECT_EQ(ScopedVariant(static_cast<IDispatch*>(nullptr)).type(), VT_DISPATCH);
}

TEST(ScopedVariant, OwnsAnArrayAndCanBeAssignedOneOfItsElements) {
  CountedObject object;
  SAFEARRAY* const array = ::SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG index = 0;
  ASSERT_EQ(::SafeArrayPutElement(array, &index, ScopedVariant(&object).AsInput()), S_OK);

  ScopedVariant holder(array);
  EXPECT_EQ(holder.type(), VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(V_ARRAY(&holder), array);

  holder = *static_cast<VARIANT*>(array->pvData);
  EXPECT_EQ(holder.type(), VT_UNKNOWN);
  EXPECT_EQ(object.references, 1);
}

TEST(ScopedVariant, AValueThatCannotBeCopiedLeavesItEmpty) {
  VARIANT invalid = {};
  invalid.vt = VT_ILLEGAL;
  ScopedVariant holder(1, VT_I4);
  holder.Set(invalid);
  EXPECT_EQ(holder.type(), VT_EMPTY);
}

TEST(ScopedVariant, Compares) {
  const ScopedVariant one(1, VT_I4);
  EXPECT_EQ(one.Compare(ScopedVariant(1.5, VT_R8), false), -1);
  EXPECT_EQ(one.Compare(ScopedVariant(0, VT_I2), false), 1);
  EXPECT_EQ(one.Compare(ScopedVariant(0, VT_NULL), false), 1);
  EXPECT_EQ(one.Compare(ScopedVariant(::SafeArrayCreateVector(VT_I4, 0, 1)), false), 0);
  EXPECT_EQ(ScopedVariant(L"abc").Compare(ScopedVariant(L"ABC"), true), 0);
  EXPECT_NE(ScopedVariant(L"abc").Compare(ScopedVariant(L"ABC"), false), 0);
}

TEST(ScopedVariant, KnowsWhichTypesWouldLeak) {
  std::string leakable;
  for (VARTYPE type = 0; type <= VT_TYPEMASK; ++type) {
    if (ScopedVariant::IsLeakableVarType(type)) leakable += std::to_string(type) + ' ';
  }
  EXPECT_EQ(leakable, "8 9 12 13 24 26 27 28 29 30 31 36 37 38 64 65 66 67 68 69 70 73 4095 ");
  EXPECT_TRUE(ScopedVariant::IsLeakableVarType(VT_ARRAY | VT_I4));
  EXPECT_TRUE(ScopedVariant::IsLeakableVarType(VT_BYREF | VT_BSTR));
  EXPECT_FALSE(ScopedVariant::IsLeakableVarType(VT_BYREF | VT_I4));
}

/// Makes every mistake that can be reported, and gives the type of a mistyped number.
template <class Holder>
VARTYPE Misuse() {
  CountedObject object;
  Holder holder(&object);
  holder.Receive();
  holder.Set(1);
  EXPECT_EQ(object.references, 1);

  SAFEARRAY untyped = {};
  holder.Set(static_cast<SAFEARRAY*>(nullptr));
  holder.Set(&untyped);
  EXPECT_EQ(holder.type(), Holder::kEmptyVariant.vt);
  return Holder(1.0, VT_I8).type();
}

TEST(ScopedVariant, OnlyTheNewerNameReportsMisuse) {
  qxtest::LogCapture log;
  EXPECT_EQ(Misuse<async_task::ScopedVariant>(), VT_EMPTY);
  EXPECT_EQ(log.TakeMessages(), "");

  EXPECT_EQ(Misuse<ScopedVariant>(), VT_I8);
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: !IsLeakableVarType(var_.vt). variant leak. type: 13\n"
            "Check failed: !IsLeakableVarType(var_.vt). leaking variant: 13\n"
            "Check failed: !array. Unable to determine safearray vartype\n"
            "Check failed: vt == VT_R8 || vt == VT_DATE. ");
}

}  // namespace
