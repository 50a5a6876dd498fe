/*
 * Compares qx's JSON reader and writer with jsoncpp's on three generated documents of about a
 * mebibyte: records, numbers and Chinese text. The documents are built during static
 * initialization, ahead of the comparisons in the same file that refer to them. Parsing times one
 * read per iteration, while Writing reads once before the loop and times only the writes.
 */
#include <json/json.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>

#include "qxutil/json/json_reader.h"
#include "qxutil/json/json_writer.h"
#include "support/comparison.h"

namespace {

using qxbench::Comparison;
using Random = std::mt19937;

constexpr size_t kDocumentSize = 1 << 20;
constexpr double kLimit = 0.5;

// Documents

std::string ListOf(std::string (*element)(Random&)) {
  // The fixed seed gives the same documents in every run, so that results can be compared.
  Random random(1);
  std::string json = "[" + element(random);
  while (json.size() < kDocumentSize) json += "," + element(random);
  return json + "]";
}

std::string Record(Random& random) {
  std::string json;
  for (const char* key : {"id", "name", "market", "category", "address", "description"}) {
    // Each value has 4 to 43 lowercase letters, so no character needs escaping.
    std::string text(4 + random() % 40, ' ');
    for (char& letter : text) letter = static_cast<char>('a' + random() % 26);
    json += (json.empty() ? "{\"" : ",\"") + std::string(key) + "\":\"" + text + "\"";
  }
  return json + "}";
}

// Integers and prices in equal parts.
std::string Number(Random& random) {
  const std::string whole = std::to_string(random() % 1000000);
  return random() % 2 == 0 ? whole : whole + "." + std::to_string(random() % 1000);
}

std::string ChineseText(Random& random) {
  // The raw strings hold escape sequences as JSON spells them: the piece for a line break is a
  // backslash and an n. The reader therefore has escapes to decode between runs of plain UTF-8.
  const char* const kPieces[] = {"上海证券交易所", "今日行情，",  "成交量放大。",
                                 R"(\n)",          R"(\"涨停\")", R"(\u6DF1\u5733)"};
  std::string json = "\"";
  for (size_t left = 2 + random() % 12; left > 0; --left) {
    json += kPieces[random() % std::size(kPieces)];
  }
  return json + "\"";
}

const std::string kRecords = ListOf(Record);
const std::string kNumbers = ListOf(Number);
const std::string kChinese = ListOf(ChineseText);

// Reading and writing

std::unique_ptr<qx::Value> ReadOurs(const std::string& json, benchmark::State& state) {
  std::unique_ptr<qx::Value> root(qx::JSONReader::Read(json));
  if (!root) state.SkipWithError("The document is malformed");
  return root;
}

Json::Value ReadPeer(const std::string& json, benchmark::State& state) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, nullptr)) {
    state.SkipWithError("The document is malformed");
  }
  return root;
}

std::string WriteOurs(const std::unique_ptr<qx::Value>& root) {
  std::string json;
  qx::JSONWriter::Write(root.get(), &json);
  return json;
}

// jsoncpp's quickest way to compact text, with everything outside ASCII escaped as we do it.
std::string WritePeer(const Json::Value& root) { return Json::FastWriter().write(root); }

Comparison Parsing(const std::string& name, const std::string& json) {
  // The document is captured by reference and read only when main runs the benchmarks, so it has
  // to be an object of static lifetime.
  const auto timed = [&json](auto read) {
    return [&json, read](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(read(json, state));
    };
  };
  return Comparison("json/parse_" + name, kLimit, timed(ReadOurs), timed(ReadPeer));
}

Comparison Writing(const std::string& name, const std::string& json) {
  const auto timed = [&json](auto read, auto write) {
    return [&json, read, write](benchmark::State& state) {
      // If this read fails, SkipWithError has been called before the loop, whose body then does
      // not run, so write never gets a null root.
      const auto root = read(json, state);
      for (auto _ : state) benchmark::DoNotOptimize(write(root));
    };
  };
  return Comparison("json/write_" + name, kLimit, timed(ReadOurs, WriteOurs),
                    timed(ReadPeer, WritePeer));
}

const Comparison kComparisons[] = {
    Parsing("records", kRecords), Parsing("numbers", kNumbers), Parsing("chinese", kChinese),
    Writing("records", kRecords), Writing("numbers", kNumbers), Writing("chinese", kChinese),
};

}  // namespace
