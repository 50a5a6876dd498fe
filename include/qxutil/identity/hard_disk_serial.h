#pragma once

#include <string>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/identity/mac_info.h"

namespace qx::internal {

/// What the disk queries of one MasterHardDiskSerial have found.
struct DiskFindings {
  std::string serialText;               ///< The last serial number that looked like one.
  std::string modelText;                ///< The model of the last drive that IDENTIFY collected.
  std::string errorText;                ///< The last complaint, kept from one query to the next.
  std::vector<std::string> serialList;  ///< What the last query collected, in the order found.
};

}  // namespace qx::internal

/// Identifies the machine by its system disks, those with a bootable partition, and by its network
/// adapters. Every query asks the system afresh and can be slow; rav::GetDevInfoInterface keeps the
/// answers. Nothing throws or logs. An object serves one thread at a time.
///
/// The disk queries initialise COM for as long as they need it. They also set the process's default
/// COM security, so a host that wants its own must call CoInitializeSecurity() first.
class QX_API MasterHardDiskSerial {
 public:
  /// The first system disk's serial number, without spaces, or an empty text. It is the device's
  /// own answer, unless that is missing or contains "00000000"; then it is WMI's. Always returns 0.
  int GetSerialNo(std::string& serial);

  /// What WMI reports for the system disks, without spaces but otherwise unfiltered. A disk is
  /// listed once for each of its bootable partitions.
  void GetSerialNo(std::vector<std::string>& serials);

  /// Every serial number that the last GetSerialNo() collected. Asks the system nothing.
  void GetSystemSerialNo(std::vector<std::string>& serials) const;

  /// Writes why a device request last failed to `text`, which must hold 256 characters, and returns
  /// 0; or returns -1 if none has failed yet. A later success does not clear the message.
  int GetErrorMessage(wchar_t* text) const;

  /// Replaces `list` with the adapters that have a 6-byte hardware address, connected or not, in
  /// the system's order. False if there is none.
  bool GetAllMAC(std::vector<rav::MAC_INFO>& list) const;

  /// The same for the Ethernet and wireless adapters that the registry marks as physical.
  bool GetAllPhysicalMAC(std::vector<rav::MAC_INFO>& list) const;

  /// The address of the first adapter of GetAllMAC(), even one that is not connected. False, with
  /// an empty text, if there is none.
  bool GetFirstActiveMAC(std::string& mac) const;

  /// The same for GetAllPhysicalMAC().
  bool GetFristEthernetMac(std::string& mac) const;

 private:
  qx::internal::DiskFindings findings_;
};
