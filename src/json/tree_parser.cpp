#include "json/tree_parser.h"

#include <charconv>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "json/dictionary_builder.h"
#include "json/string_text.h"
#include "strings/floating_point.h"

namespace qx::detail {
namespace {

using enum JSONReader::JsonParseError;
using OwnedValue = std::unique_ptr<Value>;

// Null if the well-formed `number` is beyond the range of a double.
OwnedValue NumberValue(std::string_view number) {
  int integer = 0;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), integer);
  if (error == std::errc() && end == number.end()) {
    return std::make_unique<FundamentalValue>(integer);
  }
  const ParsedDouble parsed = ParseDecimalDouble(number);
  return parsed.out_of_range ? nullptr : std::make_unique<FundamentalValue>(parsed.value);
}

// Every function that returns null or false has left the reason in the scanner.
class TreeParser {
 public:
  TreeParser(std::string_view text, const JsonDialect& dialect)
      : scanner_(text, dialect), dialect_(dialect) {}

  OwnedValue ParseRoot() {
    OwnedValue root = ParseValue(/*depth=*/1);
    if (!root || scanner_.NextToken() == JsonScanner::kEndOfText) return root;
    return Fail(kErrorUnexpectedDataAfterRoot);
  }

  const JsonError& error() const { return scanner_.error(); }

 private:
  OwnedValue ParseValue(int depth) {
    const int token = scanner_.NextToken();
    const bool is_container = token == '{' || token == '[';
    if (depth > (is_container ? dialect_.max_container_depth : kStackMaxDepth)) {
      return Fail(kErrorTooMuchNesting);
    }
    switch (token) {
      case '{':
        return ParseContainer<DictionaryValue>('{', '}', depth);
      case '[':
        return ParseContainer<ListValue>('[', ']', depth);
      case '"':
        return ParseString();
      case 't':
        return scanner_.ReadWord("true") ? std::make_unique<FundamentalValue>(true) : nullptr;
      case 'f':
        return scanner_.ReadWord("false") ? std::make_unique<FundamentalValue>(false) : nullptr;
      case 'n':
        return scanner_.ReadWord("null") ? OwnedValue(Value::CreateNullValue()) : nullptr;
      default:
        return token == '-' || IsAsciiDigit(token) ? ParseNumber() : Fail(kErrorUnexpectedToken);
    }
  }

  template <class Container>
  OwnedValue ParseContainer(char opening, char closing, int depth) {
    scanner_.Accept(opening);
    auto container = std::make_unique<Container>();
    if (scanner_.Accept(closing)) return container;

    // A dictionary's entries wait here, above those of the dictionaries around it, until all are
    // known and it can be made at once.
    const size_t outer_entries = entries_.size();
    const bool is_complete = ParseItems(*container, closing, depth);
    if (is_complete) Finish(*container, outer_entries);
    entries_.erase(entries_.begin() + outer_entries, entries_.end());
    return is_complete ? std::move(container) : nullptr;
  }

  template <class Container>
  bool ParseItems(Container& container, char closing, int depth) {
    while (ParseItem(container, depth + 1)) {
      const bool has_comma = scanner_.Accept(',');
      if (scanner_.NextToken() == closing) {
        if (has_comma && !dialect_.allows_trailing_comma) return Refuse(kErrorTrailingComma);
        scanner_.Accept(closing);
        return true;
      }
      if (!has_comma) return RefuseForMissingComma(container);
    }
    return false;
  }

  bool ParseItem(ListValue& list, int depth) {
    OwnedValue element = ParseValue(depth);
    if (!element) return false;
    list.Append(element.release());
    return true;
  }

  bool ParseItem(DictionaryValue&, int depth) {
    if (scanner_.NextToken() != '"') return Refuse(kErrorUnquotedDictionaryKey);
    // Copied at once, since the value's own strings reuse the buffer.
    const std::optional<std::string_view> key = scanner_.ReadString(string_buffer_);
    if (!key) return false;
    std::string owned_key(*key);
    if (!scanner_.Accept(':')) return Refuse(kErrorSyntax);

    OwnedValue value = ParseValue(depth);
    if (!value) return false;
    entries_.emplace_back(std::move(owned_key), std::move(value));
    return true;
  }

  void Finish(ListValue&, size_t) {}

  void Finish(DictionaryValue& dictionary, size_t outer_entries) {
    DictionaryBuilder::Fill(std::span(entries_).subspan(outer_entries), dictionary);
  }

  OwnedValue ParseString() {
    const std::optional<std::string_view> text = scanner_.ReadString(string_buffer_);
    return text ? OwnedValue(StringValueText::CreateUnchecked(*text, strings_)) : nullptr;
  }

  OwnedValue ParseNumber() {
    const JsonError out_of_range = scanner_.ErrorHere(kErrorSyntax);
    const std::optional<std::string_view> number = scanner_.ReadNumber();
    if (!number) return nullptr;

    // Anything else counts as a flaw of the number, which decides the error's code and column.
    const int next = scanner_.NextToken();
    if (next != ',' && next != ']' && next != '}' && next != JsonScanner::kEndOfText) {
      return Fail(kErrorSyntax);
    }
    OwnedValue value = NumberValue(*number);
    if (!value) scanner_.set_error(out_of_range);
    return value;
  }

  bool RefuseForMissingComma(const Value& container) {
    JsonError error = scanner_.ErrorHere(kErrorSyntax);
    // Callers may compare the messages, and this one names the column before the token.
    if (container.IsType(Value::TYPE_DICTIONARY)) --error.column;
    scanner_.set_error(error);
    return false;
  }

  bool Refuse(JSONReader::JsonParseError code) {
    scanner_.set_error(scanner_.ErrorHere(code));
    return false;
  }

  OwnedValue Fail(JSONReader::JsonParseError code) {
    Refuse(code);
    return nullptr;
  }

  StringArena strings_;
  JsonScanner scanner_;
  const JsonDialect dialect_;
  std::string string_buffer_;
  std::vector<BuiltEntry> entries_;
};

}  // namespace

ParsedJson ParseJson(std::string_view text, const JsonDialect& dialect) {
  TreeParser parser(text, dialect);
  OwnedValue root = parser.ParseRoot();
  return {.root = std::move(root), .error = parser.error()};
}

}  // namespace qx::detail
