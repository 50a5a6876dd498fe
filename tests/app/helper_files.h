#pragma once

// Where the build puts the programs and modules that these tests start or load.

#include <windows.h>

#include <filesystem>

/// The DLL's folder, which is that of the test program unless this is a copy of it.
inline std::filesystem::path BuildFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(::GetModuleHandleW(L"qxutil.dll"), path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

inline std::filesystem::path ClientProgram() { return BuildFolder() / "client_program.exe"; }
inline std::filesystem::path ModulesFolder() { return BuildFolder() / "app_modules"; }
inline std::filesystem::path SamplePlugin() { return ModulesFolder() / "sample_plugin.dll"; }
inline std::filesystem::path CrashRecorder() { return ModulesFolder() / "CrashRpt.dll"; }
