#include <gtest/gtest.h>

#include <utility>

#include "counted_object.h"
#include "qxutil/win/enum_variant.h"
#include "qxutil/win/scoped_comptr.h"
#include "support/log_capture.h"

namespace {

using qx::win::EnumVariant;
using qx::win::ScopedComPtr;

TEST(ScopedComPtr, HoldsOneReferenceAndReportsMisuse) {
  qxtest::LogCapture log;
  CountedObject object;
  {
    ScopedComPtr<IUnknown> first;
    EXPECT_EQ(first.QueryFrom(&object), S_OK);
    ScopedComPtr<IUnknown> second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(object.references, 1);
    EXPECT_EQ(log.TakeMessages(), "");

    EXPECT_EQ(second.QueryFrom(&object), S_OK);
    EXPECT_EQ(first.QueryFrom(nullptr), E_POINTER);
    EXPECT_EQ(first.operator->(), nullptr);
  }
  EXPECT_EQ(object.references, 0);
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: !this->ptr_. Object leak. Pointer must be NULL\n"
            "Check failed: object != NULL. \n"
            "Check failed: this->ptr_ != NULL. ");
}

TEST(EnumVariant, HasOneIdentityAndGoesWithItsLastReference) {
  static bool deleted = false;
  struct Watched : EnumVariant {
    using EnumVariant::EnumVariant;
    ~Watched() override { deleted = true; }
  };
  IEnumVARIANT* const items = new Watched(0);
  EXPECT_EQ(items->AddRef(), 1u);
  {
    ScopedComPtr<IUnknown> identity;
    ScopedComPtr<IEnumVARIANT> again;
    ASSERT_EQ(identity.QueryFrom(items), S_OK);
    ASSERT_EQ(again.QueryFrom(identity.Get()), S_OK);
    EXPECT_EQ(again.Get(), items);

    void* other = items;
    EXPECT_EQ(items->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(items->AddRef(), 1u);
    EXPECT_EQ(items->Release(), 1u);
  }
  EXPECT_FALSE(deleted);
  EXPECT_EQ(items->Release(), 0u);
  EXPECT_TRUE(deleted);
}

TEST(EnumVariant, StepsThroughItsItemsAndClonesItsPosition) {
  EnumVariant items(4);
  for (ULONG i = 0; i < 3; ++i) {
    items.ItemAt(i)->vt = VT_I4;
    items.ItemAt(i)->lVal = 10 + i;
  }
  VARIANT got[3] = {};
  ULONG count = 0;
  EXPECT_EQ(items.Skip(1), S_OK);
  EXPECT_EQ(items.Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].lVal, 11);

  ScopedComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(items.Clone(clone.Receive()), S_OK);
  EXPECT_EQ(items.Skip(ULONG_MAX), S_FALSE);
  EXPECT_EQ(items.Next(1, got, &count), S_FALSE);
  EXPECT_EQ(count, 0u);

  got[1].vt = VT_NULL;
  EXPECT_EQ(clone->Next(3, got, &count), S_FALSE);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(got[0].lVal, 12);
  EXPECT_EQ(got[1].vt, VT_EMPTY);

  EXPECT_EQ(items.Reset(), S_OK);
  EXPECT_EQ(items.Next(3, got, &count), S_OK);
  EXPECT_EQ(got[0].lVal, 10);

  qxtest::LogCapture log;
  EXPECT_EQ(items.ItemAt(4), nullptr);
  EXPECT_EQ(log.TakeMessages(), "Check failed: index < count_. ");
}

TEST(EnumVariant, NeitherCopiesNorFreesWhatItsItemsReferTo) {
  CountedObject object;
  {
    EnumVariant items(1);
    items.ItemAt(0)->vt = VT_UNKNOWN;
    items.ItemAt(0)->punkVal = &object;
    ScopedComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(items.Clone(clone.Receive()), S_OK);
    VARIANT got;
    ASSERT_EQ(clone->Next(1, &got, nullptr), S_OK);
    EXPECT_EQ(got.punkVal, &object);
    EXPECT_EQ(object.references, 0);
  }
  EXPECT_EQ(object.references, 0);
}

}  // namespace
