#include "win/key_tree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/find_function.h"
#include "qxutil/base/scoped_resource.h"
#include "win/key_name.h"

namespace qx::detail {
namespace {

/// What each key of the tree is opened with: its name read, its subkeys listed, itself deleted.
constexpr REGSAM kTreeRights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE;

/// Room for a name of the longest that Windows makes, 255 characters, with its terminator. Wine
/// makes longer ones, which the walk makes room for as it meets them.
constexpr size_t kUsualNameCapacity = 256;

/// Room for the longest name that the system can report at all: names travel as counted strings,
/// whose length in bytes is 16 bits.
constexpr size_t kLargestNameCapacity = 0xFFFF / sizeof(wchar_t) + 1;

using DeleteKeyCall = LONG WINAPI(HANDLE key);

/// Deletes the key that `key` holds, which must have no subkeys left. The system's own deleting
/// calls take a name and open it again, through the link if it is one.
LONG DeleteHeldKey(HKEY key) {
  const auto delete_key =
      FindFunction<DeleteKeyCall>(::GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey");
  if (!delete_key) return ERROR_CALL_NOT_IMPLEMENTED;
  const LONG status = delete_key(key);
  return status == 0 ? ERROR_SUCCESS : ErrorOfStatus(status);
}

/// Reads the name of the first subkey of `key` into `name`, growing it until the name fits. The
/// system reports no length for a name that does not fit, so the key is asked for its longest.
LONG ReadFirstSubkeyName(HKEY key, std::vector<wchar_t>& name) {
  for (;;) {
    auto length = static_cast<DWORD>(name.size());
    const LONG listed =
        ::RegEnumKeyExW(key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (listed != ERROR_MORE_DATA || name.size() >= kLargestNameCapacity) return listed;
    DWORD longest = 0;
    if (const LONG error =
            ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr)) {
      return error;
    }
    // Twice the room if the key names no longer subkey than fits: one came and went between the
    // two calls.
    const size_t reported = size_t{longest} + 1;
    name.resize(
        std::min(reported > name.size() ? reported : name.size() * 2, kLargestNameCapacity));
  }
}

}  // namespace

LONG DeleteKeyTree(HKEY parent, const wchar_t* name) {
  ScopedRegistryKey top;
  if (const LONG error = OpenOwnKey(parent, name, REG_OPTION_OPEN_LINK, kTreeRights, top)) {
    return error;
  }
  // Judged on the handle that the walk starts from, so that the check and the delete are one key.
  std::wstring top_name;
  if (const LONG error = ReadKeyName(top.Get(), &top_name)) return error;
  if (IsPredefinedKeyName(top_name)) return ERROR_ACCESS_DENIED;

  // The keys from the top down to the one in hand, each open: a stack of our own, since a tree,
  // unlike the thread's stack, has no depth that it keeps within.
  std::vector<ScopedRegistryKey> path;
  path.push_back(std::move(top));
  std::vector<wchar_t> subkey(kUsualNameCapacity);
  while (!path.empty()) {
    const HKEY key = path.back().Get();
    // Always the first: every subkey listed before it is gone.
    const LONG listed = ReadFirstSubkeyName(key, subkey);
    if (listed == ERROR_NO_MORE_ITEMS) {
      if (const LONG error = DeleteHeldKey(key)) return error;
      path.pop_back();
      continue;
    }
    if (listed != ERROR_SUCCESS) return listed;
    ScopedRegistryKey next;
    if (const LONG error = ::RegOpenKeyExW(key, subkey.data(), REG_OPTION_OPEN_LINK, kTreeRights,
                                           next.Receive())) {
      return error;
    }
    path.push_back(std::move(next));
  }
  return ERROR_SUCCESS;
}

}  // namespace qx::detail
