#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

/// An item's place in an ordered list. There is always room for another between two positions, so
/// inserting or moving an item changes no other.
///
/// A position is a key of bytes that ends in a suffix, which the caller makes unique to the item:
/// 28 bytes, the last of them not zero. Keys are held and stored in a compressed form that sorts
/// bytewise as they do, so a database can order by it.
///
///     const auto first = UniquePosition::InitialPosition(suffix_a);
///     const auto last = UniquePosition::After(first, suffix_b);
///     const auto middle = UniquePosition::Between(first, last, suffix_c);
///
/// Any number of threads may read one position.
class QX_API UniquePosition {
 public:
  static const size_t kSuffixLength = 28;

  /// For clients only: here keys of every length are compressed.
  static const size_t kCompressBytesThreshold = 128;

  /// An invalid position.
  UniquePosition();
  static UniquePosition CreateInvalid();

  /// Restores what getCompressValue() gave. Any bytes are taken as they are, and give a valid
  /// position if they stand for a valid key; a text that is not Base64 gives an invalid one.
  ///
  /// Eight damaged bytes can stand for 2 GiB. Before(), After(), Between() and ToDebugString()
  /// build the whole key, and may then throw std::bad_alloc; nothing else does.
  UniquePosition(const std::string& stored, bool base64);

  UniquePosition(const UniquePosition& other);
  UniquePosition(UniquePosition&& other) noexcept;
  UniquePosition& operator=(const UniquePosition& other);
  UniquePosition& operator=(UniquePosition&& other) noexcept;

  /// A position for the only item of a list.
  static UniquePosition InitialPosition(const std::string& suffix);

  /// A position strictly before, after or between others. They and the suffix must be valid, and
  /// `before` less than `after`: that is not checked, and otherwise the result sorts anywhere.
  static UniquePosition Before(const UniquePosition& position, const std::string& suffix);
  static UniquePosition After(const UniquePosition& position, const std::string& suffix);
  static UniquePosition Between(const UniquePosition& before, const UniquePosition& after,
                                const std::string& suffix);

  /// A position that sorts among others made this way as `value` does. The object that it is called
  /// on plays no part.
  UniquePosition FromInt64(int64_t value, const std::string& suffix) const;

  /// The value given to FromInt64(); for other positions a number made of the first 8 key bytes.
  int64_t ToInt64() const;

  bool IsValid() const;

  /// True for the same compressed form, and for any two invalid positions.
  bool Equals(const UniquePosition& other) const;

  /// Compares the compressed forms, valid or not.
  bool LessThan(const UniquePosition& other) const;

  /// The compressed form, for storing, or its Base64 text, which does not keep the order.
  std::string getCompressValue(bool base64) const;

  /// "<key>, compressed: <form>" in hexadecimal, with "INVALID[<key>]" for an invalid key. Just
  /// "INVALID[]" for an empty one.
  std::string ToDebugString() const;

  /// The key's last 28 bytes. Throws std::out_of_range if it has fewer.
  std::string GetSuffixForTest() const;

  /// True for an uncompressed key of at least 28 bytes whose last is not zero.
  static bool IsValidBytes(const std::string& key);

  /// True for exactly 28 bytes; the last one is not looked at.
  static bool IsValidSuffix(const std::string& suffix);

 private:
  explicit UniquePosition(const std::string& key);

  std::string compressed_;
  bool valid_ = false;
};
