// Global memory blocks: the movable, lockable memory objects of Win32 that
// the simulator's heap arenas, its memory text streams and the clipboard are
// built on. A block is a handle to a record that owns its bytes; GlobalLock
// gives their address. The address stays put while a block is locked: a
// locked (or fixed) block is only grown in place, which here means it is not
// grown at all unless GMEM_MOVEABLE is passed to GlobalReAlloc.
#pragma once

#include "platform/types.h"

#include <cstddef>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080; // GlobalReAlloc: change the flags, keep the bytes
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000; // accepted and ignored: blocks live in one process
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, size_t size);                  // null when out of memory
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, UINT flags); // the block, or null (block unchanged)
void* GlobalLock(HGLOBAL block);                               // null for a size-0 block or a bad handle
BOOL GlobalUnlock(HGLOBAL block);                              // nonzero while still locked
size_t GlobalSize(HGLOBAL block);                              // 0 for a bad handle
UINT GlobalFlags(HGLOBAL block);                               // lock count in the low byte
HGLOBAL GlobalFree(HGLOBAL block); // null on success, the handle when it was not a block

// Tests: the count-th allocation from now (GlobalAlloc, or a GlobalReAlloc
// that grows) fails as if memory were exhausted; 0 turns the failure off.
void failGlobalAllocAfter(int count);
size_t globalBlockCount(); // blocks allocated and not yet freed
