#include "qxutil/win/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxutil/win/auto_run.h"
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

TEST_F(Registry, ATreeGoesWholeWhateverTheLengthOfItsKeysNames) {
  // Windows stops at 255 characters; Wine makes one more.
  const std::wstring kLongest(255, L'y');
  const std::wstring kLonger(256, L'x');
  const std::wstring kBelow = kPath + L"\\"s;
  if (!RegKey(HKEY_CURRENT_USER, (kBelow + L"top\\" + kLonger).c_str(), KEY_SET_VALUE).Valid()) {
    GTEST_SKIP() << "This system makes no key name longer than 255 characters";
  }
  // Keys listed before, between and after the long names, all of which go, and one beside the tree.
  for (const std::wstring& name :
       {L"top\\a"s, L"top\\" + kLonger + L"\\" + kLongest, L"top\\" + kLonger + L"\\z",
        L"top\\" + kLongest, L"top\\z"s, L"kept"s}) {
    ASSERT_EQ(RegKey(HKEY_CURRENT_USER, (kBelow + name).c_str(), KEY_SET_VALUE).WriteValue(L"v", 1),
              ERROR_SUCCESS);
  }
  auto expected = registry_.Contents();
  ASSERT_TRUE(expected.contains(L"\\" + kBelow + L"top\\" + kLonger + L"\\" + kLongest));
  std::erase_if(expected, [&](const auto& entry) {
    return entry.first.starts_with(L"\\" + kBelow + L"top");
  });

  EXPECT_EQ(key_.DeleteKey(L"top"), ERROR_SUCCESS);
  EXPECT_EQ(registry_.Contents(), expected);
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

TEST_F(Registry, ANameWithANulIsRefusedAndChangesNothing) {
  constexpr uint32_t kAll = RegEdit::ACCESS_KEY_ALL_ACCESS;
  constexpr uint32_t kRead = RegEdit::ACCESS_KEY_READ;
  const HKEY kUser = HKEY_CURRENT_USER;
  // What each call would reach, given again before each, so that no fault hides the next one.
  const auto plant = [&] {
    RegKey key(kUser, kPath, KEY_SET_VALUE);
    const int64_t wide = 1;
    return key.WriteValue(L"v", 1) == ERROR_SUCCESS &&
           key.WriteValue(L"q", &wide, sizeof(wide), REG_QWORD) == ERROR_SUCCESS &&
           key.WriteValue(L"s", L"text") == ERROR_SUCCESS &&
           RegKey(kUser, (kPath + L"\\sub"s).c_str(), KEY_SET_VALUE).WriteValue(L"v", 1) ==
               ERROR_SUCCESS &&
           qx::win::AddCommandToAutoRun(kUser, L"v", L"command");
  };
  const auto held = [&] { return RegEdit(kUser, kPath, kAll); };

  // Each call with the name that it would reach if the system read the name only up to its NUL.
  const struct {
    const char* call;
    std::wstring reached;
    std::function<bool(const std::wstring&)> succeeds;
  } kCalls[] = {
      {"RegEdit(application)", L"应用", [&](auto& name) { return RegEdit(name).Valid(); }},
      {"RegEdit(root, path)", L"Software\\new",
       [&](auto& name) { return RegEdit(kUser, name, kAll).Valid(); }},
      {"Open", kPath, [&](auto& name) { return RegEdit().Open(kUser, name, kRead); }},
      {"Create", L"Software\\new", [&](auto& name) { return RegEdit().Create(kUser, name, kAll); }},
      {"OpenKey", L"sub", [&](auto& name) { return held().OpenKey(name, kRead); }},
      {"CreateKey", L"new", [&](auto& name) { return held().CreateKey(name, kAll); }},
      {"DeleteKey", L"sub", [&](auto& name) { return held().DeleteKey(name); }},
      {"HasValue", L"v", [&](auto& name) { return held().HasValue(name); }},
      {"DeleteValue", L"v", [&](auto& name) { return held().DeleteValue(name); }},
      {"ReadValue(int)", L"v",
       [&](auto& name) {
         int value = 0;
         return held().ReadValue(name, &value);
       }},
      {"ReadValue(unsigned long)", L"v",
       [&](auto& name) {
         unsigned long value = 0;
         return held().ReadValue(name, &value);
       }},
      {"ReadValue(int64_t)", L"q",
       [&](auto& name) {
         int64_t value = 0;
         return held().ReadValue(name, &value);
       }},
      {"ReadValue(text)", L"s",
       [&](auto& name) {
         std::wstring value;
         return held().ReadValue(name, &value);
       }},
      {"WriteValue(int)", L"v", [&](auto& name) { return held().WriteValue(name, 2); }},
      {"WriteValue(unsigned long)", L"v", [&](auto& name) { return held().WriteValue(name, 2UL); }},
      {"WriteValue(int64_t)", L"q",
       [&](auto& name) { return held().WriteValue(name, int64_t{2}); }},
      {"WriteValue(text)", L"s", [&](auto& name) { return held().WriteValue(name, L"other"); }},
      {"AddCommandToAutoRun", L"v",
       [&](auto& name) { return qx::win::AddCommandToAutoRun(kUser, name, L"other"); }},
      {"ReadCommandFromAutoRun", L"v",
       [&](auto& name) {
         std::wstring command;
         return qx::win::ReadCommandFromAutoRun(kUser, name, &command);
       }},
      {"RemoveCommandFromAutoRun", L"v",
       [&](auto& name) { return qx::win::RemoveCommandFromAutoRun(kUser, name); }},
  };
  for (const auto& row : kCalls) {
    for (const std::wstring& name : {L"\0"s + row.reached, row.reached + L"\0x"s}) {
      SCOPED_TRACE(testing::Message() << row.call << ", NUL at " << name.find(L'\0'));
      ASSERT_TRUE(plant());
      const auto before = registry_.Contents();
      EXPECT_FALSE(row.succeeds(name));
      EXPECT_EQ(registry_.Contents(), before);
    }
  }
}

/// Registry links below the current user's root, which the tests send to a private key. Each link
/// is made with a value of the name below holding the kernel's name of its target.
class RegistryLinks : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"", 0, nullptr, 0, KEY_READ, nullptr,
                                root_.Receive(), nullptr),
              ERROR_SUCCESS);
    root_name_ = KernelName(root_.Get());
    ASSERT_TRUE(root_name_.starts_with(L"\\REGISTRY\\"));
  }

  // Before the private root goes, since the system's own tree delete would follow them.
  void TearDown() override {
    for (const std::wstring& link : links_) Unlink(link);
  }

  /// Makes `name` a link to `target`; both are below the root, and the empty target is the root.
  void Link(const std::wstring& name, const std::wstring& target) {
    qx::ScopedRegistryKey link;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                                KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.Receive(), nullptr),
              ERROR_SUCCESS);
    links_.push_back(name);
    const std::wstring full = target.empty() ? root_name_ : root_name_ + L'\\' + target;
    ASSERT_EQ(::RegSetValueExW(link.Get(), kLinkValue, 0, REG_LINK,
                               reinterpret_cast<const BYTE*>(full.data()),
                               static_cast<DWORD>(full.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    // Were it a plain key, every case would pass.
    qx::ScopedRegistryKey reached;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, reached.Receive()) ==
        ERROR_SUCCESS) {
      ASSERT_EQ(KernelName(reached.Get()), full);
    }
  }

  /// True if `name` is there, as a key or as a link.
  static bool Exists(const std::wstring& name) {
    qx::ScopedRegistryKey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), REG_OPTION_OPEN_LINK, KEY_READ,
                           key.Receive()) == ERROR_SUCCESS;
  }

  /// Deletes the link `name` itself, whatever it leads to.
  static void Unlink(const std::wstring& name) {
    qx::ScopedRegistryKey link;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                        link.Receive()) == ERROR_SUCCESS) {
      NtFunction<LONG WINAPI(HANDLE)>("NtDeleteKey")(link.Get());
    }
  }

  static std::wstring KernelName(HKEY key) {
    constexpr int kKeyNameInformation = 3;
    // The name's length in bytes, then the name.
    ULONG reply[1024] = {};
    ULONG size = 0;
    const auto query = NtFunction<LONG WINAPI(HANDLE, int, void*, ULONG, ULONG*)>("NtQueryKey");
    if (query(key, kKeyNameInformation, reply, sizeof(reply), &size) != 0) return {};
    return {reinterpret_cast<const wchar_t*>(reply + 1), reply[0] / sizeof(wchar_t)};
  }

  template <class Function>
  static Function* NtFunction(const char* name) {
    const FARPROC address = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name);
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
  }

  static constexpr wchar_t kLinkValue[] = L"SymbolicLinkValue";
  const qxtest::PrivateRegistry registry_{HKEY_CURRENT_USER};
  qx::ScopedRegistryKey root_;
  std::wstring root_name_;
  std::vector<std::wstring> links_;
};

TEST_F(RegistryLinks, ATreeGoesWithItsLinksButNothingTheyLeadTo) {
  // Keys that hold a value, each of which stays unless it is in the tree that is deleted.
  const std::wstring kTree = L"Software\\tree\\a\\b";
  const std::wstring kSibling = L"Software\\sibling\\s";
  const std::wstring kBesideSoftware = L"kept";
  const struct {
    const char* what;
    std::wstring link, target, deleted;
  } kCases[] = {
      {"a link to a sibling", L"Software\\tree\\a\\link", L"Software\\sibling", L"tree"},
      {"a link to the tree's parent", L"Software\\tree\\a\\link", L"Software", L"tree"},
      {"a link to the hive's root", L"Software\\tree\\a\\link", L"", L"tree"},
      {"a link to nothing", L"Software\\tree\\link", L"Software\\none", L"tree"},
      {"the name a link to another tree", L"Software\\link", L"Software\\tree", L"link"},
      {"the name a link to the hive's root", L"Software\\link", L"", L"link"},
  };
  const struct {
    const char* what;
    std::function<bool(const std::wstring&)> deletes;
  } kDeleters[] = {
      {"RegKey",
       [](auto& name) {
         RegKey software(HKEY_CURRENT_USER, L"Software", KEY_ALL_ACCESS);
         return software.DeleteKey(name.c_str()) == ERROR_SUCCESS;
       }},
      {"RegEdit",
       [](auto& name) {
         return RegEdit(HKEY_CURRENT_USER, L"Software", RegEdit::ACCESS_KEY_READ).DeleteKey(name);
       }},
  };
  for (const auto& row : kCases) {
    for (const auto& deleter : kDeleters) {
      SCOPED_TRACE(testing::Message() << row.what << ", through " << deleter.what);
      for (const std::wstring& key : {kTree, kSibling, kBesideSoftware}) {
        ASSERT_EQ(RegKey(HKEY_CURRENT_USER, key.c_str(), KEY_SET_VALUE).WriteValue(L"v", 1),
                  ERROR_SUCCESS);
      }
      ASSERT_NO_FATAL_FAILURE(Link(row.link, row.target));

      EXPECT_TRUE(deleter.deletes(row.deleted));
      EXPECT_FALSE(Exists(L"Software\\" + row.deleted));
      EXPECT_FALSE(Exists(row.link));
      std::set<std::wstring> kept;
      for (const std::wstring& key : {kTree, kSibling, kBesideSoftware}) {
        if (RegKey(HKEY_CURRENT_USER, key.c_str(), KEY_READ).HasValue(L"v")) kept.insert(key);
      }
      std::set<std::wstring> expected = {kSibling, kBesideSoftware};
      if (row.deleted != L"tree") expected.insert(kTree);
      EXPECT_EQ(kept, expected);

      Unlink(row.link);
      ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software");
    }
  }
}

}  // namespace
