/*
 * Tests positions in an ordered list, where a new one is made before, after or between those
 * already there. The key of such a position is a chosen prefix followed by a 28-byte suffix, and
 * keys compare byte by byte. What is stored is a compressed form that must sort the same way, so
 * the tests check exact forms and prefixes first, and then the order after thousands of random
 * insertions. The helpers write keys in hex and read them back from ToDebugString.
 */
#include "qxutil/db/unique_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/mutation.h"

namespace {

using namespace std::string_literals;

std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (size_t at = 0; at < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

// The bytes given, and then as many of 0x40 as make up a suffix.
std::string Suffix(std::string_view hex = "") {
  std::string suffix = Bytes(hex);
  suffix.resize(UniquePosition::kSuffixLength, '\x40');
  return suffix;
}

UniquePosition WithKey(const std::string& key) { return UniquePosition::InitialPosition(key); }

std::string KeyOf(const UniquePosition& position) {
  // The text starts with the key in hex, up to the first comma. That suits valid positions; an
  // invalid one begins with "INVALID[", on which std::stoi throws.
  const std::string text = position.ToDebugString();
  return Bytes(text.substr(0, text.find(',')));
}

TEST(UniquePosition, CompressesRunsIntoTheStoredForm) {
  // The form is built of eight-byte blocks: either bytes as they are, or four equal bytes and the
  // length of their run. If the byte after the run is higher, the length is subtracted from
  // FFFFFFFF, so ten zeros before 01 give FFFFFFF5; if it is lower or the key ends, the length is
  // plain. Runs of different lengths then sort as their keys do.
  const std::pair<const char*, const char*> kCases[] = {
      {"00000000000000000000010203", "00000000FFFFFFF5010203"},
      {"FFFFFFFFFFFFFFFFFFFF010203", "FFFFFFFF0000000A010203"},
      {"7F7F7F7F80", "7F7F7F7FFFFFFFFB80"},
      {"05050505", "0505050500000004"},
      {"050505", "050505"},
      // A run counts only from the start of a block.
      {"01020202020202020202020202", "01020202020202020202020200000005"},
  };
  for (const auto& [key, form] : kCases) {
    EXPECT_EQ(WithKey(Bytes(key)).getCompressValue(false), Bytes(form)) << key;
    EXPECT_EQ(UniquePosition(Bytes(form), false).ToDebugString(),
              "INVALID["s + key + "], compressed: " + form);
  }
}

TEST(UniquePosition, IsStoredAsBase64) {
  const UniquePosition position = WithKey(Suffix());
  EXPECT_EQ(position.getCompressValue(true), "QEBAQAAAABw=");
  EXPECT_TRUE(UniquePosition("QEBAQAAAABw=", true).Equals(position));
  EXPECT_EQ(UniquePosition("QEBAQAAAABw=", true).GetSuffixForTest(), Suffix());
  EXPECT_EQ(UniquePosition("QEBAQAAA*Bw=", true).ToDebugString(), "INVALID[]");
}

TEST(UniquePosition, StoredFormIsValidIfItsKeyIs) {
  // A valid key has at least 28 bytes and does not end in zero. FFFFFFE4 stands for a run of 27,
  // so the 41 after it makes 28.
  const std::pair<const char*, bool> kCases[] = {
      {"404040400000001C", true},
      {"404040400000001B", false},
      {"40404040FFFFFFE441", true},
      {"404040400000001C00", false},
      // A run of no bytes does not end the key.
      {"404040400000001C0000000000000000", true},
      {"000000000000001C4040404000000000", false},
  };
  for (const auto& [form, valid] : kCases) {
    EXPECT_EQ(UniquePosition(Bytes(form), false).IsValid(), valid) << form;
  }
  EXPECT_TRUE(UniquePosition::IsValidSuffix(std::string(28, '\0')));
  EXPECT_FALSE(UniquePosition::IsValidSuffix(Suffix() + 'x'));
}

TEST(UniquePosition, HugeStoredKeyIsNotBuilt) {
  // Two thousand gibibytes.
  std::string form;
  // Each block claims 7FFFFFFF bytes, so validity, suffix and number have to be worked out from
  // the compressed form.
  for (int block = 0; block < 1000; ++block) form += Bytes("808080807FFFFFFF");
  const UniquePosition position(form, false);
  EXPECT_TRUE(position.IsValid());
  EXPECT_EQ(position.GetSuffixForTest(), std::string(28, '\x80'));
  EXPECT_EQ(position.ToInt64(), 0x0080'8080'8080'8080);
}

TEST(UniquePosition, InvalidPositionsAreEqualButStillOrdered) {
  const UniquePosition none = UniquePosition::CreateInvalid();
  const UniquePosition too_short = WithKey("\x01\x02");
  EXPECT_TRUE(none.Equals(too_short));
  EXPECT_TRUE(none.LessThan(too_short));
  EXPECT_FALSE(none.Equals(WithKey(Suffix())));
  EXPECT_FALSE(WithKey(Suffix("01")).Equals(WithKey(Suffix())));
  EXPECT_THROW(too_short.GetSuffixForTest(), std::out_of_range);
  // A short key fills the low bytes of the number, 0x0102; flipping the sign bit then adds
  // INT64_MIN.
  EXPECT_EQ(too_short.ToInt64(), INT64_MIN + 0x0102);
}

TEST(UniquePosition, MirrorsIntegers) {
  UniquePosition previous;
  for (const int64_t value :
       {INT64_MIN, int64_t{-5}, int64_t{-1}, int64_t{0}, int64_t{7}, INT64_MAX}) {
    const UniquePosition position = previous.FromInt64(value, Suffix());
    EXPECT_TRUE(previous.LessThan(position)) << value;
    EXPECT_EQ(position.ToInt64(), value);
    previous = position;
  }
  // The integer is written high byte first with its sign bit flipped, so -1 becomes
  // 7FFFFFFFFFFFFFFF and sorts just below 0, which is 8000000000000000.
  EXPECT_EQ(KeyOf(previous.FromInt64(0x0102, Suffix())), Bytes("8000000000000102") + Suffix());
}

TEST(UniquePosition, ChoosesTheAgreedPrefixes) {
  // How the neighbours' keys and the suffix begin, and the prefix; null for no neighbour.
  const std::tuple<const char*, const char*, const char*, const char*> kCases[] = {
      {nullptr, "", "", "20"},
      {nullptr, "", "00", ""},
      {nullptr, "000041", "", "0000"},
      {nullptr, "00000030", "0000", "0000"},
      {nullptr, "000031", "00", "000018"},
      {"", nullptr, "", "A0"},
      {"", nullptr, "FF", ""},
      {"FFFF3F", nullptr, "", "FFFF"},
      {"FFFFFF50", nullptr, "FFFF", "FFFF"},
      {"FFFE", nullptr, "FF", "FFFF"},
      {"10", "30", "", "20"},
      {"10", "50", "", ""},
      {"7710", "7750", "", "77"},
      {"7780", "77FF", "", "77BF"},
      {"1030", "1150", "", "10"},
      {"1050", "1150", "", "11"},
      {"1050", "1130", "", "10A8"},
  };
  // Before 40 the suffix 40 alone is not lower, so half of that byte, 20, goes in front; after 40
  // it is the middle between 40 and 100, A0. Between 1050 and 1130 neither 1040 nor 1140 lies
  // inside, so the key stays on 10 and goes halfway from 50 to 100: 10A8.
  for (const auto& row : kCases) {
    const auto& [low, high, start, prefix] = row;
    const std::string suffix = Suffix(start);
    const UniquePosition position =
        !low    ? UniquePosition::Before(WithKey(Suffix(high)), suffix)
        : !high ? UniquePosition::After(WithKey(Suffix(low)), suffix)
                : UniquePosition::Between(WithKey(Suffix(low)), WithKey(Suffix(high)), suffix);
    EXPECT_EQ(KeyOf(position), Bytes(prefix) + suffix) << testing::PrintToString(row);
  }

  // One key begins the other, and then one ends where they part.
  const auto between = [](const std::string& low, const std::string& high) {
    return KeyOf(UniquePosition::Between(WithKey(low), WithKey(high), Suffix()));
  };
  const std::string stem = Suffix("50");
  // The lower key has ended and counts as 0 here, so half of 08 is taken. In the next case nothing
  // fits above FF, so it is kept, and the suffix makes the key longer and thus greater.
  EXPECT_EQ(between(stem, stem + "\x08"), stem + "\x04" + Suffix());
  EXPECT_EQ(between(stem + "\x01\xFF", stem + "\x02"), stem + "\x01\xFF" + Suffix());
}

// Mostly runs of the extreme bytes and their neighbours, where choosing and compressing are hard.
std::string AwkwardSuffix(std::mt19937& random) {
  const std::string alphabet = Bytes("000000017F80FEFFFFFF");
  std::string suffix;
  while (suffix.size() < UniquePosition::kSuffixLength) {
    suffix.append(1 + random() % (random() % 8 ? 5 : 28), alphabet[random() % alphabet.size()]);
  }
  suffix.resize(UniquePosition::kSuffixLength);
  // A position whose key ends in zero would be invalid.
  if (suffix.back() == '\0') suffix.back() = '\x01';
  return suffix;
}

TEST(UniquePosition, RandomInsertionsKeepAStrictOrder) {
  std::mt19937 random(12);
  std::vector<UniquePosition> list = {UniquePosition::InitialPosition(AwkwardSuffix(random))};
  size_t place = 0;
  for (int insertion = 0; insertion < 5000; ++insertion) {
    // Staying at an end, or beside the latest item, is what makes keys long.
    const size_t places[] = {0, list.size(), random() % list.size(), place, place + 1};
    // Fifteen times in sixteen the new item goes right before or after the latest one, otherwise
    // to the front, the end or a random place. place + 1 is at most list.size(), because the
    // latest item sits at place.
    place = places[random() % 16 ? 3 + random() % 2 : random() % 3];
    const std::string suffix = AwkwardSuffix(random);
    const UniquePosition position =
        place == 0             ? UniquePosition::Before(list.front(), suffix)
        : place == list.size() ? UniquePosition::After(list.back(), suffix)
                               : UniquePosition::Between(list[place - 1], list[place], suffix);
    ASSERT_TRUE(position.IsValid());
    ASSERT_EQ(position.GetSuffixForTest(), suffix);
    list.insert(list.begin() + place, position);
  }
  for (size_t i = 1; i < list.size(); ++i) {
    // std::string compares bytes as unsigned, so the full keys give the true order, which LessThan
    // has to match in both directions.
    ASSERT_LT(KeyOf(list[i - 1]), KeyOf(list[i]));
    ASSERT_TRUE(list[i - 1].LessThan(list[i])) << list[i].ToDebugString();
    ASSERT_FALSE(list[i].LessThan(list[i - 1])) << list[i].ToDebugString();
  }
}

// Whether any block claims a run of more than 65535 bytes.
bool HasLongRun(const std::string& form) {
  for (size_t at = 0; at + 8 <= form.size(); at += 8) {
    // For runs of up to 65535 bytes these two bytes are 0000 if the length is plain and FFFF if it
    // is subtracted, so other values mean a longer run.
    const std::string upper_half = form.substr(at + 4, 2);
    if (form.compare(at, 4, std::string(4, form[at])) == 0 && upper_half != "\0\0"s &&
        upper_half != "\xFF\xFF") {
      return true;
    }
  }
  return false;
}

TEST(UniquePosition, MutatedStoredFormsAreValidOrInvalidPositions) {
  const UniquePosition sample = WithKey(Bytes("000000000001FFFFFFFFFFFFFFFFFFFFFFFF02") + Suffix());
  const auto check = [&](std::string_view stored) {
    for (const bool base64 : {false, true}) {
      const UniquePosition position(std::string(stored), base64);
      position.ToInt64();
      if (position.IsValid()) {
        EXPECT_NE(position.GetSuffixForTest().back(), '\0');
      }
      // KeyOf needs the key written out in full, which a mutated length could make gigabytes long.
      if (HasLongRun(position.getCompressValue(false))) continue;

      const UniquePosition before = UniquePosition::Before(position, Suffix());
      const UniquePosition after = UniquePosition::After(position, Suffix());
      EXPECT_TRUE(UniquePosition::Between(position, sample, Suffix()).IsValid());
      // An invalid position still has to serve as a neighbour above, but KeyOf cannot read its key
      // for the comparisons.
      if (!position.IsValid()) continue;
      EXPECT_LT(KeyOf(before), KeyOf(position));
      EXPECT_LT(KeyOf(position), KeyOf(after));
    }
  };
  qxtest::ForEachMutation({sample.getCompressValue(false), sample.getCompressValue(true)}, check);
}

}  // namespace
