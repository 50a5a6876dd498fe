#include "qxutil/app/support_ini_reader.h"

#include <memory>

#include "qxutil/app/application_folders.h"
#include "qxutil/base/lock.h"

namespace {

struct Slot {
  qx::Lock lock;
  std::unique_ptr<SupportIniReader> instance;
};

Slot& GetSlot() {
  static Slot slot;
  return slot;
}

}  // namespace

SupportIniReader* SupportIniReader::GetInstance() {
  auto& [lock, instance] = GetSlot();
  const qx::AutoLock hold(lock);
  if (!instance) {
    instance = std::make_unique<SupportIniReader>();
    instance->path_ = fw::system_util::GetHomePath() + L"config\\support.cfg";
  }
  return instance.get();
}

void SupportIniReader::Delete() {
  auto& [lock, instance] = GetSlot();
  const qx::AutoLock hold(lock);
  instance.reset();
}
