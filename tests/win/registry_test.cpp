#include "qxutil/win/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "qxutil/win/reg_edit.h"
#include "support/import_hook.h"
#include "support/log_capture.h"
#include "support/private_registry.h"

namespace {

using namespace std::string_literals;
using qx::RegEdit;
using qx::win::RegKey;

constexpr wchar_t kPath[] = L"Software\\应用";

std::string BytesOf(std::wstring_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

class Registry : public testing::Test {
 protected:
  void Store(DWORD type, const std::string& bytes) {
    // Wine adds a terminator that it finds just after the data, so something else follows it.
    const std::string padded = bytes + "xxxx";
    ASSERT_EQ(key_.WriteValue(L"v", padded.data(), bytes.size(), type), ERROR_SUCCESS);
  }

  /// A value's type and bytes, as the system itself tells them.
  using Raw = std::pair<DWORD, std::string>;
  static Raw Stored(const wchar_t* name) {
    char bytes[64];
    DWORD type = REG_NONE;
    DWORD size = sizeof(bytes);
    const LONG error =
        ::RegGetValueW(HKEY_CURRENT_USER, kPath, name, RRF_RT_ANY, &type, bytes, &size);
    return {type, std::string(bytes, error == ERROR_SUCCESS ? size : 0)};
  }

  const qxtest::PrivateRegistry registry_{HKEY_CURRENT_USER};
  RegKey key_{HKEY_CURRENT_USER, kPath, KEY_ALL_ACCESS};
};

TEST_F(Registry, TextsAreCutExpandedOrRefused) {
  ::SetEnvironmentVariableW(L"QX_NAME", L"值");
  ::SetEnvironmentVariableW(L"QX_LONG", std::wstring(1023, L'x').c_str());
  const std::wstring longest(1023, L'x');
  const struct {
    DWORD type;
    std::string bytes;
    LONG error;
    std::wstring text = L"untouched";
  } kCases[] = {
      {REG_SZ, BytesOf(L"%QX_NAME%\0"s), ERROR_SUCCESS, L"%QX_NAME%"},
      {REG_SZ, BytesOf(longest + L'\0'), ERROR_SUCCESS, longest},
      {REG_SZ, BytesOf(L"unterminated"), ERROR_SUCCESS, L"unterminated"},
      {REG_SZ, BytesOf(L"odd") + "!", ERROR_SUCCESS, L"odd"},
      {REG_SZ, BytesOf(L"a\0b\0"s), ERROR_SUCCESS, L"a"},
      {REG_SZ, "", ERROR_SUCCESS, L""},
      {REG_SZ, BytesOf(longest + L"x\0"s), ERROR_MORE_DATA},
      {REG_SZ, BytesOf(longest + L'x'), ERROR_MORE_DATA},
      {REG_EXPAND_SZ, BytesOf(L"<%QX_NAME%>\0"s), ERROR_SUCCESS, L"<值>"},
      {REG_EXPAND_SZ, BytesOf(L"<%QX_NAME%>"), ERROR_SUCCESS, L"<值>"},
      {REG_EXPAND_SZ, "", ERROR_SUCCESS, L""},
      {REG_EXPAND_SZ, BytesOf(L"%QX_LONG%\0"s), ERROR_SUCCESS, longest},
      {REG_EXPAND_SZ, BytesOf(L"%QX_LONG%x\0"s), ERROR_MORE_DATA},
      {REG_EXPAND_SZ, BytesOf(longest + L'x'), ERROR_MORE_DATA},
      {REG_MULTI_SZ, BytesOf(L"a\0\0"s), ERROR_CANTREAD},
      {REG_DWORD, "1234", ERROR_CANTREAD},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    Store(row.type, row.bytes);
    std::wstring text = L"untouched";
    EXPECT_EQ(key_.ReadValue(L"v", &text), row.error);
    EXPECT_EQ(text, row.text);
  }
}

TEST_F(Registry, NumbersNeedTheirOwnTypeAndSize) {
  const struct {
    DWORD type;
    size_t size;
    bool reads_as_32, reads_as_64;
  } kCases[] = {
      {REG_DWORD, 4, true, false},   {REG_BINARY, 4, true, false},  {REG_QWORD, 8, false, true},
      {REG_BINARY, 8, false, true},  {REG_DWORD, 8, false, false},  {REG_QWORD, 4, false, false},
      {REG_BINARY, 3, false, false}, {REG_BINARY, 9, false, false}, {REG_SZ, 4, false, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    Store(row.type, std::string("\1\2\3\4\5\6\7\10\11", row.size));
    DWORD narrow = 9;
    EXPECT_EQ(key_.ReadValue(L"v", &narrow), row.reads_as_32 ? ERROR_SUCCESS : ERROR_CANTREAD);
    EXPECT_EQ(narrow, row.reads_as_32 ? 0x04030201u : 9);
    int64_t wide = 9;
    EXPECT_EQ(key_.ReadValue(L"v", &wide), row.reads_as_64 ? ERROR_SUCCESS : ERROR_CANTREAD);
    EXPECT_EQ(wide, row.reads_as_64 ? 0x0807060504030201 : 9);
  }
  DWORD number = 0;
  EXPECT_EQ(key_.ReadValue(L"missing", &number), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, OnlyWritingRightsCreateAKey) {
  EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, L"a", KEY_READ).Valid());
  EXPECT_TRUE(RegKey(HKEY_CURRENT_USER, L"a", KEY_SET_VALUE).Valid());
  EXPECT_TRUE(RegKey(HKEY_CURRENT_USER, L"b", KEY_CREATE_SUB_KEY).Valid());

  for (const DWORD expected : {REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY}) {
    DWORD disposition = 0;
    EXPECT_EQ(key_.Create(HKEY_CURRENT_USER, L"c\\d", KEY_READ, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, expected);
  }
}

TEST_F(Registry, AFailedStepClosesTheKey) {
  EXPECT_EQ(key_.OpenKey(L"missing", KEY_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key_.Valid());
  EXPECT_NE(key_.WriteValue(L"v", 0), ERROR_SUCCESS);
  EXPECT_FALSE(key_.HasValue(L"v"));
  EXPECT_EQ(key_.GetValueCount(), 0u);

  ASSERT_EQ(key_.Open(HKEY_CURRENT_USER, kPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
  EXPECT_NE(key_.CreateKey(std::wstring(300, L'x').c_str(), KEY_READ), ERROR_SUCCESS);
  EXPECT_FALSE(key_.Valid());
}

TEST_F(Registry, ANullNameDeletesNothing) {
  qxtest::LogCapture log;
  key_.WriteValue(L"v", 1);
  EXPECT_NE(key_.DeleteKey(nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(key_.HasValue(L"v"));
  EXPECT_EQ(log.TakeMessages(), "Check failed: name. ");
}

TEST_F(Registry, TheEditorRoundTripsEveryKindOfValue) {
  RegEdit editor(HKEY_CURRENT_USER, kPath, RegEdit::ACCESS_KEY_READ | RegEdit::ACCESS_KEY_WRITE);
  EXPECT_TRUE(editor.WriteValue(L"int", -2));
  EXPECT_TRUE(editor.WriteValue(L"unsigned", 0x81828384UL));
  EXPECT_TRUE(editor.WriteValue(L"wide", int64_t{-0x100000001}));
  EXPECT_TRUE(editor.WriteValue(L"文本", L"值"));
  EXPECT_EQ(editor.GetValueCount(), 4);
  EXPECT_EQ(Stored(L"int"), Raw(REG_DWORD, "\xFE\xFF\xFF\xFF"));
  EXPECT_EQ(Stored(L"unsigned"), Raw(REG_DWORD, "\x84\x83\x82\x81"));
  EXPECT_EQ(Stored(L"wide"), Raw(REG_QWORD, "\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF"));
  EXPECT_EQ(Stored(L"文本"), Raw(REG_SZ, BytesOf(L"值\0"s)));

  int number = 0;
  unsigned long bits = 0;
  int64_t wide = 0;
  std::wstring text;
  EXPECT_TRUE(editor.ReadValue(L"int", &number) && editor.ReadValue(L"unsigned", &bits) &&
              editor.ReadValue(L"wide", &wide) && editor.ReadValue(L"文本", &text));
  EXPECT_EQ(number, -2);
  EXPECT_EQ(wide, -0x100000001);
  EXPECT_EQ(text, L"值");

  EXPECT_TRUE(editor.DeleteValue(L"int"));
  EXPECT_FALSE(editor.HasValue(L"int") || editor.DeleteValue(L"int"));
  EXPECT_FALSE(editor.ReadValue(L"int", &number) || editor.ReadValue(L"int", &bits));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(bits, 0x81828384u);
}

TEST_F(Registry, TheEditorOpensAnApplicationsKeyOnlyToRead) {
  key_.WriteValue(L"v", 1);
  RegEdit editor(L"应用");
  EXPECT_TRUE(editor.HasValue(L"v"));
  EXPECT_FALSE(editor.WriteValue(L"v", 2));
  EXPECT_FALSE(RegEdit(L"missing").Valid());
}

TEST_F(Registry, TheEditorWalksDownAndDeletesAWholeTree) {
  constexpr uint32_t kAll = RegEdit::ACCESS_KEY_ALL_ACCESS;
  RegEdit editor;
  ASSERT_TRUE(editor.Create(HKEY_CURRENT_USER, L"top", kAll) && editor.CreateKey(L"a\\b", kAll));
  EXPECT_TRUE(editor.WriteValue(L"v", 1));
  ASSERT_TRUE(editor.Open(HKEY_CURRENT_USER, L"top\\a", kAll) && editor.OpenKey(L"b", kAll));
  EXPECT_TRUE(editor.HasValue(L"v"));

  ASSERT_TRUE(editor.Open(HKEY_CURRENT_USER, L"top", kAll));
  EXPECT_TRUE(editor.DeleteKey(L"a"));
  EXPECT_FALSE(editor.OpenKey(L"a", kAll));
}

TEST_F(Registry, CopiesOfAnEditorShareOneKey) {
  RegEdit survivor;
  EXPECT_FALSE(survivor.Valid());
  survivor = RegEdit(L"应用");
  EXPECT_TRUE(survivor.Valid());
  RegEdit(survivor).Close();
  EXPECT_FALSE(survivor.Valid());
}

TEST_F(Registry, TheEditorsFlagsBecomeAccessRights) {
  static REGSAM asked;
  const qxtest::ImportHook hook(
      "RegOpenKeyExW", +[](HKEY, LPCWSTR, DWORD, REGSAM access, HKEY*) -> LONG {
        asked = access;
        return ERROR_ACCESS_DENIED;
      });
  const std::pair<uint32_t, REGSAM> kCases[] = {{1, 0x20019}, {2, 0x20006}, {3, 0x2001F},
                                                {4, 0x20019}, {8, 0xF003F}, {0, 0}};
  for (const auto& [flags, rights] : kCases) {
    EXPECT_FALSE(RegEdit().Open(HKEY_CURRENT_USER, kPath, flags));
    EXPECT_EQ(asked, rights) << flags;
  }
}

}  // namespace
