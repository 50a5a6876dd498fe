#pragma once

// <windows.h> as the public headers need it.
//
// <winsock2.h> goes first so that a client may still include it after us; the other order brings
// in the old socket header, which conflicts with it.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif

#include <windows.h>

// A few of our own names are also macros of the Windows headers. Such a macro is brought in here
// and then removed, so that the name means the same whatever a client includes afterwards. Call
// the system's function by its full name (PathFileExistsW) instead.
#include <shlwapi.h>

#undef PathFileExists
