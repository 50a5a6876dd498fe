// Has SQLite compute a JSON text and jsoncpp read it, both through qxutil.dll.

#include <json/json.h>
#include <qxutil/qxutil.h>
#include <sqlite3.h>

#include <iostream>

int main() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
  Json::Value root;
  const auto parse = [](void* out, int, char** values, char**) {
    return Json::Reader().parse(values[0], *static_cast<Json::Value*>(out)) ? 0 : 1;
  };
  const int result =
      sqlite3_exec(db, "SELECT json_object('sqlite', sqlite_version())", parse, &root, nullptr);
  sqlite3_close(db);
  if (result != SQLITE_OK) return 1;
  std::cout << "qxutil runs SQLite " << root["sqlite"].asString() << "\n";
  return 0;
}
