// The bitmap loader: a .bmp file of 1, 4, 8 or 24 bits per pixel read into
// one heap block holding a packed device-independent bitmap (the 40-byte
// information header, the colour table, then the pixel bits). The caller
// owns the block and frees it with gfree.
#pragma once

// Null when the file is missing, unreadable, of another depth or kind, or
// when its header's sizes and offsets do not fit the file.
void* loadBitmapFile(const char* name);
