// The settings accessors over the profile functions. The numeric readers
// take a bounded text (31 characters, 63 for reals) and convert its leading
// part, as the values were written by this program or by a person.
#include "sim/model/settings.h"

#include "platform/profile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* SECTION = "Dravel";
constexpr const char* FILE_NAME = "dravel.ini";

// The value as text, false when the key is missing or empty.
bool readText(const char* key, char* buffer, size_t size) {
    return GetPrivateProfileString(SECTION, key, "", buffer, (DWORD)size, FILE_NAME) > 0;
}

} // namespace

void writeSettingString(const char* key, const char* text) {
    WritePrivateProfileString(SECTION, key, text, FILE_NAME);
}

void writeSettingInt(const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", (int)value);
    writeSettingString(key, text);
}

void writeSettingHex(const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", (unsigned)value);
    writeSettingString(key, text);
}

bool writeSettingDouble(const char* key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return WritePrivateProfileString(SECTION, key, text, FILE_NAME) != 0;
}

int readSettingString(const char* key, char* buffer, size_t size) {
    return (int)GetPrivateProfileString(SECTION, key, "", buffer, (DWORD)size, FILE_NAME);
}

int readSettingInt(const char* key, int32_t* value) {
    char text[32];
    if (!readText(key, text, sizeof text)) return 0;
    *value = (int32_t)std::strtol(text, nullptr, 10);
    return 1;
}

int readSettingChar(const char* key, unsigned char* value) {
    char text[32];
    if (!readText(key, text, sizeof text)) return 0;
    *value = (unsigned char)std::strtol(text, nullptr, 10);
    return 1;
}

int readSettingHex(const char* key, int32_t* value) {
    char text[32];
    if (!readText(key, text, sizeof text)) return 0;
    *value = (int32_t)std::strtoul(text, nullptr, 16);
    return 1;
}

int readSettingDouble(const char* key, double* value) {
    char text[64];
    if (!readText(key, text, sizeof text)) return 0;
    *value = std::strtod(text, nullptr);
    return 1;
}
