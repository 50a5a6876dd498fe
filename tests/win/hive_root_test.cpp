#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/win/reg_edit.h"
#include "qxutil/win/registry.h"
#include "qxutil/win/user_account.h"

namespace {

using qx::RegEdit;
using qx::win::RegKey;

/// Every predefined key, sent for this process to a scratch key under the real current user's
/// Software, laid out as Windows lays them out: HKEY_CURRENT_USER is the user's key in HKEY_USERS.
/// Each hive holds Software\App with a value, which no test may lose.
class ScratchHives : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qx::win::GetUserSidString(&sid_));
    ::RegDeleteTreeW(HKEY_CURRENT_USER,
                     kScratch.c_str());  // A crashed process may have had our id.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kScratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, scratch_.Receive(), nullptr),
              ERROR_SUCCESS);
    const std::pair<HKEY, std::wstring> kLayout[] = {
        {HKEY_USERS, L"users"},           {HKEY_CURRENT_USER, L"users\\" + sid_},
        {HKEY_LOCAL_MACHINE, L"machine"}, {HKEY_CLASSES_ROOT, L"classes"},
        {HKEY_CURRENT_CONFIG, L"config"},
    };
    for (const auto& [root, path] : kLayout) {
      Hive& hive = hives_.emplace_back(Hive{.root = root, .path = path});
      ASSERT_EQ(::RegCreateKeyExW(scratch_.Get(), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, hive.key.Receive(), nullptr),
                ERROR_SUCCESS);
      ASSERT_EQ(::RegOverridePredefKey(root, hive.key.Get()), ERROR_SUCCESS);
      hive.redirected = true;
    }
    Plant();
    // Only now is nothing real at stake: what is made through each root lands in the scratch key.
    for (const Hive& hive : hives_) {
      SCOPED_TRACE(testing::Message() << hive.path);
      ASSERT_TRUE(RegKey(hive.root, L"proof", KEY_ALL_ACCESS).Valid());
      ASSERT_EQ(::RegDeleteKeyW(scratch_.Get(), (hive.path + L"\\proof").c_str()), ERROR_SUCCESS);
    }
  }

  void TearDown() override {
    for (const Hive& hive : hives_) {
      if (hive.redirected) ::RegOverridePredefKey(hive.root, nullptr);
    }
    hives_.clear();
    scratch_.Close();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratch.c_str());
  }

  /// Gives every hive its Software\App again.
  void Plant() const {
    for (const Hive& hive : hives_) {
      RegKey(scratch_.Get(), (hive.path + kSentinel).c_str(), KEY_SET_VALUE).WriteValue(L"v", 1);
    }
  }

  /// Fails the test for each hive that lost its Software\App.
  void ExpectAllKept() const {
    for (const Hive& hive : hives_) {
      DWORD value = 0;
      DWORD size = sizeof(value);
      EXPECT_EQ(::RegGetValueW(scratch_.Get(), (hive.path + kSentinel).c_str(), L"v",
                               RRF_RT_REG_DWORD, nullptr, &value, &size),
                ERROR_SUCCESS)
          << hive.path;
    }
  }

  static constexpr wchar_t kSentinel[] = L"\\Software\\App";
  const std::wstring kScratch =
      L"Software\\qxtest-hives-" + std::to_wstring(::GetCurrentProcessId());

  struct Hive {
    HKEY root = nullptr;
    std::wstring path;
    qx::ScopedRegistryKey key = {};
    bool redirected = false;
  };
  std::vector<Hive> hives_;
  qx::ScopedRegistryKey scratch_;
  std::wstring sid_;
};

TEST_F(ScratchHives, NoNameEmptiesAHivesRoot) {
  const struct {
    HKEY root;
    std::wstring subkey;
    REGSAM access;
    std::wstring name;
  } kCases[] = {
      {HKEY_CURRENT_USER, L"", KEY_ALL_ACCESS, L""},
      {HKEY_CURRENT_USER, L"", KEY_READ, L""},
      {HKEY_USERS, sid_, KEY_ALL_ACCESS, L""},
      {HKEY_USERS, L"", KEY_ALL_ACCESS, sid_},
      {HKEY_USERS, L"", KEY_READ, L""},
      {HKEY_LOCAL_MACHINE, L"", KEY_ALL_ACCESS, L""},
      {HKEY_CLASSES_ROOT, L"", KEY_ALL_ACCESS, L""},
      {HKEY_CURRENT_CONFIG, L"", KEY_ALL_ACCESS, L""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    Plant();
    RegKey key(row.root, row.subkey.c_str(), row.access);
    ASSERT_TRUE(key.Valid());
    EXPECT_EQ(key.DeleteKey(row.name.c_str()), ERROR_ACCESS_DENIED);
    ExpectAllKept();
  }
}

TEST_F(ScratchHives, TheEditorEmptiesNoHiveAndHoldsNoSoftwareOfAll) {
  RegKey(HKEY_CURRENT_USER, L"Software", KEY_SET_VALUE).WriteValue(L"v", 1);
  for (const wchar_t* application : {L"", L"\\"}) {
    SCOPED_TRACE(testing::Message() << '"' << application << '"');
    RegEdit editor{std::wstring(application)};
    EXPECT_FALSE(editor.Valid());
    EXPECT_FALSE(editor.HasValue(L"v"));
    EXPECT_FALSE(editor.DeleteKey(L"") || editor.DeleteKey(L"App"));
  }
  for (const uint32_t flags : {RegEdit::ACCESS_KEY_READ, RegEdit::ACCESS_KEY_ALL_ACCESS}) {
    SCOPED_TRACE(flags);
    RegEdit editor(HKEY_CURRENT_USER, L"", flags);
    ASSERT_TRUE(editor.Valid());
    EXPECT_FALSE(editor.DeleteKey(L""));
  }
  ExpectAllKept();
  EXPECT_TRUE(RegKey(HKEY_CURRENT_USER, L"Software", KEY_READ).HasValue(L"v"));
}

TEST_F(ScratchHives, AKeyBelowARootGoesWithItsWholeTree) {
  constexpr uint32_t kAll = RegEdit::ACCESS_KEY_ALL_ACCESS;
  ASSERT_TRUE(RegEdit(HKEY_CURRENT_USER, L"Software\\Doomed\\a\\b", kAll).WriteValue(L"v", 1));
  ASSERT_TRUE(RegEdit(HKEY_CURRENT_USER, L"Software\\Gone\\a\\b", kAll).WriteValue(L"v", 1));

  // The longest name a key may have makes a full name longer than a first guess at its size.
  const std::wstring longest = L"Software\\" + std::wstring(255, L'k');
  ASSERT_TRUE(RegEdit(HKEY_CURRENT_USER, longest + L"\\a", kAll).WriteValue(L"v", 1));

  RegKey root(HKEY_CURRENT_USER, L"", KEY_ALL_ACCESS);
  for (const std::wstring& doomed : {std::wstring(L"Software\\Doomed"), longest}) {
    EXPECT_EQ(root.DeleteKey(doomed.c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, doomed.c_str(), KEY_READ).Valid());
  }
  // An application's own key, held through its name.
  EXPECT_TRUE(RegEdit(L"Gone").DeleteKey(L""));
  EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, L"Software\\Gone\\a", KEY_READ).Valid());
  ExpectAllKept();
}

}  // namespace
