#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_folder.h"

namespace qxtest {

/// The running test program. The DLL, and all that the build makes for tests, is in its folder.
std::filesystem::path ThisProgram();

/// A Windows program that a test started. It is ended, if it still runs, when this object goes.
class ChildProcess {
 public:
  /// Starts `program` with `arguments` as the rest of its command line. Throws if it cannot.
  explicit ChildProcess(const std::filesystem::path& program, const std::wstring& arguments = {});
  ~ChildProcess();

  void* handle() const { return process_.get(); }
  unsigned long id() const;

  /// Waits for the program to end and gives its exit code.
  unsigned long Wait();

  /// Ends the program at once, as a crash would, and waits until it is gone.
  void Kill();

  /// All that the program has written to its standard output and standard error so far.
  std::string Output() const;

 private:
  using Handle = std::unique_ptr<void, int (*)(void*)>;

  TempFolder folder_;
  Handle process_;
};

}  // namespace qxtest
