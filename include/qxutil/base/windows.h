#pragma once

// <windows.h> as the public headers need it.
//
// <winsock2.h> goes first so that a client may still include it after us; the other order brings
// in the old socket header, which conflicts with it.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif

#include <windows.h>
