#pragma once

/// Marks a class, function or variable as part of qxutil.dll's interface. Nothing else is exported.
#ifdef QX_BUILDING_DLL
#define QX_API __declspec(dllexport)
#else
#define QX_API __declspec(dllimport)
#endif
