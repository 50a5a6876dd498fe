#pragma once

#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <optional>

#include "qxutil/logmgr/log_statement.h"

namespace qx::detail {

/// The framework's three logs.
struct Loggers {
  // Not log4cplus's default hierarchy, whose destruction we could neither order nor prevent.
  log4cplus::Hierarchy hierarchy;
  log4cplus::Logger client = hierarchy.getInstance(L"client");
  log4cplus::Logger mirel = hierarchy.getInstance(L"mirelclient");
  log4cplus::Logger upload = hierarchy.getInstance(L"qxclient");
};

/// The process's loggers, which the first call makes. They last until the DLL is unloaded.
Loggers& GetLoggers();

/// The same, but null before they are made and after they are gone: this may be called at any time,
/// also from the constructor or destructor of a static object.
const Loggers* FindLoggers();

/// The log4cplus level of a severity that goes to the client log; nothing for any other.
std::optional<log4cplus::LogLevel> ClientLevelOf(fw::log::QxLogSeverity severity);

}  // namespace qx::detail
