#pragma once

// The system under Wine, for what no Windows call can arrange and for independent checking tools.

#include <filesystem>
#include <string>
#include <vector>

namespace qxtest {

/// The host's name, in UTF-8, for an absolute Windows path.
std::string HostPath(const std::filesystem::path& path);

/// Runs a program from the host's PATH, which shares the test's output, and gives its exit code.
///   RunOnHost({"unzip", "-t", HostPath(archive)})
int RunOnHost(std::vector<std::string> command);

/// Starts such a program and lets it run on its own. Throws if it cannot start.
void StartOnHost(std::vector<std::string> command);

}  // namespace qxtest
