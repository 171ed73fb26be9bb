// The registered clipboard formats of this process: names in registration
// order, format 0xC000 + i naming entry i. Names compare without regard to
// letter case, and the first spelling registered is the one kept.
#include "platform/clipboard_formats.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr size_t MAX_FORMAT_NAME = 255;

std::vector<std::string>& names() {
    static std::vector<std::string> registered;
    return registered;
}

} // namespace

UINT RegisterClipboardFormat(const char* name) {
    if (!name || !*name || std::strlen(name) > MAX_FORMAT_NAME) return 0;
    std::vector<std::string>& list = names();
    for (size_t i = 0; i < list.size(); i++)
        if (strcasecmp(list[i].c_str(), name) == 0) return UINT(FIRST_REGISTERED_FORMAT + i);
    if (list.size() >= 0x10000 - FIRST_REGISTERED_FORMAT) return 0;
    list.emplace_back(name);
    return UINT(FIRST_REGISTERED_FORMAT + list.size() - 1);
}

int GetClipboardFormatName(UINT format, char* name, int max) {
    const std::vector<std::string>& list = names();
    if (format < FIRST_REGISTERED_FORMAT || format - FIRST_REGISTERED_FORMAT >= list.size()) return 0;
    const std::string& text = list[format - FIRST_REGISTERED_FORMAT];
    if (!name || max <= 0) return int(text.size());
    size_t n = std::min(text.size(), size_t(max - 1));
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return int(n);
}
