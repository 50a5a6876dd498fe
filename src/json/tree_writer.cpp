#include "json/tree_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "json/quoting.h"
#include "json/string_text.h"
#include "qxutil/base/logging.h"
#include "qxutil/json/json_writer.h"
#include "strings/floating_point.h"

namespace qx::detail {
namespace {

constexpr size_t kSpacesPerLevel = 3;
constexpr std::string_view kLineBreak = "\r\n";
// A sign, and one digit more than always fits.
constexpr size_t kLongestInteger = std::numeric_limits<int64_t>::digits10 + 2;
// The input that one string's escapes are written from at a time, which bounds the room asked.
constexpr size_t kTextPieceSize = 4096;

bool IsInt64(double number) {
  constexpr double kLowest = std::numeric_limits<int64_t>::min();
  return number >= kLowest && number < -kLowest && number == std::floor(number);
}

// Reads through the virtual getters, which a client's own kind of value may override.
template <class Content>
void GetContent(const Value& value, bool (Value::*getter)(Content*) const, Content& content) {
  const bool result = (value.*getter)(&content);
  DCHECK(result);
  if (!result) content = {};
}

// The text of a string value, in `scratch` unless it can be read in place.
std::string_view TextOf(const Value& value, std::string& scratch) {
  if (const auto text = StringValueText::Of(value)) return *text;
  GetContent(value, &Value::GetAsString, scratch);
  return scratch;
}

// Each byte outside ASCII is one more, as a Chinese character takes six bytes in place of three.
size_t CountNonAscii(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080;
  size_t count = 0, pos = 0;
  for (uint64_t word; pos + sizeof word <= text.size(); pos += sizeof word) {
    std::memcpy(&word, text.data() + pos, sizeof word);
    count += std::popcount(word & kHighBits);
  }
  for (; pos < text.size(); ++pos) count += !IsAscii(text[pos]);
  return count;
}

// Ahead of the text, about its length, which is right for compact text with nothing to escape but
// characters beyond ASCII.
class SizeGuess {
 public:
  explicit SizeGuess(int options) : is_pretty_((options & JSONWriter::kPrettyPrint) != 0) {}

  size_t Of(const Value& root) {
    Add(root, /*depth=*/0);
    return size_;
  }

 private:
  void Add(const Value& value, size_t depth) {
    constexpr size_t kQuotes = 2;
    constexpr size_t kScalarSize = 8;
    switch (value.GetType()) {
      case Value::TYPE_DICTIONARY:
        size_ += kQuotes + Layout(depth);
        for (DictionaryValue::Iterator entry(static_cast<const DictionaryValue&>(value));
             entry.HasNext(); entry.Advance()) {
          // The quotes, a colon and a comma, and the layout.
          size_ += entry.key().size() + 4 + Layout(depth + 1);
          Add(entry.value(), depth + 1);
        }
        break;
      case Value::TYPE_LIST:
        size_ += kQuotes;
        for (const Value* element : static_cast<const ListValue&>(value)) {
          size_ += is_pretty_ ? 2 : 1;
          Add(*element, depth);
        }
        break;
      case Value::TYPE_STRING:
        // A client's own kind of string is read once, when it is written: its getters may be slow
        // or fail, and a failure is reported once.
        if (const auto text = StringValueText::Of(value)) {
          size_ += kQuotes + text->size() + CountNonAscii(*text);
        } else {
          size_ += kQuotes + kScalarSize;
        }
        break;
      default:
        size_ += kScalarSize;
    }
  }

  size_t Layout(size_t depth) const {
    return is_pretty_ ? kLineBreak.size() + 1 + depth * kSpacesPerLevel : 0;
  }

  const bool is_pretty_;
  size_t size_ = 0;
};

// The text is written through a cursor into the string, which is sized ahead of each piece:
// appending piece by piece costs a call and a test of the capacity every few bytes.
class Output {
 public:
  Output(std::string& text, size_t expected_size) : text_(text) {
    text_.clear();
    Grow(expected_size);
  }

  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  /// Trims the string to what was written.
  ~Output() { text_.resize(cursor_ - text_.data()); }

  /// Room for `size` bytes at the cursor, to be followed by Advance.
  char* Reserve(size_t size) {
    if (static_cast<size_t>(end_ - cursor_) < size) Grow(size);
    return cursor_;
  }
  void Advance(char* to) { cursor_ = to; }

  void Put(char c) {
    *Reserve(1) = c;
    ++cursor_;
  }
  void Put(std::string_view piece) {
    char* const room = Reserve(piece.size());
    Advance(room + piece.copy(room, piece.size()));
  }
  void Put(size_t count, char c) { Advance(std::fill_n(Reserve(count), count, c)); }

 private:
  void Grow(size_t size) {
    const size_t used = cursor_ - text_.data();
    text_.resize(std::max(used + size, text_.size() + text_.size() / 2));
    cursor_ = text_.data() + used;
    end_ = text_.data() + text_.size();
  }

  std::string& text_;
  char* cursor_ = text_.data();
  char* end_ = cursor_;
};

class TreeWriter {
 public:
  TreeWriter(int options, std::string& out) : options_(options), out_(out) {}

  bool WriteRoot(const Value& root) {
    // Growing by steps touches more memory than the string keeps, which costs more than this extra
    // walk. The slack is for escapes of ASCII, which the guess leaves out.
    const size_t expected = SizeGuess(options_).Of(root);
    Output output(out_, expected + expected / 16 + kTextPieceSize);
    output_ = &output;

    const bool has_root = Admit(root);
    if (has_root) WriteValue(root, /*depth=*/0);
    BreakLine(/*depth=*/0);
    return has_root && is_complete_;
  }

 private:
  bool Has(JSONWriter::Options option) const { return (options_ & option) != 0; }

  // Whether `value` has a JSON form. It is asked before the value's comma and key are written.
  bool Admit(const Value& value) {
    if (value.IsType(Value::TYPE_BINARY)) {
      if (Has(JSONWriter::kOmitBinaryValues)) return false;
      NOTREACHED() << "Cannot serialize binary value.";
    } else if (value.GetType() < Value::TYPE_NULL || value.GetType() > Value::TYPE_LIST) {
      NOTREACHED() << "unknown json type";
    } else {
      return true;
    }
    is_complete_ = false;
    return false;
  }

  void WriteValue(const Value& value, size_t depth) {
    switch (value.GetType()) {
      case Value::TYPE_BOOLEAN:
        return WriteBoolean(value);
      case Value::TYPE_INTEGER:
        return WriteInteger(value);
      case Value::TYPE_DOUBLE:
        return WriteDouble(value);
      case Value::TYPE_STRING:
        return WriteQuoted(TextOf(value, string_buffer_),
                           Has(JSONWriter::kEscapeBytes) ? WriteEscapedBytes : WriteEscapedUTF8);
      case Value::TYPE_DICTIONARY:
        return WriteDictionary(static_cast<const DictionaryValue&>(value), depth);
      case Value::TYPE_LIST:
        return WriteList(static_cast<const ListValue&>(value), depth);
      default:
        output_->Put("null");
    }
  }

  void WriteBoolean(const Value& value) {
    bool truth;
    GetContent(value, &Value::GetAsBoolean, truth);
    output_->Put(truth ? "true" : "false");
  }

  void WriteInteger(const Value& value) {
    int number;
    GetContent(value, &Value::GetAsInteger, number);
    WriteInteger(number);
  }

  void WriteInteger(int64_t number) {
    char* const room = output_->Reserve(kLongestInteger);
    output_->Advance(std::to_chars(room, room + kLongestInteger, number).ptr);
  }

  void WriteDouble(const Value& value) {
    double number;
    GetContent(value, &Value::GetAsDouble, number);
    if (Has(JSONWriter::kWholeDoublesAsIntegers) && IsInt64(number)) {
      WriteInteger(static_cast<int64_t>(number));
    } else {
      WriteDouble(number);
    }
  }

  // JSON needs a digit before the point, and a reader needs a point or an exponent to see a double.
  void WriteDouble(double number) {
    if (std::signbit(number)) output_->Put('-');
    const std::string digits = FormatShortestDouble(std::fabs(number));
    if (digits.starts_with('.')) output_->Put('0');
    output_->Put(digits);
    if (digits.find_first_of(".e") == digits.npos) output_->Put(".0");
  }

  void WriteQuoted(std::string_view text, decltype(WriteEscapedUTF8)* write_escaped) {
    output_->Put('"');
    for (size_t pos = 0; pos < text.size();) {
      const size_t room = std::min(text.size() - pos, kTextPieceSize) + kLongestEscapedForm;
      char* const start = output_->Reserve(room);
      output_->Advance(write_escaped(text, pos, start, start + room));
    }
    output_->Put('"');
  }

  void WriteDictionary(const DictionaryValue& dictionary, size_t depth) {
    output_->Put('{');
    bool is_empty = true;
    for (DictionaryValue::Iterator entry(dictionary); entry.HasNext(); entry.Advance()) {
      if (!Admit(entry.value())) continue;
      if (!std::exchange(is_empty, false)) output_->Put(',');
      BreakLine(depth + 1);
      WriteQuoted(entry.key(), WriteEscapedUTF8);
      output_->Put(':');
      Space();
      WriteValue(entry.value(), depth + 1);
    }
    // Stored files have a blank line in an empty dictionary, and two spaces in an empty list.
    if (is_empty) BreakLine(/*depth=*/0);
    BreakLine(depth);
    output_->Put('}');
  }

  void WriteList(const ListValue& list, size_t depth) {
    output_->Put('[');
    Space();
    bool is_empty = true;
    for (const Value* element : list) {
      if (!Admit(*element)) continue;
      if (!std::exchange(is_empty, false)) {
        output_->Put(',');
        Space();
      }
      WriteValue(*element, depth);
    }
    Space();
    output_->Put(']');
  }

  // The layout, which compact text goes without.

  void Space() {
    if (Has(JSONWriter::kPrettyPrint)) output_->Put(' ');
  }

  void BreakLine(size_t depth) {
    if (!Has(JSONWriter::kPrettyPrint)) return;
    output_->Put(kLineBreak);
    output_->Put(depth * kSpacesPerLevel, ' ');
  }

  const int options_;
  std::string& out_;
  Output* output_ = nullptr;
  std::string string_buffer_;
  bool is_complete_ = true;
};

}  // namespace

bool WriteJson(const Value& root, int options, std::string& json) {
  return TreeWriter(options, json).WriteRoot(root);
}

}  // namespace qx::detail
