// The handful of Win32 scalar and handle types the system is written in.
// Handles are pointers to records of this layer; WPARAM and LPARAM are
// pointer-sized so that an address fits in either.
#pragma once

#include <cstdint>

struct WindowRecord;
struct GlobalBlock;
struct DeviceContext;
struct MenuRecord;
struct CursorRecord;
struct GdiObject;

using HWND = WindowRecord*;
using HGLOBAL = GlobalBlock*;
using HDC = DeviceContext*;
using HMENU = MenuRecord*;
using HCURSOR = CursorRecord*;
using HICON = CursorRecord*; // icons are recorded like cursors: by name or number
using HINSTANCE = void*;
using HMODULE = void*;
// Every GDI object (pen, brush, font, bitmap, region) is one record type, so
// that SelectObject and DeleteObject take any of them, as in Win32.
using HGDIOBJ = GdiObject*;
using HBRUSH = GdiObject*;
using HRGN = GdiObject*;
using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using ATOM = uint16_t;
using LONG = int32_t;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT {
    LONG x; // pixels, right of the origin
    LONG y; // pixels, below the origin
};

struct SIZE {
    LONG cx; // width in pixels
    LONG cy; // height in pixels
};

// A rectangle includes its left and top edges and excludes its right and
// bottom ones, so its width is right - left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
