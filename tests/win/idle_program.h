#pragma once

#include <filesystem>

#include "support/child_process.h"

/// Where the build puts idle_program.cpp with its resources.
inline std::filesystem::path IdleProgram() {
  return qxtest::ThisProgram().replace_filename("idle_program.exe");
}
