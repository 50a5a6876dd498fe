#include <gtest/gtest.h>
#include <json/json.h>
#include <sqlite3.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The names in the DLL's export table; those of C++ are mangled.
std::vector<std::string_view> ExportedNames() {
  const auto* base = reinterpret_cast<const char*>(::GetModuleHandleW(L"qxutil.dll"));
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
      base + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
  const auto* offsets = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
  std::vector<std::string_view> names;
  for (DWORD i = 0; i < table->NumberOfNames; ++i) names.emplace_back(base + offsets[i]);
  return names;
}

TEST(Exports, NothingPrivateAndNoOtherLibrary) {
  const std::vector<std::string_view> names = ExportedNames();
  ASSERT_FALSE(names.empty());
  for (const std::string_view name : names) {
    // SQLite's is the only C interface, so any other plain name is zlib's or its kin's.
    EXPECT_TRUE(name.starts_with("_Z") || name.starts_with("sqlite3_")) << name;
    for (const std::string_view hidden : {"2qx6detail", "9log4cplus"}) {
      EXPECT_EQ(name.find(hidden), name.npos) << name;
    }
  }
}

TEST(Exports, SqliteIsThreadSafeAndRunsQueries) {
  EXPECT_EQ(sqlite3_threadsafe(), 1);

  sqlite3* opened = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &opened), SQLITE_OK);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);

  std::string sum;
  const auto keep = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0];
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(db.get(),
                         "CREATE TABLE t(n); INSERT INTO t VALUES (40), (2); SELECT sum(n) FROM t",
                         keep, &sum, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sum, "42");
}

TEST(Exports, JsoncppParsesWritesAndThrowsAcrossTheBoundary) {
  Json::Value root;
  ASSERT_TRUE(Json::Reader().parse(R"({ "list": [1, "two"] })", root));
  EXPECT_EQ(root["list"][1].asString(), "two");
  EXPECT_EQ(Json::FastWriter().write(root), "{\"list\":[1,\"two\"]}\n");
  EXPECT_THROW(root["list"].asInt(), Json::LogicError);
}

TEST(Exports, TheDllHasAVersionResource) {
  std::vector<char> block(::GetFileVersionInfoSizeW(L"qxutil.dll", nullptr));
  ASSERT_TRUE(::GetFileVersionInfoW(L"qxutil.dll", 0, block.size(), block.data()));
  void* name = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      ::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductName", &name, &length));
  EXPECT_STREQ(static_cast<const wchar_t*>(name), L"qxutil");
}

}  // namespace
