#include "qxutil/files/path_service.h"

#include <cstdint>
#include <map>
#include <ranges>
#include <vector>

#include "files/known_paths.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"
#include "qxutil/files/file_util.h"

namespace qx {
namespace {

using Providers = std::vector<PathService::ProviderFunc>;

struct PathData {
  // Cached answers may have been derived from the old value, and so may those being computed.
  void OverridesChanged() {
    cache.clear();
    ++generation;
  }

  Lock lock;
  std::map<int, FilePath> cache;
  std::map<int, FilePath> overrides;
  Providers providers = {detail::ProvideKnownPath};  // Oldest first.
  uint64_t generation = 0;
};

constinit LazyInstance<PathData> g_path_data;

FilePath AskProviders(const Providers& providers, int key) {
  for (const PathService::ProviderFunc provider : providers | std::views::reverse) {
    FilePath path;
    if (provider(key, &path)) return path;
    DCHECK(path.empty()) << "provider should not have modified path";
  }
  return {};
}

// Empty if the key has no answer.
FilePath LookUp(PathData& data, int key) {
  const AutoLock hold(data.lock);
  for (const auto* known : {&data.cache, &data.overrides}) {
    if (const auto found = known->find(key); found != known->end()) return found->second;
  }

  const uint64_t generation = data.generation;
  const Providers providers = data.providers;
  FilePath path;
  {
    const AutoUnlock release(data.lock);
    path = AskProviders(providers, key);
  }
  if (!path.empty() && data.generation == generation) data.cache[key] = path;
  return path;
}

}  // namespace

bool PathService::Get(int key, FilePath* result) {
  DCHECK(result);
  DCHECK_GE(key, qx::DIR_CURRENT);
  if (key == DIR_CURRENT) return file_util::GetCurrentDirectoryW(result);

  const FilePath path = LookUp(g_path_data.Get(), key);
  if (path.empty()) return false;
  *result = path;
  return true;
}

bool PathService::Override(int key, const FilePath& path) {
  return OverrideAndCreateIfNeeded(key, path, /*create=*/true);
}

bool PathService::OverrideAndCreateIfNeeded(int key, const FilePath& path, bool create) {
  DCHECK_GT(key, qx::DIR_CURRENT) << "invalid path key";
  FilePath absolute = path;
  if (!file_util::AbsolutePath(&absolute)) return false;
  if (create && !file_util::PathExists(path) && !file_util::CreateDirectoryW(path)) return false;

  PathData& data = g_path_data.Get();
  const AutoLock hold(data.lock);
  data.overrides[key] = absolute;
  data.OverridesChanged();
  return true;
}

bool PathService::RemoveOverride(int key) {
  PathData& data = g_path_data.Get();
  const AutoLock hold(data.lock);
  if (data.overrides.erase(key) == 0) return false;
  data.OverridesChanged();
  return true;
}

void PathService::RegisterProvider(ProviderFunc provider, int key_start, int key_end) {
  DCHECK_GT(key_end, key_start);
  PathData& data = g_path_data.Get();
  const AutoLock hold(data.lock);
  data.providers.push_back(provider);
}

}  // namespace qx
