// Typed access to the settings file "dravel.ini", section Dravel. Values are
// text; the readers leave the caller's variable alone when a key is missing
// or empty, so the built-in default stays in force.
#pragma once

#include <cstddef>
#include <cstdint>

void writeSettingString(const char* key, const char* text);
void writeSettingInt(const char* key, int32_t value);   // decimal
void writeSettingHex(const char* key, int32_t value);   // "0x" and lower-case digits
bool writeSettingDouble(const char* key, double value); // "%.6g"; false when the write failed

int readSettingString(const char* key, char* buffer, size_t size); // characters read; "" when missing
int readSettingInt(const char* key, int32_t* value);               // 1 when read, 0 when missing or empty
int readSettingChar(const char* key, unsigned char* value);        // decimal into one byte
int readSettingHex(const char* key, int32_t* value);               // with or without "0x"
int readSettingDouble(const char* key, double* value);
