/*
 * Compares conversions of text, numbers and Base64, and formatting, with system or C library
 * counterparts, and checks that splitting, replacing and wiping off scale linearly. The inputs are
 * namespace-scope constants, some converted from earlier ones, so the order of their definitions
 * matters. OnEach turns a list of inputs and a function into a benchmark body. In the x10
 * comparisons both sides run the same function at two sizes, so the ratio shows growth and not a
 * contest between implementations.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "qxutil/base/windows.h"
#include "qxutil/strings/base64.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/number_conversions.h"
#include "qxutil/strings/string_printf.h"
#include "qxutil/strings/string_replace.h"
#include "qxutil/strings/string_split.h"
#include "qxutil/strings/utf_conversions.h"
#include "support/comparison.h"

#include <wincrypt.h>

namespace {

using qxbench::Comparison;

// Times `work` on each of `inputs` in turn.
template <class Input, class Work>
Comparison::Body OnEach(const std::vector<Input>& inputs, Work work) {
  // Only a reference to the inputs is kept, so they must outlive the benchmark run; a temporary
  // vector would dangle. One iteration covers the whole list.
  return [&inputs, work](benchmark::State& state) {
    for (auto _ : state) {
      for (const Input& input : inputs) benchmark::DoNotOptimize(work(input));
    }
  };
}

template <class Input, class Convert>
auto Converted(const std::vector<Input>& inputs, Convert convert) {
  // The operand of decltype is not evaluated, so front() does no harm when there are no inputs.
  std::vector<decltype(convert(inputs.front()))> results;
  for (const Input& input : inputs) results.push_back(convert(input));
  return results;
}

// Unicode

// One line, a paragraph and a page of `line`.
std::vector<std::wstring> TextsOf(std::wstring_view line) {
  std::vector<std::wstring> texts;
  for (const int lines : {1, 10, 100}) {
    // The reference stays valid while the text is filled, because the vector grows only at the
    // next emplace_back.
    std::wstring& text = texts.emplace_back();
    for (int i = 0; i < lines; ++i) text += line;
  }
  return texts;
}

const auto kAsciiWide = TextsOf(L"The index closed 1.2% higher on heavy turnover.\n");
const auto kChineseWide = TextsOf(L"今日两市成交额明显放大，沪指收盘上涨1.2%，多数板块走强。\n");
const auto kAsciiUtf8 = Converted(kAsciiWide, qx::SysWideToUTF8);
const auto kChineseUtf8 = Converted(kChineseWide, qx::SysWideToUTF8);

std::wstring ToWide(const std::string& utf8) { return qx::UTF8ToWide(utf8); }
std::string ToUtf8(const std::wstring& wide) { return qx::WideToUTF8(wide); }

// The peers are the Sys functions, which only size and convert with the system's calls.
const Comparison kAsciiToWide("strings/utf8_to_wide_ascii", 1.0, OnEach(kAsciiUtf8, ToWide),
                              OnEach(kAsciiUtf8, qx::SysUTF8ToWide));
const Comparison kChineseToWide("strings/utf8_to_wide_chinese", 1.0, OnEach(kChineseUtf8, ToWide),
                                OnEach(kChineseUtf8, qx::SysUTF8ToWide));
const Comparison kAsciiToUtf8("strings/wide_to_utf8_ascii", 1.0, OnEach(kAsciiWide, ToUtf8),
                              OnEach(kAsciiWide, qx::SysWideToUTF8));
const Comparison kChineseToUtf8("strings/wide_to_utf8_chinese", 1.0, OnEach(kChineseWide, ToUtf8),
                                OnEach(kChineseWide, qx::SysWideToUTF8));

// Doubles

// Prices with two decimals, and ratios that need all seventeen digits.
const auto kDoubles = [] {
  std::mt19937 random(1);
  std::vector<double> values;
  // Gives 1,000 values, the two kinds in turn. A price is at most 999999 / 100.0 = 9999.99.
  for (int i = 0; i < 500; ++i) {
    values.push_back(random() % 1'000'000 / 100.0);
    values.push_back(random() / 7919.0);
  }
  return values;
}();
const auto kDoubleTexts = Converted(kDoubles, qx::DoubleToString);

double ReadDouble(const std::string& text) { return qx::StringToDouble(text, 0.0); }
double ReadDoubleWithStrtod(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

int WriteDoubleWithSnprintf(double value) {
  // The longest result has a sign, 17 digits, a point and an exponent such as e-308: 24 characters
  // and the terminator, which fit in 32.
  char buffer[32];
  return std::snprintf(buffer, sizeof buffer, "%.17g", value);
}

// A limit of 0.25 asks for at most a quarter of the time that strtod takes.
const Comparison kStringToDouble("strings/string_to_double", 0.25, OnEach(kDoubleTexts, ReadDouble),
                                 OnEach(kDoubleTexts, ReadDoubleWithStrtod));
const Comparison kDoubleToString("strings/double_to_string", 0.25,
                                 OnEach(kDoubles, qx::DoubleToString),
                                 OnEach(kDoubles, WriteDoubleWithSnprintf));

// Base64

std::string EncodeBase64(const std::string& bytes) { return qx::Base64Encode(bytes); }
std::string DecodeBase64(const std::string& text) { return qx::Base64Decode(text); }

std::string EncodeBase64WithSystem(const std::string& bytes) {
  // Three bytes become four characters, and the 5 covers a last partial group and the terminator.
  // For 1,048,576 bytes that is 349,525 * 4 + 5 = 1,398,105, exactly the 1,398,104 characters and
  // a null.
  std::string text(bytes.size() / 3 * 4 + 5, '\0');
  DWORD size = text.size();
  ::CryptBinaryToStringA(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
                         CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &size);
  // The call takes the capacity in size and leaves there the length without the terminator, so
  // this drops the spare characters.
  text.resize(size);
  return text;
}

std::string DecodeBase64WithSystem(const std::string& text) {
  // Four characters give at most three bytes, and padding gives fewer. The encoded mebibyte has
  // 1,398,104 characters, so this reserves 1,048,578 bytes, and the resize below removes the two
  // in excess.
  std::string bytes(text.size() / 4 * 3, '\0');
  DWORD size = bytes.size();
  ::CryptStringToBinaryA(text.data(), text.size(), CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr);
  bytes.resize(size);
  return bytes;
}

const auto kMebibyte = [] {
  std::mt19937 random(1);
  std::string bytes(1 << 20, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  // A list of one, because OnEach and Converted take vectors.
  return std::vector{bytes};
}();
const auto kEncodedMebibyte = Converted(kMebibyte, EncodeBase64);

const Comparison kBase64Encode("strings/base64_encode", 1.0, OnEach(kMebibyte, EncodeBase64),
                               OnEach(kMebibyte, EncodeBase64WithSystem));
const Comparison kBase64Decode("strings/base64_decode", 1.0, OnEach(kEncodedMebibyte, DecodeBase64),
                               OnEach(kEncodedMebibyte, DecodeBase64WithSystem));

// Formatting

std::string PrintfByHand(const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return std::string(buffer, length);
}

template <std::string (*Printf)(const char*, ...)>
void FormatShortLine(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Printf("order %d of %s is filled", 1234, "account"));
}

const Comparison kPrintf("strings/printf", 1.3, FormatShortLine<qx::StringPrintf>,
                         FormatShortLine<PrintfByHand>);

// Editing takes linear time: ten times the text against the text itself

std::string Copies(std::string_view piece, int count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

template <int kPieces>
void SplitFields(benchmark::State& state) {
  const std::string text = Copies("field, ", kPieces);
  std::vector<std::string> pieces;
  for (auto _ : state) qx::SplitString(text, ',', &pieces);
}

template <int kPieces>
void ReplaceWithLonger(benchmark::State& state) {
  // The replacement is longer than the match, five characters against two, so an edit in place
  // that moved the tail at each match would take quadratic time.
  const std::string text = Copies("field, ", kPieces);
  for (auto _ : state) benchmark::DoNotOptimize(qx::StringReplaceAll(text, ", ", " and "));
}

// Every removal creates the next occurrence.
template <int kPieces>
void WipeOffNested(benchmark::State& state) {
  // Only the innermost pair matches at first: "((()))" becomes "(())", then "()", then nothing. A
  // search that started over after each removal would take quadratic time.
  const std::string text = Copies("(", kPieces) + Copies(")", kPieces);
  for (auto _ : state) benchmark::DoNotOptimize(qx::WipeOff(text.c_str(), "()"));
}

// Ten times the text may take up to 13 times as long, which leaves some room for noise. Quadratic
// work would come near 100.
const Comparison kSplit("strings/split_x10", 13, SplitFields<10'000>, SplitFields<1000>);
const Comparison kReplace("strings/replace_x10", 13, ReplaceWithLonger<10'000>,
                          ReplaceWithLonger<1000>);
const Comparison kWipeOff("strings/wipe_off_x10", 13, WipeOffNested<100'000>,
                          WipeOffNested<10'000>);

}  // namespace
