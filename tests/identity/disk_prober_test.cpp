#include "identity/disk_prober.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_machine.h"
#include "qxutil/strings/hex.h"

namespace qx::detail {
namespace {

using Serials = std::vector<std::string>;

constexpr DWORD kQueryProperty = 0x2D1400;
constexpr DWORD kGetVersion = 0x74080;
constexpr DWORD kReceiveData = 0x7C088;
constexpr DWORD kMiniport = 0x4D008;

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;

const std::string kDrive0 = R"(\\.\PhysicalDrive0)";
const std::string kDrive1 = R"(\\.\PhysicalDrive1)";
const std::string kController1 = R"(\\.\Scsi1:)";

std::string VersionReply(char device_map) { return {1, 1, 0, device_map}; }

std::string DriveReply(const std::string& serial, const std::string& model = "Maxtor") {
  return std::string(16, '\0') + IdentifyData(serial, model);
}

std::string MiniportReply(const std::string& serial, const std::string& model = "Maxtor") {
  return std::string(28, '\0') + DriveReply(serial, model);
}

// Refuses to open a drive the way that only the SMART probe asks to.
class MachineWithoutSmart : public FakeMachine {
 public:
  std::unique_ptr<Device> OpenDevice(const std::string& path, DWORD access,
                                     DWORD sharing) override {
    return FakeMachine::OpenDevice(sharing & FILE_SHARE_DELETE ? "" : path, access, sharing);
  }
};

template <class Base>
class ProberTest : public testing::Test {
 protected:
  ProberTest() { SetBootDisks({1}); }

  void SetBootDisks(std::vector<WmiValue> disks) {
    machine_.wmi[L"DiskIndex of SELECT * FROM Win32_DiskPartition WHERE Bootable = TRUE"] = disks;
  }

  void SetWmiSerials(int disk, std::vector<WmiValue> serials) {
    machine_.wmi[L"SerialNumber of SELECT * FROM Win32_DiskDrive WHERE Index = " +
                 std::to_wstring(disk)] = serials;
  }

  std::string FindSerial() { return DiskProber(machine_, findings_).FindSerial(); }

  // `digits` is the start of the request, the rest of which must be zero.
  void ExpectLastRequest(DWORD access, DWORD sharing, const char* digits, size_t size,
                         size_t reply_size) {
    const FakeMachine::Request& request = machine_.requests.back();
    std::string expected = digits;
    std::erase(expected, ' ');
    expected.resize(2 * size, '0');
    EXPECT_EQ(HexEncode(request.bytes.data(), request.bytes.size()), expected);
    EXPECT_EQ(request.access, access);
    EXPECT_EQ(request.sharing, sharing);
    EXPECT_EQ(request.reply_size, reply_size);
  }

  Base machine_;
  internal::DiskFindings findings_;
};

using DiskProbes = ProberTest<FakeMachine>;
using DiskProbesWithoutSmart = ProberTest<MachineWithoutSmart>;

TEST_F(DiskProbes, TheDescriptorsOfAllBootDisksComeFirstAndNeedNoRights) {
  SetBootDisks({1, 2, WmiValue(), 0});
  machine_.devices[kDrive0] = {{kQueryProperty, Descriptor("ZERO")}};
  machine_.devices[kDrive1] = {{kQueryProperty, Descriptor("ONE")}};
  findings_.serialList = {"stale"};

  EXPECT_EQ(FindSerial(), "ONE");
  EXPECT_EQ(findings_.serialList, (Serials{"ONE", "ZERO"}));
  EXPECT_EQ(machine_.requests.size(), 2u);
  ExpectLastRequest(0, kShared, "", 12, 10000);
  EXPECT_EQ(findings_.errorText,
            R"(376 ReadPhysicalDriveInNTWithZeroRights ERROR CreateFileA(\\.\PhysicalDrive2) )"
            "returned INVALID_HANDLE_VALUE");
}

TEST_F(DiskProbes, OnlyPlausibleSerialsAreCollected) {
  const struct {
    std::string serial;
    bool collected;
  } rows[] = {
      {"Z0000000", true},
      {"Z00000000", false},
      {"", false},
      {"_Z", false},
      {std::string(19, '_') + "Z", true},
      {std::string(20, '_') + "Z", false},
  };
  for (const auto& row : rows) {
    machine_.devices[kDrive1] = {{kQueryProperty, Descriptor(row.serial)}};
    EXPECT_EQ(FindSerial(), row.collected ? row.serial : "") << row.serial;
  }
}

TEST_F(DiskProbes, SmartComesSecond) {
  machine_.devices[kDrive1] = {{kGetVersion, ""}, {kReceiveData, DriveReply("  AB-12")}};
  machine_.devices[kController1] = {{kMiniport, MiniportReply("LATER")}};

  EXPECT_EQ(DiskProber(machine_, findings_).getHardDriveComputerID(), 400'011'112);
  EXPECT_EQ(findings_.serialList, Serials{"AB-12"});
  ExpectLastRequest(kReadWrite, kShared | FILE_SHARE_DELETE, "00000000 000000000000EC00", 33, 545);
  EXPECT_EQ(findings_.errorText, "DeviceIOControl IOCTL_STORAGE_QUERY_PROPERTY error = 50\n");
}

TEST_F(DiskProbes, AnAnswerWithABadSerialEndsTheProbesAndLeavesItToWmi) {
  machine_.devices[kDrive1] = {{kGetVersion, ""}, {kReceiveData, DriveReply("000000001")}};
  machine_.devices[kController1] = {{kMiniport, MiniportReply("LATER")}};
  SetWmiSerials(1, {L"FROM WMI"});
  EXPECT_EQ(FindSerial(), "FROMWMI");
}

TEST_F(DiskProbes, TheMiniportComesThirdHoweverSmartFails) {
  machine_.devices[kController1] = {{kMiniport, MiniportReply("SCSI1")}};
  EXPECT_EQ(FindSerial(), "SCSI1");
  ExpectLastRequest(kReadWrite, kShared,
                    "1C000000 534353494449534B 10270000 01051B00 00000000 11020000"
                    "00000000 000000000000EC00 01",
                    60, 557);
  EXPECT_EQ(findings_.errorText,
            R"(170 ReadPhysicalDriveInNTUsingSmart ERROR, CreateFileA(\\.\PhysicalDrive1) )"
            "returned INVALID_HANDLE_VALUE Error Code 5");

  machine_.devices[kDrive1] = {};
  EXPECT_EQ(FindSerial(), "SCSI1");
  EXPECT_EQ(findings_.errorText,
            "\n189 ReadPhysicalDriveInNTUsingSmart ERROR DeviceIoControl(44, SMART_GET_VERSION) "
            "returned 0, error is 50");

  machine_.devices[kDrive1] = {{kGetVersion, ""}};
  EXPECT_EQ(FindSerial(), "SCSI1");
  EXPECT_EQ(findings_.errorText, "SMART_RCV_DRIVE_DATA IOCTL");
}

TEST_F(DiskProbesWithoutSmart, TheDriveItselfComesLastAndIsAskedAsItsMapSays) {
  machine_.devices[kController1] = {{kMiniport, MiniportReply("EMPTY BAY", std::string(2, '\0'))}};
  const struct {
    int disk;
    char device_map;
    const char* request;
  } rows[] = {
      {0, 0x21, "00020000 0001000000A0EC00 00"},
      {1, 0x21, "00020000 0001000000B0A100 01"},
      {40, 0x7F, "00020000 0001000000A0EC00 28"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.disk);
    SetBootDisks({row.disk});
    machine_.devices[R"(\\.\PhysicalDrive)" + std::to_string(row.disk)] = {
        {kGetVersion, VersionReply(row.device_map)}, {kReceiveData, DriveReply("LAST")}};
    EXPECT_EQ(FindSerial(), "LAST");
    ExpectLastRequest(kReadWrite, kShared, row.request, 32, 528);
  }
}

TEST_F(DiskProbes, WhenAllFailTheLastComplaintStays) {
  EXPECT_EQ(FindSerial(), "");
  EXPECT_EQ(findings_.errorText,
            R"(63 ReadPhysicalDriveInNTWithAdminRights ERROR ,CreateFileA(\\.\PhysicalDrive1) )"
            "returned INVALID_HANDLE_VALUE");

  machine_.devices[kDrive1] = {};
  EXPECT_EQ(FindSerial(), "");
  SetBootDisks({});
  EXPECT_EQ(FindSerial(), "");
  EXPECT_EQ(findings_.errorText,
            "93 ReadPhysicalDriveInNTWithAdminRights ERROR No device found at iPosition 1 (0)");
}

TEST_F(DiskProbes, WmiSerialsAreShortenedButNotFiltered) {
  SetBootDisks({1, 0});
  SetWmiSerials(1, {L" 0000 0000", WmiValue(), L"", L"  ", L" " + std::wstring(300, L'x')});
  SetWmiSerials(0, std::vector<WmiValue>(10, L"same"));
  findings_.serialList = {"stale"};

  DiskProber(machine_, findings_).CollectWmiSerials();
  Serials expected = {"00000000", "", std::string(254, 'x')};
  expected.insert(expected.end(), 9, "same");
  EXPECT_EQ(findings_.serialList, expected);
}

}  // namespace
}  // namespace qx::detail
