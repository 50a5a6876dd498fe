#include "win/key_tree.h"

#include <utility>
#include <vector>

#include "base/find_function.h"
#include "qxutil/base/scoped_resource.h"
#include "win/key_name.h"

namespace qx::detail {
namespace {

/// What each key of the tree is opened with: its name read, its subkeys listed, itself deleted.
constexpr REGSAM kTreeRights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE;

/// The longest name that a key can have, with its terminator.
constexpr DWORD kNameCapacity = 256;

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
  while (!path.empty()) {
    const HKEY key = path.back().Get();
    wchar_t subkey[kNameCapacity];
    DWORD length = kNameCapacity;
    // Always the first: every subkey listed before it is gone.
    const LONG listed =
        ::RegEnumKeyExW(key, 0, subkey, &length, nullptr, nullptr, nullptr, nullptr);
    if (listed == ERROR_NO_MORE_ITEMS) {
      if (const LONG error = DeleteHeldKey(key)) return error;
      path.pop_back();
      continue;
    }
    if (listed != ERROR_SUCCESS) return listed;
    ScopedRegistryKey next;
    if (const LONG error =
            ::RegOpenKeyExW(key, subkey, REG_OPTION_OPEN_LINK, kTreeRights, next.Receive())) {
      return error;
    }
    path.push_back(std::move(next));
  }
  return ERROR_SUCCESS;
}

}  // namespace qx::detail
