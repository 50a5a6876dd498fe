#include "identity/disk_replies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fake_machine.h"
#include "support/mutation.h"

namespace qx::detail {
namespace {

using namespace std::string_literals;

TEST(DiskReplies, ADescriptorSerialIsHexadecimalIfItCanBeAndElsePlain) {
  const struct {
    std::string reply, serial;
  } rows[] = {
      {Descriptor("202057442d4A31\0more"s), "WD-J1"},
      {Descriptor("41424"), "AB"},
      {Descriptor("4 41"), "@A"},
      {Descriptor("410042"), "A"},
      {Descriptor("4142Z"), "4142Z"},
      {Descriptor("41C2"), "41C2"},
      {Descriptor("4107"), "4107"},
      {Descriptor("  S3Z 9NB "), "S3Z9NB"},
      {Descriptor("        "), ""},
      {Descriptor("S3Z\x01"), ""},
      {Descriptor("S3Z\xC4"), ""},
      {Descriptor(std::string(3000, 'Z')), std::string(999, 'Z')},
      {Descriptor(std::string(3000, '4')), std::string(999, 'D')},
      {"S3Z" + Descriptor("S3Z", 0).substr(3), ""},
      {Descriptor("S3Z", 44), ""},
      {Descriptor("S3Z", 0xFFFFFFFF), ""},
  };
  qxtest::GuardedBuffer buffer;
  for (const auto& row : rows) {
    EXPECT_EQ(ReadDescriptorSerial(buffer.Place(row.reply)), row.serial) << row.reply.substr(40);
  }
}

TEST(DiskReplies, IdentifyTextsLoseTheirSpacesAndEndAtAZero) {
  DriveIdentity drive = ReadIdentifyData(IdentifyData("   WD-WX 1\t", "WDC WD10\0rest"s));
  EXPECT_EQ(drive.serial, "WD-WX1");
  EXPECT_EQ(drive.model, "WDCWD10");

  drive = ReadIdentifyData(IdentifyData("1234567890abcdefghij", std::string(40, 'M')));
  EXPECT_EQ(drive.serial, "1234567890abcdefghij");
  EXPECT_EQ(drive.model, std::string(40, 'M'));
}

TEST(DiskReplies, TheMachineIdIsTheMakerPlusTheSerialAsANumber) {
  const struct {
    const char *serial, *model;
    long id;
  } rows[] = {
      {"AB-12", "WDC WD10", 500'011'112},
      {"ab_12", "WDCWD10", 600'111'012},
      {"WD-WX1", "", 600'000'001},
      {"WD-W", "Maxtor", 400'000'000},
      {"", "MAXTOR IBM-", 300'000'000},
      {"\xC4"
       "12",
       "MAXTOR", 400'000'000},
      {"987654321", "", 687'654'321},
      {"18446744073709551615", "", 599'999'999},  // Wraps to -1.
  };
  for (const auto& row : rows)
    EXPECT_EQ(ComputeMachineId(row.serial, row.model), row.id) << row.serial;
}

TEST(DiskReplies, MutatedRepliesGiveWellFormedTexts) {
  const auto is_visible = [](char c) { return c > ' ' && c <= '~'; };
  qxtest::ForEachMutation(
      {Descriptor("202057442d4A31"), Descriptor("S3Z 9NB"), IdentifyData("WD-WX12", "Maxtor 6Y")},
      [&](std::string_view reply) {
        EXPECT_TRUE(std::ranges::all_of(ReadDescriptorSerial(reply), is_visible));

        const DriveIdentity drive = ReadIdentifyData(reply);
        EXPECT_LE(drive.serial.size(), 20u);
        EXPECT_LE(drive.model.size(), 40u);
        EXPECT_TRUE(reply.size() > 54 || !HasModel(reply));

        const long id = ComputeMachineId(drive.serial, drive.model);
        EXPECT_TRUE(id > 200'000'000 && id < 700'000'000) << id;
      });
}

}  // namespace
}  // namespace qx::detail
