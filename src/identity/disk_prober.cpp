#include "identity/disk_prober.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "files/entries.h"
#include "identity/disk_replies.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/string_printf.h"

// After <windows.h>, which they need.
#include <ntddscsi.h>
#include <winioctl.h>

namespace qx::detail {
namespace {

constexpr DWORD kQueryOnly = 0;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Both records end in the first byte of their data.
constexpr size_t kCommandSize = offsetof(SENDCMDINPARAMS, bBuffer);
constexpr size_t kReplyHeaderSize = offsetof(SENDCMDOUTPARAMS, bBuffer);

struct MiniportRequest {
  SRB_IO_CONTROL header;
  SENDCMDINPARAMS command;
};

// The first `size` bytes of `record`.
template <class Record>
std::span<const std::byte> BytesOf(const Record& record, size_t size = sizeof(Record)) {
  return std::as_bytes(std::span(&record, 1)).first(size);
}

std::string DrivePath(int disk) { return R"(\\.\PhysicalDrive)" + std::to_string(disk); }

int LastError() { return static_cast<int>(::GetLastError()); }

std::vector<int> GetSysDriveID(Machine& machine) {
  std::vector<int> disks;
  for (const WmiValue& value : machine.Select(
           L"SELECT * FROM Win32_DiskPartition WHERE Bootable = TRUE", L"DiskIndex", kAllResults)) {
    if (const int* disk = std::get_if<int>(&value)) disks.push_back(*disk);
  }
  return disks;
}

// Asks for the SMART version, and gives the reply's map of the IDE devices present.
std::optional<BYTE> GetDeviceMap(Device& device) {
  std::array<char, sizeof(GETVERSIONINPARAMS)> reply = {};
  if (!device.Control(SMART_GET_VERSION, {}, reply)) return std::nullopt;
  return std::bit_cast<GETVERSIONINPARAMS>(reply).bIDEDeviceMap;
}

// These three give the IDENTIFY data, which follows the reply's headers.

std::optional<std::string> SmartIdentify(Device& device) {
  SENDCMDINPARAMS command = {};
  command.irDriveRegs.bCommandReg = ID_CMD;
  std::string reply(sizeof(command) + IDENTIFY_BUFFER_SIZE, '\0');
  if (!device.Control(SMART_RCV_DRIVE_DATA, BytesOf(command), reply)) return std::nullopt;
  return reply.substr(kReplyHeaderSize);
}

std::optional<std::string> MiniportIdentify(Device& controller, int disk) {
  constexpr ULONG kMiniportIdentify = 0x1B0501;
  constexpr ULONG kTimeout = 10000;
  constexpr ULONG kPayloadSize = sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE;
  constexpr size_t kHeaderSize = sizeof(SRB_IO_CONTROL);

  MiniportRequest request = {};
  request.header.HeaderLength = kHeaderSize;
  std::ranges::copy(std::string_view("SCSIDISK"), request.header.Signature);
  request.header.Timeout = kTimeout;
  request.header.ControlCode = kMiniportIdentify;
  request.header.Length = kPayloadSize;
  request.command.irDriveRegs.bCommandReg = ID_CMD;
  request.command.bDriveNumber = disk;

  std::string reply(kHeaderSize + kPayloadSize, '\0');
  if (!controller.Control(IOCTL_SCSI_MINIPORT, BytesOf(request, kHeaderSize + kCommandSize),
                          reply)) {
    return std::nullopt;
  }
  return reply.substr(kHeaderSize + kReplyHeaderSize);
}

std::optional<std::string> DoIDENTIFY(Device& device, BYTE opcode, BYTE drive) {
  constexpr BYTE kFirstDrive = 0xA0;
  constexpr BYTE kSecondDrive = 0xB0;

  SENDCMDINPARAMS command = {};
  command.cBufferSize = IDENTIFY_BUFFER_SIZE;
  command.irDriveRegs.bSectorCountReg = 1;
  command.irDriveRegs.bDriveHeadReg = drive % 2 == 0 ? kFirstDrive : kSecondDrive;
  command.irDriveRegs.bCommandReg = opcode;
  command.bDriveNumber = drive;

  std::string reply(kReplyHeaderSize + IDENTIFY_BUFFER_SIZE, '\0');
  if (!device.Control(SMART_RCV_DRIVE_DATA, BytesOf(command, kCommandSize), reply)) {
    return std::nullopt;
  }
  return reply.substr(kReplyHeaderSize);
}

// The map's high four bits say which of the first four drives are packet devices.
bool IsPacketDevice(BYTE device_map, int disk) {
  constexpr int kMappedDrives = 4;
  return disk >= 0 && disk < kMappedDrives && (device_map >> (kMappedDrives + disk) & 1) != 0;
}

}  // namespace

DiskProber::DiskProber(Machine& machine, internal::DiskFindings& findings)
    : machine_(machine), findings_(findings), disks_(GetSysDriveID(machine)) {}

std::string DiskProber::FindSerial() {
  getHardDriveComputerID();
  if (findings_.serialList.empty()) CollectWmiSerials();
  return findings_.serialList.empty() ? std::string() : findings_.serialList.front();
}

long DiskProber::getHardDriveComputerID() {
  findings_.serialText.clear();
  findings_.serialList.clear();
  if (!OnEveryDisk(&DiskProber::ReadPhysicalDriveInNTWithZeroRights) &&
      !OnEveryDisk(&DiskProber::ReadPhysicalDriveInNTUsingSmart) &&
      !ReadIdeDriveAsScsiDriveInNT()) {
    OnEveryDisk(&DiskProber::ReadPhysicalDriveInNTWithAdminRights);
  }
  return ComputeMachineId(findings_.serialText, findings_.modelText);
}

void DiskProber::CollectWmiSerials() {
  constexpr size_t kMaxResultsPerDisk = 9;
  constexpr size_t kMaxLength = 255;

  findings_.serialList.clear();
  for (const int disk : disks_) {
    const std::wstring query =
        L"SELECT * FROM Win32_DiskDrive WHERE Index = " + std::to_wstring(disk);
    for (const WmiValue& value : machine_.Select(query, L"SerialNumber", kMaxResultsPerDisk)) {
      const auto* text = std::get_if<std::wstring>(&value);
      if (!text || text->empty()) continue;
      std::string serial = SysWideToNativeMB(*text).substr(0, kMaxLength);
      std::erase(serial, ' ');
      findings_.serialList.push_back(std::move(serial));
    }
  }
}

// The number that opens a message below is a fixed code for that failure.

bool DiskProber::ReadPhysicalDriveInNTWithZeroRights(int disk) {
  constexpr size_t kReplySize = 10000;

  const std::string path = DrivePath(disk);
  const auto device = machine_.OpenDevice(path, kQueryOnly, kShareReadWrite);
  if (!device) {
    return Fail("376 ReadPhysicalDriveInNTWithZeroRights ERROR CreateFileA(" + path +
                ") returned INVALID_HANDLE_VALUE");
  }

  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  std::string reply(kReplySize, '\0');
  if (!device->Control(IOCTL_STORAGE_QUERY_PROPERTY, BytesOf(query), reply)) {
    return Fail(
        StringPrintf("DeviceIOControl IOCTL_STORAGE_QUERY_PROPERTY error = %d\n", LastError()));
  }
  return Collect(ReadDescriptorSerial(reply));
}

bool DiskProber::ReadPhysicalDriveInNTUsingSmart(int disk) {
  const std::string path = DrivePath(disk);
  const auto device = machine_.OpenDevice(path, kReadWrite, kShareAll);
  if (!device) {
    return Fail(
        StringPrintf("170 ReadPhysicalDriveInNTUsingSmart ERROR, CreateFileA(%s) returned "
                     "INVALID_HANDLE_VALUE Error Code %d",
                     path.c_str(), LastError()));
  }

  if (!GetDeviceMap(*device)) {
    return Fail(
        StringPrintf("\n189 ReadPhysicalDriveInNTUsingSmart ERROR DeviceIoControl(%d, "
                     "SMART_GET_VERSION) returned 0, error is %d",
                     device->HandleValue(), LastError()));
  }

  const auto data = SmartIdentify(*device);
  if (!data) return Fail("SMART_RCV_DRIVE_DATA IOCTL");
  CollectIdentifyData(*data);
  return true;
}

bool DiskProber::ReadIdeDriveAsScsiDriveInNT() {
  bool answered = false;
  for (const char* path : {R"(\\.\Scsi0:)", R"(\\.\Scsi1:)"}) {
    const auto controller = machine_.OpenDevice(path, kReadWrite, kShareReadWrite);
    if (!controller) continue;
    for (const int disk : disks_) {
      const auto data = MiniportIdentify(*controller, disk);
      if (!data || !HasModel(*data)) continue;
      CollectIdentifyData(*data);
      answered = true;
    }
  }
  return answered;
}

bool DiskProber::ReadPhysicalDriveInNTWithAdminRights(int disk) {
  const std::string path = DrivePath(disk);
  const auto device = machine_.OpenDevice(path, kReadWrite, kShareReadWrite);
  if (!device) {
    return Fail("63 ReadPhysicalDriveInNTWithAdminRights ERROR ,CreateFileA(" + path +
                ") returned INVALID_HANDLE_VALUE");
  }

  // A request that fails leaves the map empty, and is reported as that.
  const BYTE device_map = GetDeviceMap(*device).value_or(0);
  if (device_map == 0) {
    return Fail(StringPrintf(
        "93 ReadPhysicalDriveInNTWithAdminRights ERROR No device found at iPosition %d (%d)", disk,
        device_map));
  }

  const auto data =
      DoIDENTIFY(*device, IsPacketDevice(device_map, disk) ? ATAPI_ID_CMD : ID_CMD, disk);
  if (data) CollectIdentifyData(*data);
  return data.has_value();
}

bool DiskProber::OnEveryDisk(bool (DiskProber::*probe)(int)) {
  bool succeeded = false;
  for (const int disk : disks_) succeeded |= (this->*probe)(disk);
  return succeeded;
}

bool DiskProber::Collect(const std::string& serial) {
  if (!LooksLikeSerial(serial)) return false;
  findings_.serialText = serial;
  if (IsPlaceholderSerial(serial)) return false;
  findings_.serialList.push_back(serial);
  return true;
}

void DiskProber::CollectIdentifyData(std::string_view data) {
  const DriveIdentity drive = ReadIdentifyData(data);
  if (Collect(drive.serial)) findings_.modelText = drive.model;
}

bool DiskProber::Fail(std::string message) {
  findings_.errorText = std::move(message);
  return false;
}

}  // namespace qx::detail
