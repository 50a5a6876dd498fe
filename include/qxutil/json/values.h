#pragma once

// A tree of typed values: JSON's kinds, and binary data.
//
//     qx::DictionaryValue settings;
//     settings.SetInteger("window.width", 800);    // {"window":{"width":800}}
//     int width = 640;
//     settings.GetInteger("window.width", &width);
//
// A container owns what is stored in it, so deleting the root deletes the tree. A getter returns
// false, and leaves `*out` alone, if the value is missing or of another type; `out` may be null to
// only ask. Narrow text is UTF-8. Several threads may read a tree while none changes it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

class DictionaryValue;
class FundamentalValue;
class ListValue;
class StringValue;

/// The base of every kind, and itself the null value.
class QX_API Value {
 public:
  enum Type : int32_t {
    TYPE_NULL = 0,
    TYPE_BOOLEAN = 1,
    TYPE_INTEGER = 2,
    TYPE_DOUBLE = 3,
    TYPE_STRING = 4,
    TYPE_BINARY = 5,
    TYPE_DICTIONARY = 6,
    TYPE_LIST = 7,
  };

  /// New values, which the caller owns. See the constructors of the classes returned.
  static Value* CreateNullValue();
  static FundamentalValue* CreateBooleanValue(bool value);
  static FundamentalValue* CreateIntegerValue(int value);
  static FundamentalValue* CreateDoubleValue(double value);
  static StringValue* CreateStringValue(const std::string& text);
  static StringValue* CreateStringValue(const string16& text);

  /// `a->Equals(b)` for pointers that may be null; two null pointers are equal.
  static bool Equals(const Value* a, const Value* b);

  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  virtual ~Value();

  Type GetType() const { return type_; }
  bool IsType(Type type) const { return type_ == type; }

  /// The content, if it is of that type. The one conversion is that an integer reads as a double.
  virtual bool GetAsBoolean(bool* out) const;
  virtual bool GetAsInteger(int* out) const;
  virtual bool GetAsDouble(double* out) const;
  virtual bool GetAsString(string16* out) const;
  virtual bool GetAsString(std::string* out) const;

  /// This very object, if it is such a container.
  virtual bool GetAsList(ListValue** out);
  virtual bool GetAsList(const ListValue** out) const;
  virtual bool GetAsDictionary(DictionaryValue** out);
  virtual bool GetAsDictionary(const DictionaryValue** out) const;

  /// A copy that shares nothing with this value. The caller owns it.
  virtual Value* DeepCopy() const;

  /// True for the same type and content at every depth, so the integer 1 is not the double 1.0.
  /// `other` must not be null.
  virtual bool Equals(const Value* other) const;

 protected:
  /// The type is a promise: code that meets TYPE_BINARY, TYPE_DICTIONARY or TYPE_LIST takes the
  /// object to be of the class for it.
  explicit Value(Type type) : type_(type) {}

 private:
  const Type type_;
};

/// A boolean, an integer or a double.
class QX_API FundamentalValue : public Value {
 public:
  explicit FundamentalValue(bool value);
  explicit FundamentalValue(int value);

  /// JSON has no NaN or infinity: they fail a DCHECK and become 0.0.
  explicit FundamentalValue(double value);

  bool GetAsBoolean(bool* out) const override;
  bool GetAsInteger(int* out) const override;
  bool GetAsDouble(double* out) const override;
  FundamentalValue* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  union {
    bool boolean_value_;
    int integer_value_;
    double double_value_;
  };
};

namespace detail {
struct StringValueText;
}

/// Text, held as UTF-8 and readable in either width. It may contain NULs.
class QX_API StringValue : public Value {
 public:
  /// Narrow text that is not UTF-8 fails a DCHECK, and is stored as it is. Wide text is stored as
  /// its UTF-8, noncharacters included, without a check, and so are the readers' texts and every
  /// copy: whatever a value holds, copies, comparisons, merges, look-ups and the writer take.
  explicit StringValue(std::string in_value);
  explicit StringValue(const string16& text);
  ~StringValue() override;

  /// The values that the library makes itself (CreateStringValue, DeepCopy, the readers) keep
  /// their text in the same memory as themselves. A reader's short strings share blocks of at most
  /// 4 KiB with neighbours in the same list or dictionary and with nothing else, each block freed
  /// when the last value in it is deleted: a value kept after its tree holds at most 4 KiB beyond
  /// its own text, and a kept list or dictionary holds no memory of values outside it. So `new`
  /// and `delete`, on any thread, are all that any string value needs, whoever made it.
  static void* operator new(size_t size);
  static void operator delete(void* value);

  bool GetAsString(string16* out) const override;
  bool GetAsString(std::string* out) const override;
  StringValue* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  friend struct detail::StringValueText;

  struct TextFollows {};
  StringValue(TextFollows, std::string_view text);

  std::string_view text() const;

  // The text lies either just past this object, or in a block of its own that starts with its size.
  const bool text_follows_;
  union {
    const size_t size_;
    const size_t* const block_;
  };
};

/// Bytes. They can live in a tree, but cannot be written as JSON.
class QX_API BinaryValue : public Value {
 public:
  /// A new value that takes over `buffer`, which must come from new[]. Null if `buffer` is.
  static BinaryValue* Create(char* buffer, size_t size);

  /// A new value with a copy of the bytes. Null if `buffer` is.
  static BinaryValue* CreateWithCopiedBuffer(const char* buffer, size_t size);

  /// Never null, even if the size is 0.
  char* GetBuffer() { return buffer_.get(); }
  const char* GetBuffer() const { return buffer_.get(); }
  size_t GetSize() const { return size_; }

  BinaryValue* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  BinaryValue(std::unique_ptr<char[]> buffer, size_t size);

  const std::unique_ptr<char[]> buffer_;
  const size_t size_;
};

namespace detail {

struct ContainerBuilder;
struct EntryBlock;

// A dictionary's memory for its entries, which only the library's own code reaches. Share and
// Drop count the allocators that hold a block; an entry that the block has no room for comes from
// the heap.
EntryBlock* Share(EntryBlock* block) noexcept;
void Drop(EntryBlock* block) noexcept;
void* AllocateEntry(EntryBlock* block, size_t size, size_t alignment);
void FreeEntry(EntryBlock* block, void* entry) noexcept;

/// Takes a dictionary's entries from one block, which the readers size for the entries they found,
/// while it has room, and from the heap after. The block lives as long as the dictionary.
template <class T>
class EntryAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  EntryAllocator() = default;
  /// Takes over the caller's share of `block`.
  explicit EntryAllocator(EntryBlock* block) noexcept : block_(block) {}
  EntryAllocator(const EntryAllocator& other) noexcept : block_(Share(other.block_)) {}
  template <class Other>
  EntryAllocator(const EntryAllocator<Other>& other) noexcept : block_(Share(other.block_)) {}
  EntryAllocator& operator=(EntryAllocator other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~EntryAllocator() { Drop(block_); }

  T* allocate(size_t count) {
    return static_cast<T*>(AllocateEntry(block_, count * sizeof(T), alignof(T)));
  }
  void deallocate(T* entry, size_t) noexcept { FreeEntry(block_, entry); }

  template <class Other>
  bool operator==(const EntryAllocator<Other>& other) const {
    return block_ == other.block_;
  }

 private:
  template <class>
  friend class EntryAllocator;

  EntryBlock* block_ = nullptr;
};

}  // namespace detail

/// Values by key, in the order of the keys' bytes.
///
/// A `path` names a key in nested dictionaries: "a.b" is key "b" of the dictionary under "a", and
/// "a..b" has the empty key between the two. A `key` is taken whole, dots included.
///
/// A path that is not UTF-8 fails a DCHECK in Set, Get, Remove and their typed forms, and so does
/// such a key in HasKey, the WithoutPathExpansion getters and RemoveWithoutPathExpansion, unless
/// the dictionary holds it: the readers keep a sender's keys as they were sent, noncharacters and
/// (in the older one) bytes of any value included, and such a key is found, replaced and removed
/// without a report. SetWithoutPathExpansion and its typed forms store any key without a check, as
/// the readers do, and Equals and MergeDictionary judge no key.
///
/// A dictionary that a reader made keeps the memory of the entries it was read with until it is
/// deleted itself, even if they are removed before.
class QX_API DictionaryValue : public Value {
 public:
  using Entries = std::map<std::string, Value*, std::less<>>;

 private:
  // Entries in another kind of memory, with the same iterators.
  using Storage = std::map<std::string, Value*, std::less<>,
                           detail::EntryAllocator<std::pair<const std::string, Value*>>>;
  static_assert(std::is_same_v<Storage::const_iterator, Entries::const_iterator>);

 public:
  /// Walks the keys. It stays valid until its own entry is removed.
  class key_iterator {
   public:
    explicit key_iterator(Entries::const_iterator position) : position_(position) {}

    const std::string& operator*() const { return position_->first; }
    key_iterator operator++() { return key_iterator(++position_); }
    bool operator==(const key_iterator&) const = default;

   private:
    Entries::const_iterator position_;
  };

  /// Walks the entries, on the same terms:
  ///
  ///     for (DictionaryValue::Iterator it(dictionary); it.HasNext(); it.Advance()) Use(it.key());
  class Iterator {
   public:
    explicit Iterator(const DictionaryValue& dictionary)
        : entries_(dictionary.dictionary_), position_(entries_.begin()) {}

    /// True while there is a current entry, which the other members need.
    bool HasNext() const { return position_ != entries_.end(); }
    void Advance() { ++position_; }
    const std::string& key() const { return position_->first; }
    const Value& value() const { return *position_->second; }

   private:
    const Storage& entries_;
    Entries::const_iterator position_;
  };

  DictionaryValue();
  ~DictionaryValue() override;

  size_t size() const { return dictionary_.size(); }
  bool empty() const { return dictionary_.empty(); }
  bool HasKey(StringPiece key) const;
  key_iterator begin_keys() const { return key_iterator(dictionary_.begin()); }
  key_iterator end_keys() const { return key_iterator(dictionary_.end()); }

  /// Deletes every value.
  void Clear();

  /// Takes over `in_value` and deletes what was in its place. Dictionaries are created along the
  /// path, replacing whatever else stands in the way. A null pointer, or the very value that is
  /// already there, fails a DCHECK and changes nothing.
  void Set(StringPiece path, Value* in_value);
  void SetWithoutPathExpansion(StringPiece key, Value* in_value);

  /// The same with a new value of that type.
  void SetBoolean(StringPiece path, bool value);
  void SetInteger(StringPiece path, int value);
  void SetDouble(StringPiece path, double value);
  void SetString(StringPiece path, const std::string& text);
  void SetString(StringPiece path, const string16& text);
  void SetBooleanWithoutPathExpansion(StringPiece key, bool value);
  void SetIntegerWithoutPathExpansion(StringPiece key, int value);
  void SetDoubleWithoutPathExpansion(StringPiece key, double value);
  void SetStringWithoutPathExpansion(StringPiece key, const std::string& text);
  void SetStringWithoutPathExpansion(StringPiece key, const string16& text);

  /// Pointers to values that stay in the tree.
  bool Get(StringPiece path, const Value** out) const;
  bool Get(StringPiece path, Value** out);
  bool GetBinary(StringPiece path, const BinaryValue** out) const;
  bool GetBinary(StringPiece path, BinaryValue** out);
  bool GetDictionary(StringPiece path, const DictionaryValue** out) const;
  bool GetDictionary(StringPiece path, DictionaryValue** out);
  bool GetList(StringPiece path, const ListValue** out) const;
  bool GetList(StringPiece path, ListValue** out);
  bool GetWithoutPathExpansion(StringPiece key, const Value** out) const;
  bool GetWithoutPathExpansion(StringPiece key, Value** out);
  bool GetDictionaryWithoutPathExpansion(StringPiece key, const DictionaryValue** out) const;
  bool GetDictionaryWithoutPathExpansion(StringPiece key, DictionaryValue** out);
  bool GetListWithoutPathExpansion(StringPiece key, const ListValue** out) const;
  bool GetListWithoutPathExpansion(StringPiece key, ListValue** out);

  /// Copies of a value's content, as its GetAs functions give it.
  bool GetBoolean(StringPiece path, bool* out) const;
  bool GetInteger(StringPiece path, int* out) const;
  bool GetDouble(StringPiece path, double* out) const;
  bool GetString(StringPiece path, std::string* out) const;
  bool GetString(StringPiece path, string16* out) const;
  bool GetIntegerWithoutPathExpansion(StringPiece key, int* out) const;
  bool GetDoubleWithoutPathExpansion(StringPiece key, double* out) const;
  bool GetStringWithoutPathExpansion(StringPiece key, std::string* out) const;
  bool GetStringWithoutPathExpansion(StringPiece key, string16* out) const;

  /// As GetString, but a text that is not ASCII fails a DCHECK and gives false.
  bool GetStringASCII(StringPiece path, std::string* out) const;

  /// Takes a value out and gives it to the caller, or deletes it if `out` is null. False if there
  /// is none. The dictionaries along the path stay, even if they are now empty.
  virtual bool Remove(StringPiece path, Value** out);
  virtual bool RemoveWithoutPathExpansion(StringPiece key, Value** out);

  /// Exchanges the contents without copying a value.
  virtual void Swap(DictionaryValue* other);

  /// Copies the entries of `source` in. Where both have a dictionary under one key, those are
  /// merged in turn; otherwise the source's value replaces ours.
  void MergeDictionary(const DictionaryValue* source);

  /// As DeepCopy, less every list and dictionary that has nothing but containers below it. The
  /// result may be empty, but is never null.
  DictionaryValue* DeepCopyWithoutEmptyChildren() const;

  bool GetAsDictionary(DictionaryValue** out) override;
  bool GetAsDictionary(const DictionaryValue** out) const override;
  DictionaryValue* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  // Null if there is no such value. The At forms check the names that they do not find.
  Value* Find(StringPiece key) const;
  Value* FindPath(StringPiece path) const;
  Value* AtKey(StringPiece key) const;
  Value* AtPath(StringPiece path) const;
  bool Take(StringPiece key, Value** out);

  friend struct detail::ContainerBuilder;

  void MergeByMoving(DictionaryValue& source);

  Storage dictionary_;
};

/// Values in a row. Storing a null pointer changes nothing; except in Set, it also fails a DCHECK.
class QX_API ListValue : public Value {
 public:
  /// Positions over the elements' pointers. Adding or removing an element invalidates them.
  using iterator = std::vector<Value*>::iterator;
  using const_iterator = std::vector<Value*>::const_iterator;

  ListValue();
  ~ListValue() override;

  size_t GetSize() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  /// Deletes every element.
  void Clear();

  /// Takes over `in_value` and deletes what was at `index`; a list that is too short is padded with
  /// null values. False only for a null pointer. The very value that is already there fails a
  /// DCHECK and stays.
  bool Set(size_t index, Value* in_value);

  /// Pointers to values that stay in the list.
  bool Get(size_t index, const Value** out) const;
  bool Get(size_t index, Value** out);
  bool GetBinary(size_t index, const BinaryValue** out) const;
  bool GetBinary(size_t index, BinaryValue** out);
  bool GetDictionary(size_t index, const DictionaryValue** out) const;
  bool GetDictionary(size_t index, DictionaryValue** out);
  bool GetList(size_t index, const ListValue** out) const;
  bool GetList(size_t index, ListValue** out);

  /// Copies of an element's content, as its GetAs functions give it.
  bool GetBoolean(size_t index, bool* out) const;
  bool GetInteger(size_t index, int* out) const;
  bool GetDouble(size_t index, double* out) const;
  bool GetString(size_t index, std::string* out) const;
  bool GetString(size_t index, string16* out) const;

  /// The first element that equals `value`, or end().
  const_iterator Find(const Value& value) const;

  /// Takes over `in_value` as the last element.
  void Append(Value* in_value);

  /// The same with new values of that type.
  void AppendBoolean(bool value);
  void AppendInteger(int value);
  void AppendDouble(double value);
  void AppendString(const std::string& text);
  void AppendString(const string16& text);
  void AppendStrings(const std::vector<std::string>& texts);
  void AppendStrings(const std::vector<string16>& texts);

  /// Takes over `in_value` either way: if an element equals it, it is DELETED and false returned.
  bool AppendIfNotPresent(Value* in_value);

  /// Takes over `in_value` and puts it before `index`, which may be the size. Beyond that the
  /// result is false and the caller STILL OWNS the value.
  bool Insert(size_t index, Value* in_value);

  /// Takes an element out and gives it to the caller, or deletes it if `out` is null. Remove gives
  /// false if there is none; the position given to Erase must be an element's.
  virtual bool Remove(size_t index, Value** out);
  void Erase(const_iterator position, Value** out);

  /// Deletes the first element that equals `value`, and tells where it was unless `index` is null.
  bool Remove(const Value& value, size_t* index);

  /// Exchanges the contents without copying a value.
  virtual void Swap(ListValue* other);

  bool GetAsList(ListValue** out) override;
  bool GetAsList(const ListValue** out) const override;
  ListValue* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  // Null beyond the end.
  Value* At(size_t index) const;

  friend struct detail::ContainerBuilder;

  std::vector<Value*> list_;
};

}  // namespace qx
