/*
 * Compares the SQLite wrapper and the DBF reader with direct use of the SQLite C API and of stdio.
 * The SQLite pair fills a fresh in-memory table and scans it in each iteration. The DBF pair reads
 * one table file, which TablePath() writes on first use from a header and a repeated record. The
 * direct reader relies on that known layout instead of parsing the header.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qxutil/db/dbf_reader.h"
#include "qxutil/db/sqlite_database.h"
#include "support/comparison.h"
#include "support/dbf_bytes.h"
#include "support/temp_folder.h"

namespace {

constexpr int kRows = 200'000;

// The trailing BEGIN puts all the inserts in one transaction, closed by the later COMMIT. Without
// it each insert would be a transaction of its own.
constexpr char kCreate[] = "CREATE TABLE stock(id, price, name); BEGIN";
constexpr char kInsert[] = "INSERT INTO stock VALUES (?, ?, ?)";
constexpr char kSelect[] = "SELECT id, price, name FROM stock";
constexpr char kName[] = "Harbour Holdings";

void InsertAndScan(benchmark::State& state) {
  for (auto _ : state) {
    SQLite3DB db;
    db.open(":memory:");
    db.execDML(kCreate);
    SQLite3Statement insert = db.compileStatement(kInsert);
    for (int row = 0; row < kRows; ++row) {
      insert.bind(1, row);
      insert.bind(2, row * 0.25);
      insert.bind(3, kName);
      benchmark::DoNotOptimize(insert.execDML());
    }
    db.execDML("COMMIT");
    for (SQLite3Query rows = db.execQuery(kSelect); !rows.eof(); rows.nextRow()) {
      benchmark::DoNotOptimize(rows.getIntField(0, 0));
      benchmark::DoNotOptimize(rows.getFloatField(1, 0));
      benchmark::DoNotOptimize(rows.getStringField(2, ""));
    }
  }
}

void InsertAndScanDirectly(benchmark::State& state) {
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    sqlite3_prepare(db, kInsert, -1, &statement, nullptr);
    for (int row = 0; row < kRows; ++row) {
      sqlite3_bind_int(statement, 1, row);
      sqlite3_bind_double(statement, 2, row * 0.25);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text, and -1 makes it measure the
      // length, so both costs are part of each bind.
      sqlite3_bind_text(statement, 3, kName, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
      benchmark::DoNotOptimize(sqlite3_changes(db));
      // A statement that has been stepped must be reset before it accepts new bindings.
      sqlite3_reset(statement);
    }
    // Finalized before the variable is reused for the SELECT; sqlite3_close refuses to close a
    // connection that still has statements.
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_prepare(db, kSelect, -1, &statement, nullptr);
    const auto text = [&](int column) {
      return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    };
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // The columns have no declared type, so id and price stay numbers in the table. Reading them
      // here means SQLite renders each as text and it is then parsed back.
      benchmark::DoNotOptimize(std::atoi(text(0)));
      benchmark::DoNotOptimize(std::atof(text(1)));
      benchmark::DoNotOptimize(text(2));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
}

const std::vector<qxtest::DbfDescriptor> kFields = {{"CODE", 'C', 6},     {"NAME", 'C', 20},
                                                    {"PRICE", 'N', 9, 3}, {"VOLUME", 'N', 12},
                                                    {"DAY", 'D', 8},      {"HELD", 'L', 1}};
// One byte for the deletion flag, a space for a live record, then the fields at their full widths:
// 1 + 6 + 20 + 9 + 12 + 8 + 1 = 57 bytes.
const std::string kRecord = " 600000Harbour Holdings       12.750    3500000020240229T";
// Defined after the record and the fields, whose values it needs during initialisation.
const std::string kHeader = qxtest::DbfHeader(kRows, kRecord.size(), kFields);

const char* TablePath() {
  static const qxtest::TempFolder folder;
  static const std::string path = [] {
    std::string bytes = kHeader;
    // 200,000 records of 57 bytes come to 11,400,000 bytes, and match the count given in the
    // header.
    for (int row = 0; row < kRows; ++row) bytes += kRecord;
    qxtest::WriteBytes(folder / "table.dbf", bytes);
    return (folder / "table.dbf").string();
  }();
  return path.c_str();
}

void ReadFields(benchmark::State& state) {
  const char* const path = TablePath();
  for (auto _ : state) {
    CReadDBF table;
    if (!table.DBFOpen(path)) std::abort();
    const int fields = table.DBFGetFieldCount();
    for (int row = 0; row < kRows; ++row) {
      for (int field = 0; field < fields; ++field) {
        if (!table.DBFReadStringAttribute(row, field)) std::abort();
      }
    }
  }
}

void ReadFieldsDirectly(benchmark::State& state) {
  const char* const path = TablePath();
  std::string record = kRecord;
  std::string text = kRecord;
  for (auto _ : state) {
    FILE* const file = std::fopen(path, "rb");
    std::fseek(file, static_cast<long>(kHeader.size()), SEEK_SET);
    for (int row = 0; row < kRows; ++row) {
      if (std::fread(record.data(), record.size(), 1, file) != 1) std::abort();
      // Steps over the deletion flag to the first field.
      const char* next = record.data() + 1;
      for (const qxtest::DbfDescriptor& field : kFields) {
        std::memcpy(text.data(), next, field.width);
        // The widest field is 20 bytes and `text` has 57, so the terminator stays inside it.
        text[field.width] = '\0';
        next += field.width;
        benchmark::DoNotOptimize(text.data());
        // With the pointer exposed on the line before, this forces the copied bytes to be really
        // stored.
        benchmark::ClobberMemory();
      }
    }
    std::fclose(file);
  }
}

const qxbench::Comparison kSqlite("db/insert_and_scan", 1.15, InsertAndScan, InsertAndScanDirectly);
// This one is over its limit: the peer's stream reads ahead, while the reader makes a system call a
// record in order to see what other programs write.
const qxbench::Comparison kDbf("db/dbf_fields", 2.0, ReadFields, ReadFieldsDirectly);

}  // namespace
