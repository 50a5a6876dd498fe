// Commits the numbers 1 to 3 to the table `t` of the database that its argument names, and is then
// killed deep in a transaction that changes them and adds many more.

#include <windows.h>

#include "qxutil/db/sqlite_database.h"

int main(int, char** argv) {
  SQLite3DB db;
  db.open(argv[1]);
  db.execDML("CREATE TABLE t(n, filler); INSERT INTO t(n) VALUES (1), (2), (3)");

  // With so small a cache the unfinished changes reach the file.
  db.execDML("PRAGMA cache_size = 2; BEGIN; UPDATE t SET n = -n");
  SQLite3Statement insert = db.compileStatement("INSERT INTO t VALUES (100, zeroblob(2000))");
  for (int row = 0; row < 100; ++row) insert.execDML();
  ::TerminateProcess(::GetCurrentProcess(), ERROR_PROCESS_ABORTED);
}
