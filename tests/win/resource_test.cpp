#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "idle_program.h"
#include "qxutil/win/data_resource.h"
#include "qxutil/win/file_version_info.h"
#include "support/import_hook.h"
#include "support/log_capture.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_view_literals;
using qx::FileVersionInfo;
using Info = std::unique_ptr<qx::FileVersionInfoWin>;

Info Open(const std::filesystem::path& file) {
  return Info(static_cast<qx::FileVersionInfoWin*>(
      FileVersionInfo::CreateFileVersionInfo(qx::FilePath(file))));
}

/// A copy of the idle program whose version resource a test can alter.
class AlteredProgram {
 public:
  /// Where the entry of that name begins: with its length, its value's length and its type, two
  /// bytes each, and then the name.
  size_t Entry(std::wstring_view name) const {
    const std::string_view wide(reinterpret_cast<const char*>(name.data()),
                                name.size() * sizeof(wchar_t));
    return bytes_.find(wide) - 3 * sizeof(WORD);
  }

  void SetValueLength(std::wstring_view name, char length) {
    bytes_.at(Entry(name) + sizeof(WORD)) = length;
  }

  /// The whole resource.
  std::string Resource() const {
    WORD size = 0;
    std::memcpy(&size, &bytes_.at(resource_), sizeof(size));
    return bytes_.substr(resource_, size);
  }

  void Overwrite(size_t position, std::string_view bytes) {
    bytes_.replace(position, bytes.size(), bytes);
  }
  void OverwriteResource(std::string_view bytes) { Overwrite(resource_, bytes); }

  Info Read() const {
    qxtest::WriteBytes(folder_ / L"程序.exe", bytes_);
    return Open(folder_ / L"程序.exe");
  }

 private:
  const qxtest::TempFolder folder_;
  std::string bytes_ = qxtest::ReadBytes(IdleProgram());
  const size_t resource_ = Entry(L"VS_VERSION_INFO");
};

TEST(FileVersionInfo, EachGetterReadsItsOwnValue) {
  const Info info = Open(IdleProgram());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->company_name(), L"公司");
  EXPECT_EQ(info->company_short_name(), L"company short");
  EXPECT_EQ(info->product_name(), L"product");
  EXPECT_EQ(info->product_short_name(), L"product short");
  EXPECT_EQ(info->internal_name(), L"internal");
  EXPECT_EQ(info->product_version(), L"5.6");
  EXPECT_EQ(info->private_build(), L"private");
  EXPECT_EQ(info->special_build(), L"special");
  EXPECT_EQ(info->comments(), L"remarks");
  EXPECT_EQ(info->original_filename(), L"idle.exe");
  EXPECT_EQ(info->file_description(), L"description");
  EXPECT_EQ(info->file_version(), L"1, 2, 3, 4");
  EXPECT_EQ(info->legal_copyright(), L"copyright");
  EXPECT_EQ(info->legal_trademarks(), L"trademarks");
  EXPECT_EQ(info->last_change(), L"change");
  EXPECT_TRUE(info->is_official_build());
  ASSERT_TRUE(info->fixed_file_info());
  EXPECT_EQ(info->fixed_file_info()->dwFileVersionLS, 0x00030004u);
}

TEST(FileVersionInfo, FallsBackOnTheUsersLanguageAndThenOnCodePage1252) {
  const Info info = Open(IdleProgram());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetStringValue(L"Second"), L"user, own");
  EXPECT_EQ(info->GetStringValue(L"Third"), L"own, 1252");
  EXPECT_EQ(info->GetStringValue(L"Fourth"), L"user, 1252");

  std::wstring value = L"untouched";
  EXPECT_FALSE(info->GetValue(L"Elsewhere", &value));
  EXPECT_FALSE(info->GetValue(std::wstring(1000, L'x'), &value));
  EXPECT_EQ(value, L"untouched");
}

TEST(FileVersionInfo, ReadsALoadedModule) {
  const std::unique_ptr<FileVersionInfo> info(
      FileVersionInfo::CreateFileVersionInfoForModule(::GetModuleHandleW(L"qxutil.dll")));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->original_filename(), L"qxutil.dll");
  EXPECT_FALSE(info->is_official_build());

  int no_module = 0;
  EXPECT_FALSE(
      FileVersionInfo::CreateFileVersionInfoForModule(reinterpret_cast<HMODULE>(&no_module)));
}

TEST(FileVersionInfo, NeedsAResourceWithATranslation) {
  const qxtest::TempFolder folder;
  qxtest::WriteBytes(folder / "text.exe", "MZ, but no program");
  EXPECT_FALSE(Open(folder / "text.exe"));
  EXPECT_FALSE(Open(folder / "missing.exe"));
  EXPECT_FALSE(Open(qxtest::ThisProgram()));

  AlteredProgram program;
  program.SetValueLength(L"Translation", 3);
  EXPECT_FALSE(program.Read());
  program.SetValueLength(L"Translation", 4);
  EXPECT_TRUE(program.Read());
  program.Overwrite(program.Entry(L"Translation"), "no such entry");
  EXPECT_FALSE(program.Read());
}

TEST(FileVersionInfo, AValueEndsAtItsStatedLength) {
  AlteredProgram program;
  program.SetValueLength(L"Comments", 3);
  program.SetValueLength(L"ProductName", 0);
  program.SetValueLength(L"LastChange", 100);
  const Info info = program.Read();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->comments(), L"rem");
  EXPECT_EQ(info->last_change(), L"change");
  std::wstring value = L"untouched";
  EXPECT_TRUE(info->GetValue(L"ProductName", &value));
  EXPECT_EQ(value, L"");
}

/// While it exists, the block that the DLL allocates for a resource ends at a guard page.
class GuardedBlock {
  static inline qxtest::GuardedBuffer* buffer_;
  static inline void* block_;

  static void* Allocate(size_t count, size_t size) {
    const size_t aligned = (count * size + 7) / 8 * 8;
    return block_ = std::memset(buffer_->Tail(aligned), 0, aligned);
  }
  static void Free(void* memory) {
    if (memory != block_) std::free(memory);
  }

 public:
  GuardedBlock() { buffer_ = &memory_; }

 private:
  qxtest::GuardedBuffer memory_;
  const qxtest::ImportHook allocating_{"calloc", Allocate};
  const qxtest::ImportHook freeing_{"free", Free};
};

TEST(FileVersionInfo, LengthsThatPointFarOutsideTheResourceFindNothing) {
  const GuardedBlock guard;
  AlteredProgram program;
  program.Overwrite(program.Entry(L"040704b0"), "\xFF\xFF\x00\x70"sv);
  const Info info = program.Read();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->comments(), L"");
}

TEST(FileVersionInfo, SurvivesMutatedResources) {
  const GuardedBlock guard;
  AlteredProgram program;
  const std::string sample = program.Resource();
  const auto check = [&](std::string_view bytes) {
    program.OverwriteResource(sample);
    program.OverwriteResource(bytes.substr(0, sample.size()));
    const Info info = program.Read();
    if (!info) return;
    for (const wchar_t* name : {L"CompanyName", L"Official Build", L"Fourth", L"Missing"}) {
      EXPECT_LT(info->GetStringValue(name).size(), sample.size());
    }
  };
  qxtest::ForEachMutation({sample}, check, qxtest::InputCost::kFile);
}

TEST(DataResource, IsFoundByItsIdAndType) {
  using qx::win::GetDataResourceFromModule;
  const qx::ScopedModule module(
      ::LoadLibraryExW(IdleProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  qxtest::LogCapture log;
  void* data = nullptr;
  size_t length = 0;
  ASSERT_TRUE(GetDataResourceFromModule(module.Get(), 7, &data, &length));
  EXPECT_EQ(std::string_view(static_cast<char*>(data), length), "a\0b"sv);
  EXPECT_FALSE(GetDataResourceFromModule(module.Get(), 8, &data, &length));
  EXPECT_FALSE(GetDataResourceFromModule(nullptr, 7, &data, &length));
  EXPECT_EQ(log.TakeMessages(), "");

  for (const int id : {0x10007, -1}) {
    EXPECT_FALSE(GetDataResourceFromModule(module.Get(), id, &data, &length));
    EXPECT_EQ(log.TakeMessages(), "Check failed: false. ");
  }
}

}  // namespace
