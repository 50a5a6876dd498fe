// A plug-in that journals its calls under its file's name. A copy called "refuses" does that, and
// one called "searches" also journals the DLL directory.

#include <filesystem>

#include "journal.h"

#define EXPORT extern "C" __declspec(dllexport)

namespace {

HMODULE g_self = nullptr;

std::string OwnName() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(g_self, path, MAX_PATH);
  return std::filesystem::path(path).stem().string();
}

}  // namespace

EXPORT bool x3InitPlugin(HMODULE self, void* null) {
  g_self = self;
  AddToJournal("init " + OwnName());
  if (OwnName() == "searches") {
    char folder[MAX_PATH] = {};
    ::GetDllDirectoryA(MAX_PATH, folder);
    AddToJournal(folder);
  }
  const bool accepts = !null && OwnName() != "refuses";
  ::SetLastError(ERROR_CANCELLED);
  return accepts;
}

EXPORT void x3FreePlugin() { AddToJournal("free " + OwnName()); }

// Its one kind of object is its module's handle.
EXPORT bool x3CreateObject(const char* class_id, long interface_id, void** object) {
  if (class_id != std::string("module") || interface_id != 7) return false;
  *object = g_self;
  return true;
}

EXPORT void Prepare() { AddToJournal("prepare"); }
