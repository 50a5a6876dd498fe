#include "qxutil/identity/hard_disk_serial.h"

#include "identity/disk_prober.h"
#include "identity/machine.h"
#include "identity/network_tables.h"
#include "qxutil/strings/bounded_copy.h"
#include "qxutil/strings/utf_conversions.h"

using qx::detail::AdapterKinds;
using qx::detail::CollectMacInfos;
using qx::detail::DiskProber;
using qx::detail::FirstMac;
using qx::detail::OpenThisMachine;

int MasterHardDiskSerial::GetSerialNo(std::string& serial) {
  serial = DiskProber(*OpenThisMachine(), findings_).FindSerial();
  return 0;
}

void MasterHardDiskSerial::GetSerialNo(std::vector<std::string>& serials) {
  DiskProber(*OpenThisMachine(), findings_).CollectWmiSerials();
  GetSystemSerialNo(serials);
}

void MasterHardDiskSerial::GetSystemSerialNo(std::vector<std::string>& serials) const {
  serials = findings_.serialList;
}

int MasterHardDiskSerial::GetErrorMessage(wchar_t* text) const {
  constexpr size_t kTextSize = 256;
  if (findings_.errorText.empty()) return -1;
  qx::wcslcpy(text, qx::ASCIIToWide(findings_.errorText).c_str(), kTextSize);
  return 0;
}

bool MasterHardDiskSerial::GetAllMAC(std::vector<rav::MAC_INFO>& list) const {
  list = CollectMacInfos(AdapterKinds::kAll);
  return !list.empty();
}

bool MasterHardDiskSerial::GetAllPhysicalMAC(std::vector<rav::MAC_INFO>& list) const {
  list = CollectMacInfos(AdapterKinds::kPhysical);
  return !list.empty();
}

bool MasterHardDiskSerial::GetFirstActiveMAC(std::string& mac) const {
  mac = FirstMac(AdapterKinds::kAll);
  return !mac.empty();
}

bool MasterHardDiskSerial::GetFristEthernetMac(std::string& mac) const {
  mac = FirstMac(AdapterKinds::kPhysical);
  return !mac.empty();
}
