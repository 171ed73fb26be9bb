/*
 * Keeps the registered pictures in one list, searched by name without regard to case. Both
 * registration forms build a complete resource and pass it to store, which overwrites an entry of
 * the same name or appends a new one.
 */
#include "platform/forms/BitmapResources.h"

#include <strings.h>

namespace {

std::vector<BitmapResource>& resources() {
    // Created at first use, so registrations made while other files' globals are being initialised
    // already find it.
    static std::vector<BitmapResource> all;
    return all;
}

void store(BitmapResource r) {
    for (BitmapResource& old : resources())
        if (strcasecmp(old.name.c_str(), r.name.c_str()) == 0) {
            old = std::move(r);
            return;
        }
    resources().push_back(std::move(r));
}

} // namespace

void RegisterBitmapResource(const std::string& name, int width, int height, const uint32_t* pixels) {
    BitmapResource r{name, width, height,
                     std::vector<uint32_t>(pixels, pixels + size_t(width) * size_t(height))};
    store(std::move(r));
}

void RegisterBitmapResource(const std::string& name, const std::vector<std::string>& rows,
                            const std::vector<std::pair<char, uint32_t>>& palette) {
    // The first row sets the width: shorter rows are filled up with spaces, longer ones cut. A
    // character not in the palette gives 0, black.
    BitmapResource r{name, rows.empty() ? 0 : int(rows[0].size()), int(rows.size()), {}};
    for (const std::string& row : rows)
        for (int x = 0; x < r.width; x++) {
            uint32_t pixel = 0;
            char c = x < int(row.size()) ? row[size_t(x)] : ' ';
            for (auto& [key, value] : palette)
                if (key == c) pixel = value;
            r.pixels.push_back(pixel);
        }
    store(std::move(r));
}

// The pointer leads into the list, and registering another name may move its entries, so it should
// not be kept.
const BitmapResource* FindBitmapResource(const std::string& name) {
    for (const BitmapResource& r : resources())
        if (strcasecmp(r.name.c_str(), name.c_str()) == 0) return &r;
    return nullptr;
}
