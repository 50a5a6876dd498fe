#include "qxutil/win/scoped_bstr.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <vector>

#include "support/import_hook.h"
#include "support/log_capture.h"

namespace {

using qx::win::ScopedBstr;

TEST(ScopedBstr, FreesExactlyTheStringsThatItStillOwns) {
  static std::vector<BSTR> freed;
  const qxtest::ImportHook hook(
      "SysFreeString", +[](BSTR text) {
        if (text) freed.push_back(text);
      });
  BSTR first, second, released;
  {
    ScopedBstr text(L"one two");
    first = text;
    text.Reset(first);
    EXPECT_TRUE(freed.empty());

    second = text.Allocate(first + 4);
    EXPECT_STREQ(text, L"two");

    ScopedBstr other(L"kept");
    other.Swap(text);
    released = text.Release();
  }
  EXPECT_EQ(freed, (std::vector{first, second}));
  EXPECT_STREQ(released, L"kept");
}

TEST(ScopedBstr, ABufferCanBeFilledAndShortened) {
  ScopedBstr text(nullptr);
  EXPECT_EQ(text.Length(), 0u);
  ASSERT_NE(text.AllocateBytes(10), nullptr);
  EXPECT_EQ(text.Length(), 5u);
  text.SetByteLen(7);
  EXPECT_EQ(text.ByteLength(), 7u);
  EXPECT_EQ(::SysStringLen(text), 3u);

  EXPECT_EQ(text.AllocateBytes((1ull << 32) + 10), nullptr);
}

TEST(ScopedBstr, MisuseIsReported) {
  qxtest::LogCapture log;
  ScopedBstr text;
  text.SetByteLen(2);
  EXPECT_EQ(log.TakeMessages(), "Check failed: bstr_ != NULL. attempting to modify a NULL bstr");

  *text.Receive() = ::SysAllocString(L"held");
  EXPECT_EQ(log.TakeMessages(), "");
  EXPECT_STREQ(*text.Receive(), L"held");
  EXPECT_EQ(log.TakeMessages(), "Check failed: !bstr_. BSTR leak.");
}

}  // namespace
