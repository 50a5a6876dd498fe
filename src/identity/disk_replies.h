#pragma once

// What a disk's replies say. Peers have stored the results, so every quirk here has to stay.

#include <string>
#include <string_view>

namespace qx::detail {

/// The serial number in a STORAGE_DEVICE_DESCRIPTOR, without spaces and at most 999 characters.
/// Text that reads as the hexadecimal form of printable characters is decoded. Empty if there is
/// none, if its offset lies outside `reply`, or if it is not printable.
std::string ReadDescriptorSerial(std::string_view reply);

/// Texts from the 256 words of an ATA IDENTIFY reply, without spaces.
struct DriveIdentity {
  std::string serial;
  std::string model;
};
DriveIdentity ReadIdentifyData(std::string_view data);

/// Whether the model field of IDENTIFY data is filled in, as it is not for an empty bay.
bool HasModel(std::string_view data);

/// Whether the first or the twentieth character is a letter or a digit.
bool LooksLikeSerial(std::string_view serial);

/// Whether it holds a run of zeros, as the numbers that many disks share do.
bool IsPlaceholderSerial(std::string_view serial);

/// A number from 200000001 to 699999999, made of the serial number and the model's maker.
long ComputeMachineId(std::string_view serial, std::string_view model);

}  // namespace qx::detail
