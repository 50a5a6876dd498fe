#include "qxutil/strings/fmt_string.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "qxutil/strings/number_conversions.h"
#include "qxutil/strings/string_printf.h"

namespace fw {
namespace {

// One element of a template.
struct Token {
  enum class Kind { kText, kVariable, kTag };

  Kind kind;
  std::wstring_view text = {};  // The literal text, or the variable's name.
  int tag = 0;
};

bool StartsName(wchar_t c) { return c == L'_' || std::iswalpha(c); }

bool ContinuesName(wchar_t c) { return c == L'_' || c == L'.' || std::iswalnum(c); }

// Each Take function removes what it recognises from the front of `rest`.

bool Take(std::wstring_view& rest, wchar_t c) {
  if (!rest.starts_with(c)) return false;
  rest.remove_prefix(1);
  return true;
}

std::wstring_view TakeWhile(std::wstring_view& rest, auto wanted) {
  const std::wstring_view taken(rest.begin(), std::ranges::find_if_not(rest, wanted));
  rest.remove_prefix(taken.size());
  return taken;
}

std::optional<Token> TakeVariable(std::wstring_view& rest) {
  const std::wstring_view name = TakeWhile(rest, ContinuesName);
  if (!Take(rest, L'$')) return std::nullopt;
  return Token{.kind = Token::Kind::kVariable, .text = name};
}

std::optional<Token> TakeTag(std::wstring_view& rest) {
  const std::wstring_view digits = TakeWhile(rest, qx::detail::IsAsciiDigit);
  int tag = 0;
  if (!qx::StringToInt(digits, &tag) || !Take(rest, L'<')) return std::nullopt;
  return Token{.kind = Token::Kind::kTag, .tag = tag};
}

// Nothing for a malformed construct.
std::optional<Token> TakeToken(std::wstring_view& rest) {
  if (!Take(rest, L'$')) {
    return Token{.kind = Token::Kind::kText,
                 .text = TakeWhile(rest, [](wchar_t c) { return c != L'$'; })};
  }
  if (Take(rest, L'$')) return Token{.kind = Token::Kind::kText, .text = L"$"};
  if (Take(rest, L'>')) return Token{.kind = Token::Kind::kTag, .tag = 0};
  if (!rest.empty() && StartsName(rest.front())) return TakeVariable(rest);
  return TakeTag(rest);
}

std::wstring FormatNumber(const wchar_t* format, auto value) {
  return format ? qx::StringPrintf(format, value) : std::wstring();
}

}  // namespace

std::vector<tagStringItem> FmtString::DoFormatEx(const wchar_t* pattern) {
  if (!pattern) return {};
  // The pattern may be our own previous result.
  const std::wstring source = pattern;
  result_.clear();

  std::vector<tagStringItem> runs;
  tagStringItem run;
  const auto end_run = [&] {
    if (!run.text.empty()) runs.push_back(std::exchange(run, {}));
  };

  for (std::wstring_view rest = source; !rest.empty();) {
    const std::optional<Token> token = TakeToken(rest);
    if (!token) return runs;
    switch (token->kind) {
      case Token::Kind::kText:
        AddText(token->text, run);
        break;
      case Token::Kind::kVariable:
        AddByVar(std::wstring(token->text), run);
        break;
      case Token::Kind::kTag:
        end_run();
        run.tag = token->tag;
        break;
    }
  }
  end_run();
  return runs;
}

const wchar_t* FmtString::DoFormat(const wchar_t* pattern) {
  DoFormatEx(pattern);
  return c_str();
}

const wchar_t* FmtString::c_str() const { return result_.c_str(); }

int FmtString::PropertyStr(const wchar_t* name, const wchar_t* value) {
  if (!name) return 0;
  variables_[name] = value ? value : L"";
  return 1;
}

int FmtString::PropertyChar(const wchar_t* name, wchar_t value) {
  if (!name) return 0;
  variables_[name] = value;
  return 1;
}

int FmtString::PropertyLong(const wchar_t* name, long value, const wchar_t* format) {
  return PropertyStr(name, FormatNumber(format, value).c_str());
}

int FmtString::PropertyDWord(const wchar_t* name, unsigned long value, const wchar_t* format) {
  return PropertyStr(name, FormatNumber(format, value).c_str());
}

int FmtString::PropertyDouble(const wchar_t* name, double value, const wchar_t* format) {
  return PropertyStr(name, FormatNumber(format, value).c_str());
}

int FmtString::PropertyFmtString(const FmtString& other) {
  for (const auto& [name, value] : other.variables_) PropertyStr(name.c_str(), value.c_str());
  return 1;
}

void FmtString::clear() {
  result_.clear();
  variables_.clear();
}

void FmtString::AddText(std::wstring_view text, tagStringItem& run) {
  result_ += text;
  run.text += text;
}

void FmtString::AddByVar(const std::wstring& name, tagStringItem& run) {
  const auto variable = variables_.find(name);
  if (variable != variables_.end()) AddText(variable->second, run);
}

}  // namespace fw
