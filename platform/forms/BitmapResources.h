// Bitmap resources: pictures linked into the program and found by name
// (any case), as the equipment controls load their glyphs. A resource is
// registered once at start-up from pixels compiled into the program;
// registering a name again replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapResource {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows from the top
};

void RegisterBitmapResource(const std::string& name, int width, int height, const uint32_t* pixels);
// A picture drawn from a text: one character a pixel, rows from the top,
// each character looked up in the palette ("R" -> 0xFF0000 ...).
void RegisterBitmapResource(const std::string& name, const std::vector<std::string>& rows,
                            const std::vector<std::pair<char, uint32_t>>& palette);
const BitmapResource* FindBitmapResource(const std::string& name); // null when none
