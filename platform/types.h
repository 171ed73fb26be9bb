// The handful of Win32 scalar and handle types the system is written in.
// Handles are pointers to records of this layer; WPARAM and LPARAM are
// pointer-sized so that an address fits in either.
#pragma once

#include <cstdint>

struct WindowRecord;
struct GlobalBlock;
struct DeviceContext;
struct MenuRecord;

using HWND = WindowRecord*;
using HGLOBAL = GlobalBlock*;
using HDC = DeviceContext*;
using HMENU = MenuRecord*;
using HINSTANCE = void*;
using HMODULE = void*;
using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
