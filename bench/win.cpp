#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/win/registry.h"
#include "support/comparison.h"
#include "support/private_registry.h"

// After the Windows headers.
#include <shlwapi.h>

namespace {

constexpr int kBreadth = 10;
constexpr wchar_t kTree[] = L"tree";

/// A tree of 1 + 10 + 100 keys below `parent`, each with a value, as settings are kept.
void Plant(HKEY parent) {
  for (int i = 0; i < kBreadth; ++i) {
    for (int j = 0; j < kBreadth; ++j) {
      const std::wstring name =
          std::wstring(kTree) + L"\\" + std::to_wstring(i) + L"\\" + std::to_wstring(j);
      qx::win::RegKey(parent, name.c_str(), KEY_SET_VALUE).WriteValue(L"v", 1);
    }
  }
}

template <class Delete>
qxbench::Comparison::Body Deleting(Delete delete_tree) {
  return [delete_tree](benchmark::State& state) {
    const qxtest::PrivateRegistry registry(HKEY_CURRENT_USER);
    // The same key, held once by each side.
    qx::ScopedRegistryKey parent;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      parent.Receive(), nullptr);
    qx::win::RegKey ours(HKEY_CURRENT_USER, L"Software", KEY_READ);
    for (auto _ : state) {
      state.PauseTiming();
      Plant(parent.Get());
      state.ResumeTiming();
      if (delete_tree(parent.Get(), ours) != ERROR_SUCCESS) state.SkipWithError("the tree stayed");
    }
  };
}

// The system's own delete, which walks the tree by names and so follows links.
const qxbench::Comparison kDeleteKey("win/delete_key", 1.1,
                                     Deleting([](HKEY, qx::win::RegKey& parent) {
                                       return parent.DeleteKey(kTree);
                                     }),
                                     Deleting([](HKEY parent, qx::win::RegKey&) {
                                       return static_cast<LONG>(::SHDeleteKeyW(parent, kTree));
                                     }));

}  // namespace
