// The base class and the kinds that hold no other values.

#include "qxutil/json/values.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "json/out_arguments.h"
#include "json/string_text.h"
#include "qxutil/base/logging.h"
#include "qxutil/strings/character_set.h"
#include "qxutil/strings/utf_conversions.h"

namespace qx {

using detail::Deliver;

// Value

Value* Value::CreateNullValue() { return new Value(TYPE_NULL); }
FundamentalValue* Value::CreateBooleanValue(bool value) { return new FundamentalValue(value); }
FundamentalValue* Value::CreateIntegerValue(int value) { return new FundamentalValue(value); }
FundamentalValue* Value::CreateDoubleValue(double value) { return new FundamentalValue(value); }
StringValue* Value::CreateStringValue(const std::string& text) {
  return detail::StringValueText::Create(text);
}
StringValue* Value::CreateStringValue(const string16& text) {
  return detail::StringValueText::CreateFromWide(text);
}

bool Value::Equals(const Value* a, const Value* b) { return a && b ? a->Equals(b) : a == b; }

Value::~Value() = default;

bool Value::GetAsBoolean(bool*) const { return false; }
bool Value::GetAsInteger(int*) const { return false; }
bool Value::GetAsDouble(double*) const { return false; }
bool Value::GetAsString(string16*) const { return false; }
bool Value::GetAsString(std::string*) const { return false; }
bool Value::GetAsList(ListValue**) { return false; }
bool Value::GetAsList(const ListValue**) const { return false; }
bool Value::GetAsDictionary(DictionaryValue**) { return false; }
bool Value::GetAsDictionary(const DictionaryValue**) const { return false; }

Value* Value::DeepCopy() const {
  DCHECK(IsType(TYPE_NULL));
  return CreateNullValue();
}

bool Value::Equals(const Value* other) const {
  DCHECK(IsType(TYPE_NULL));
  return other->IsType(TYPE_NULL);
}

// FundamentalValue

FundamentalValue::FundamentalValue(bool value) : Value(TYPE_BOOLEAN), boolean_value_(value) {}

FundamentalValue::FundamentalValue(int value) : Value(TYPE_INTEGER), integer_value_(value) {}

FundamentalValue::FundamentalValue(double value) : Value(TYPE_DOUBLE), double_value_(value) {
  if (std::isfinite(value)) return;
  NOTREACHED() << "Non-finite (i.e. NaN or positive/negative infinity) "
                  "values cannot be represented in JSON";
  double_value_ = 0.0;
}

bool FundamentalValue::GetAsBoolean(bool* out) const {
  return IsType(TYPE_BOOLEAN) && Deliver(boolean_value_, out);
}

bool FundamentalValue::GetAsInteger(int* out) const {
  return IsType(TYPE_INTEGER) && Deliver(integer_value_, out);
}

bool FundamentalValue::GetAsDouble(double* out) const {
  if (IsType(TYPE_INTEGER)) return Deliver(integer_value_, out);
  return IsType(TYPE_DOUBLE) && Deliver(double_value_, out);
}

FundamentalValue* FundamentalValue::DeepCopy() const {
  if (IsType(TYPE_BOOLEAN)) return CreateBooleanValue(boolean_value_);
  if (IsType(TYPE_INTEGER)) return CreateIntegerValue(integer_value_);
  return CreateDoubleValue(double_value_);
}

bool FundamentalValue::Equals(const Value* other) const {
  if (!other->IsType(GetType())) return false;
  if (bool theirs; other->GetAsBoolean(&theirs)) return theirs == boolean_value_;
  // Every int is exact as a double.
  double ours, theirs;
  return GetAsDouble(&ours) && other->GetAsDouble(&theirs) && ours == theirs;
}

// StringValue

struct detail::StringBlock {
  explicit StringBlock(size_t users) : users(users) {}

  std::atomic<size_t> users;
};

namespace {

using detail::StringBlock;

// Ahead of each string value's memory: the block it lies in, or null if the memory is its own.
struct alignas(std::max_align_t) StringHeader {
  StringBlock* block;
};

// The values follow the block's header.
constexpr size_t kRoomOffset = sizeof(StringHeader);
static_assert(sizeof(StringBlock) <= kRoomOffset);
static_assert(kRoomOffset + detail::StringValueText::kMostShared == 4 << 10);

constexpr size_t RoundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

void* WithHeader(void* memory, StringBlock* block) {
  return ::new (memory) StringHeader{.block = block} + 1;
}

void Release(StringBlock* block) {
  if (block->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block->~StringBlock();
  ::operator delete(block);
}

void CheckUTF8(std::string_view text) {
  DCHECK_AS(IsStringUTF8(std::string(text)), "IsStringUTF8(in_value)");
}

// The size, then the text.
const size_t* BlockOf(std::string_view text) {
  constexpr size_t kUnit = sizeof(size_t);
  size_t* const block = new size_t[1 + (text.size() + kUnit - 1) / kUnit];
  block[0] = text.size();
  text.copy(reinterpret_cast<char*>(block + 1), text.size());
  return block;
}

}  // namespace

StringValue::StringValue(std::string in_value)
    : Value(TYPE_STRING), text_follows_(false), block_(BlockOf(in_value)) {
  CheckUTF8(in_value);
}

// Wide text may hold noncharacters, which the conversion keeps and the UTF-8 test refuses.
StringValue::StringValue(const string16& text)
    : Value(TYPE_STRING), text_follows_(false), block_(BlockOf(UTF16ToUTF8(text))) {}

StringValue::StringValue(TextFollows, std::string_view text)
    : Value(TYPE_STRING), text_follows_(true), size_(text.size()) {
  text.copy(reinterpret_cast<char*>(this + 1), text.size());
}

StringValue::~StringValue() {
  if (!text_follows_) delete[] block_;
}

std::string_view StringValue::text() const {
  if (text_follows_) return {reinterpret_cast<const char*>(this + 1), size_};
  return {reinterpret_cast<const char*>(block_ + 1), block_[0]};
}

void* StringValue::operator new(size_t size) {
  return WithHeader(::operator new(sizeof(StringHeader) + size), nullptr);
}

void StringValue::operator delete(void* value) {
  StringHeader* const header = static_cast<StringHeader*>(value) - 1;
  if (header->block) {
    Release(header->block);
  } else {
    ::operator delete(header);
  }
}

bool StringValue::GetAsString(string16* out) const {
  if (out) *out = UTF8ToUTF16(text());
  return true;
}

bool StringValue::GetAsString(std::string* out) const {
  if (out) out->assign(text());
  return true;
}

// Whatever text a value holds, its copy holds too.
StringValue* StringValue::DeepCopy() const {
  return detail::StringValueText::CreateUnchecked(text());
}

bool StringValue::Equals(const Value* other) const {
  if (!other->IsType(TYPE_STRING)) return false;
  if (const auto theirs = detail::StringValueText::Of(*other)) return *theirs == text();
  std::string theirs;
  return other->GetAsString(&theirs) && theirs == text();
}

StringValue* detail::StringValueText::Create(std::string_view text) {
  CheckUTF8(text);
  return CreateUnchecked(text);
}

StringValue* detail::StringValueText::CreateFromWide(const string16& text) {
  return CreateUnchecked(UTF16ToUTF8(text));
}

StringValue* detail::StringValueText::CreateUnchecked(std::string_view text) {
  // The memory is freed by StringValue's own operator delete, which does not take the size.
  void* const memory = StringValue::operator new(sizeof(StringValue) + text.size());
  return ::new (memory) StringValue(StringValue::TextFollows(), text);
}

size_t detail::StringValueText::SharedSize(size_t text_size) {
  return RoundUp(sizeof(StringHeader) + sizeof(StringValue) + text_size, alignof(StringHeader));
}

void detail::StringValueText::CreateTogether(std::span<const std::string_view> texts,
                                             StringValue** values) {
  DCHECK(!texts.empty());
  size_t room = 0;
  for (const std::string_view text : texts) room += SharedSize(text.size());
  DCHECK_LE(room, kMostShared);
  auto* const block = ::new (::operator new(kRoomOffset + room)) StringBlock(texts.size());
  std::byte* memory = reinterpret_cast<std::byte*>(block) + kRoomOffset;
  for (const std::string_view text : texts) {
    *values++ = ::new (WithHeader(memory, block)) StringValue(StringValue::TextFollows(), text);
    memory += SharedSize(text.size());
  }
}

std::optional<std::string_view> detail::StringValueText::Of(const Value& value) {
  if (typeid(value) != typeid(StringValue)) return std::nullopt;
  return static_cast<const StringValue&>(value).text();
}

// BinaryValue

BinaryValue* BinaryValue::Create(char* buffer, size_t size) {
  std::unique_ptr<char[]> owned(buffer);
  return owned ? new BinaryValue(std::move(owned), size) : nullptr;
}

BinaryValue* BinaryValue::CreateWithCopiedBuffer(const char* buffer, size_t size) {
  if (!buffer) return nullptr;
  auto copy = std::make_unique_for_overwrite<char[]>(size);
  std::copy_n(buffer, size, copy.get());
  return new BinaryValue(std::move(copy), size);
}

BinaryValue::BinaryValue(std::unique_ptr<char[]> buffer, size_t size)
    : Value(TYPE_BINARY), buffer_(std::move(buffer)), size_(size) {}

BinaryValue* BinaryValue::DeepCopy() const { return CreateWithCopiedBuffer(GetBuffer(), size_); }

bool BinaryValue::Equals(const Value* other) const {
  if (!other->IsType(TYPE_BINARY)) return false;
  const auto& theirs = static_cast<const BinaryValue&>(*other);
  return std::string_view(GetBuffer(), size_) == std::string_view(theirs.GetBuffer(), theirs.size_);
}

}  // namespace qx
