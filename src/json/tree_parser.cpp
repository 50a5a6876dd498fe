#include "json/tree_parser.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "json/container_builder.h"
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

// A string longer than this has memory of its own, so that it keeps no others and they do not
// keep it.
constexpr size_t kMostSharedEach = StringValueText::kMostShared / 4;

// A string's text until its value is made: a piece of the input, or of the decoded texts.
struct TextSpan {
  size_t offset;
  size_t size;
  bool is_decoded;
};

// A value read, or the text of a string whose value is made later.
struct Parsed {
  OwnedValue value;
  std::optional<TextSpan> text;
};

// A string whose value waits for its neighbours, and where in its container it goes.
struct WaitingString {
  size_t slot;
  TextSpan text;
};

// The strings of one container that wait to be made together.
struct StringRun {
  size_t first_waiting;
  size_t first_decoded;
  size_t shared_size = 0;
};

// Every function that returns null or false has left the reason in the scanner.
//
// The short strings of a list or a dictionary are made together, a few neighbours in one block
// that holds nothing else: a string kept after its tree then holds at most that block, and a kept
// list or dictionary holds no one else's memory.
class TreeParser {
 public:
  TreeParser(std::string_view text, const JsonDialect& dialect)
      : text_(text), scanner_(text, dialect), dialect_(dialect) {}

  OwnedValue ParseRoot() {
    Parsed root;
    if (!ParseValue(/*depth=*/1, root)) return nullptr;
    if (scanner_.NextToken() != JsonScanner::kEndOfText) {
      return Fail(kErrorUnexpectedDataAfterRoot);
    }
    if (root.text) root.value.reset(StringValueText::CreateUnchecked(TextOf(*root.text)));
    return std::move(root.value);
  }

  const JsonError& error() const { return scanner_.error(); }

 private:
  bool ParseValue(int depth, Parsed& parsed) {
    const int token = scanner_.NextToken();
    const bool is_container = token == '{' || token == '[';
    if (depth > (is_container ? dialect_.max_container_depth : kStackMaxDepth)) {
      return Refuse(kErrorTooMuchNesting);
    }
    if (token == '"') return ParseString(parsed);
    parsed.value = ParseOther(token, depth);
    return parsed.value != nullptr;
  }

  OwnedValue ParseOther(int token, int depth) {
    switch (token) {
      case '{':
        return ParseContainer<DictionaryValue>('{', '}', depth);
      case '[':
        return ParseContainer<ListValue>('[', ']', depth);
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
    StringRun run{.first_waiting = waiting_.size(), .first_decoded = decoded_size_};
    const bool is_complete = ParseItems(*container, run, closing, depth);
    if (is_complete) {
      MakeStrings(*container, run);
      Finish(*container, outer_entries);
    }
    entries_.erase(entries_.begin() + outer_entries, entries_.end());
    waiting_.resize(run.first_waiting);
    decoded_size_ = run.first_decoded;
    return is_complete ? std::move(container) : nullptr;
  }

  template <class Container>
  bool ParseItems(Container& container, StringRun& run, char closing, int depth) {
    while (ParseItem(container, run, depth + 1)) {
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

  bool ParseItem(ListValue& list, StringRun& run, int depth) {
    Parsed element;
    if (!ParseValue(depth, element)) return false;
    const size_t slot = ContainerBuilder::Size(list);
    ContainerBuilder::Append(list, element.value.release());
    if (element.text) Wait(list, run, slot, *element.text);
    return true;
  }

  bool ParseItem(DictionaryValue& dictionary, StringRun& run, int depth) {
    if (scanner_.NextToken() != '"') return Refuse(kErrorUnquotedDictionaryKey);
    // Copied at once, since the value's own strings reuse the buffer.
    const std::optional<std::string_view> key = scanner_.ReadString(decoded_, decoded_size_);
    if (!key) return false;
    std::string owned_key(*key);
    if (!scanner_.Accept(':')) return Refuse(kErrorSyntax);

    Parsed value;
    if (!ParseValue(depth, value)) return false;
    const size_t slot = entries_.size();
    entries_.emplace_back(std::move(owned_key), std::move(value.value));
    if (value.text) Wait(dictionary, run, slot, *value.text);
    return true;
  }

  void Put(ListValue& list, size_t slot, Value* element) {
    ContainerBuilder::Put(list, slot, element);
  }

  void Put(DictionaryValue&, size_t slot, Value* value) { entries_[slot].second.reset(value); }

  void Finish(ListValue& list, size_t) { ContainerBuilder::Finish(list); }

  void Finish(DictionaryValue& dictionary, size_t outer_entries) {
    ContainerBuilder::Fill(std::span(entries_).subspan(outer_entries), dictionary);
  }

  bool ParseString(Parsed& parsed) {
    const std::optional<std::string_view> text = scanner_.ReadString(decoded_, decoded_size_);
    if (!text) return false;
    // A decoded text starts where it was asked to; one of the input never lies in the buffer.
    const bool is_decoded = text->data() == decoded_.data() + decoded_size_;
    parsed.text = TextSpan{
        .offset = is_decoded ? decoded_size_ : static_cast<size_t>(text->data() - text_.data()),
        .size = text->size(),
        .is_decoded = is_decoded,
    };
    if (is_decoded) decoded_size_ += text->size();
    return true;
  }

  // Makes the string at `slot` of `container` now, or with its neighbours.
  template <class Container>
  void Wait(Container& container, StringRun& run, size_t slot, TextSpan text) {
    const size_t size = StringValueText::SharedSize(text.size);
    if (size > kMostSharedEach) {
      Put(container, slot, StringValueText::CreateUnchecked(TextOf(text)));
      if (text.is_decoded) decoded_size_ = text.offset;
      return;
    }
    if (run.shared_size + size > StringValueText::kMostShared) {
      MakeStrings(container, run);
      if (text.is_decoded) {
        // Down to where the decoded texts of the strings just made began.
        std::copy_n(decoded_.data() + text.offset, text.size, decoded_.data() + decoded_size_);
        text.offset = std::exchange(decoded_size_, decoded_size_ + text.size);
      }
    }
    waiting_.push_back({.slot = slot, .text = text});
    run.shared_size += size;
  }

  template <class Container>
  void MakeStrings(Container& container, StringRun& run) {
    const auto waiting = std::span(waiting_).subspan(run.first_waiting);
    if (waiting.size() == 1) {
      Put(container, waiting[0].slot, StringValueText::CreateUnchecked(TextOf(waiting[0].text)));
    } else if (!waiting.empty()) {
      texts_.clear();
      for (const WaitingString& string : waiting) texts_.push_back(TextOf(string.text));
      made_.resize(waiting.size());
      StringValueText::CreateTogether(texts_, made_.data());
      for (size_t i = 0; i < waiting.size(); ++i) Put(container, waiting[i].slot, made_[i]);
    }
    waiting_.resize(run.first_waiting);
    decoded_size_ = run.first_decoded;
    run.shared_size = 0;
  }

  std::string_view TextOf(const TextSpan& text) const {
    const std::string_view whole = text.is_decoded ? std::string_view(decoded_) : text_;
    return whole.substr(text.offset, text.size);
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

  const std::string_view text_;
  JsonScanner scanner_;
  const JsonDialect dialect_;
  // The decoded texts of the strings that wait, one after another, and room for the next.
  std::string decoded_;
  size_t decoded_size_ = 0;
  std::vector<BuiltEntry> entries_;
  std::vector<WaitingString> waiting_;
  // Scratch for making strings.
  std::vector<std::string_view> texts_;
  std::vector<StringValue*> made_;
};

}  // namespace

ParsedJson ParseJson(std::string_view text, const JsonDialect& dialect) {
  TreeParser parser(text, dialect);
  OwnedValue root = parser.ParseRoot();
  return {.root = std::move(root), .error = parser.error()};
}

}  // namespace qx::detail
