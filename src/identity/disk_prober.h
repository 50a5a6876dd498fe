#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "identity/machine.h"
#include "qxutil/identity/hard_disk_serial.h"

namespace qx::detail {

/// Runs one query about the disks of `machine` that hold a bootable partition, into `findings`.
class DiskProber {
 public:
  DiskProber(Machine& machine, internal::DiskFindings& findings);

  /// The first serial number from the devices, or else from WMI, or else an empty text.
  std::string FindSerial();

  /// Asks the devices, in ways that need ever more rights, until one way works. Replaces the list
  /// of serial numbers and returns the machine id.
  long getHardDriveComputerID();

  /// Replaces the list of serial numbers with what WMI reports.
  void CollectWmiSerials();

 private:
  /// The probes. The first is true if it collected a serial number; the others are if a drive
  /// answered, whatever it said.
  bool ReadPhysicalDriveInNTWithZeroRights(int disk);
  bool ReadPhysicalDriveInNTUsingSmart(int disk);
  bool ReadIdeDriveAsScsiDriveInNT();
  bool ReadPhysicalDriveInNTWithAdminRights(int disk);

  /// Runs `probe` on every disk. True if it was true for any.
  bool OnEveryDisk(bool (DiskProber::*probe)(int));

  /// True if the serial number was added to the list.
  bool Collect(const std::string& serial);
  void CollectIdentifyData(std::string_view data);

  /// Keeps `message` for GetErrorMessage() and returns false.
  bool Fail(std::string message);

  Machine& machine_;
  internal::DiskFindings& findings_;
  const std::vector<int> disks_;
};

}  // namespace qx::detail
