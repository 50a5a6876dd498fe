#include "json/tree_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "json/quoting.h"
#include "qxutil/base/logging.h"
#include "qxutil/json/json_quoting.h"
#include "qxutil/json/json_writer.h"
#include "strings/floating_point.h"

namespace qx::detail {
namespace {

constexpr size_t kInitialCapacity = 1024;
constexpr size_t kSpacesPerLevel = 3;
constexpr std::string_view kLineBreak = "\r\n";

void AppendInteger(int64_t number, std::string& out) {
  // A sign, and one digit more than always fits.
  char text[std::numeric_limits<int64_t>::digits10 + 2];
  out.append(text, std::to_chars(text, std::end(text), number).ptr - text);
}

bool IsInt64(double number) {
  constexpr double kLowest = std::numeric_limits<int64_t>::min();
  return number >= kLowest && number < -kLowest && number == std::floor(number);
}

// JSON needs a digit before the point, and a reader needs a point or an exponent to see a double.
void AppendDouble(double number, std::string& out) {
  if (std::signbit(number)) out += '-';
  const std::string digits = FormatShortestDouble(std::fabs(number));
  if (digits.starts_with('.')) out += '0';
  out += digits;
  if (digits.find_first_of(".e") == digits.npos) out += ".0";
}

// Reads through the virtual getters, which a client's own kind of value may override.
template <class Content>
void GetContent(const Value& value, bool (Value::*getter)(Content*) const, Content& content) {
  const bool result = (value.*getter)(&content);
  DCHECK(result);
  if (!result) content = {};
}

// About the length of the compact text, if nothing needs escaping.
size_t GuessTextSize(const Value& value, std::string& scratch) {
  constexpr size_t kPunctuationSize = 3;
  constexpr size_t kScalarSize = 8;
  size_t size = kPunctuationSize;
  if (const DictionaryValue * dictionary; value.GetAsDictionary(&dictionary)) {
    for (DictionaryValue::Iterator entry(*dictionary); entry.HasNext(); entry.Advance()) {
      size += entry.key().size() + kPunctuationSize + GuessTextSize(entry.value(), scratch);
    }
  } else if (const ListValue * list; value.GetAsList(&list)) {
    for (const Value* element : *list) size += GuessTextSize(*element, scratch);
  } else {
    size = value.GetAsString(&scratch) ? size + scratch.size() : kScalarSize;
  }
  return size;
}

class TreeWriter {
 public:
  TreeWriter(int options, std::string& out) : options_(options), out_(out) {}

  bool WriteRoot(const Value& root) {
    // Growing by steps touches three times the memory, which costs more than this extra walk. The
    // doubling is for layout and escapes: a Chinese character goes from three bytes to six.
    out_.clear();
    out_.reserve(std::max(kInitialCapacity, 2 * GuessTextSize(root, string_buffer_)));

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
        return WriteString(value);
      case Value::TYPE_DICTIONARY:
        return WriteDictionary(static_cast<const DictionaryValue&>(value), depth);
      case Value::TYPE_LIST:
        return WriteList(static_cast<const ListValue&>(value), depth);
      default:
        out_ += "null";
    }
  }

  void WriteBoolean(const Value& value) {
    bool truth;
    GetContent(value, &Value::GetAsBoolean, truth);
    out_ += truth ? "true" : "false";
  }

  void WriteInteger(const Value& value) {
    int number;
    GetContent(value, &Value::GetAsInteger, number);
    AppendInteger(number, out_);
  }

  void WriteDouble(const Value& value) {
    double number;
    GetContent(value, &Value::GetAsDouble, number);
    if (Has(JSONWriter::kWholeDoublesAsIntegers) && IsInt64(number)) {
      AppendInteger(static_cast<int64_t>(number), out_);
    } else {
      AppendDouble(number, out_);
    }
  }

  void WriteString(const Value& value) {
    GetContent(value, &Value::GetAsString, string_buffer_);
    if (Has(JSONWriter::kEscapeBytes)) {
      JsonDoubleQuote(string_buffer_, /*put_in_quotes=*/true, &out_);
    } else {
      AppendQuotedUTF8(string_buffer_, out_);
    }
  }

  void WriteDictionary(const DictionaryValue& dictionary, size_t depth) {
    out_ += '{';
    bool is_empty = true;
    for (DictionaryValue::Iterator entry(dictionary); entry.HasNext(); entry.Advance()) {
      if (!Admit(entry.value())) continue;
      if (!std::exchange(is_empty, false)) out_ += ',';
      BreakLine(depth + 1);
      AppendQuotedUTF8(entry.key(), out_);
      out_ += ':';
      Space();
      WriteValue(entry.value(), depth + 1);
    }
    // Stored files have a blank line in an empty dictionary, and two spaces in an empty list.
    if (is_empty) BreakLine(/*depth=*/0);
    BreakLine(depth);
    out_ += '}';
  }

  void WriteList(const ListValue& list, size_t depth) {
    out_ += '[';
    Space();
    bool is_empty = true;
    for (const Value* element : list) {
      if (!Admit(*element)) continue;
      if (!std::exchange(is_empty, false)) {
        out_ += ',';
        Space();
      }
      WriteValue(*element, depth);
    }
    Space();
    out_ += ']';
  }

  // The layout, which compact text goes without.

  void Space() {
    if (Has(JSONWriter::kPrettyPrint)) out_ += ' ';
  }

  void BreakLine(size_t depth) {
    if (Has(JSONWriter::kPrettyPrint)) out_.append(kLineBreak).append(depth * kSpacesPerLevel, ' ');
  }

  const int options_;
  std::string& out_;
  std::string string_buffer_;
  bool is_complete_ = true;
};

}  // namespace

bool WriteJson(const Value& root, int options, std::string& json) {
  return TreeWriter(options, json).WriteRoot(root);
}

}  // namespace qx::detail
