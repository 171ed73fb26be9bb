// floatToString: "%4.8g" trimmed to its shortest readable form. The buffer
// is static because callers paint or copy the text at once.
#include "sim/model/number_format.h"

#include <cstdio>
#include <cstring>

char* floatToString(double value) {
    static char text[32];
    char raw[32];
    std::snprintf(raw, sizeof raw, "%4.8g", value);
    const char* in = raw;
    char* out = text;
    while (*in == ' ')
        in++;
    if (*in == '-') *out++ = *in++;
    if (in[0] == '0' && in[1] == '.') in++;
    for (; *in; in++) {
        *out++ = *in;
        if (*in != 'e') continue;
        if (in[1] == '+')
            in++;
        else if (in[1] == '-')
            *out++ = *++in;
        for (int zeros = 0; zeros < 2 && in[1] == '0' && in[2]; zeros++)
            in++;
    }
    *out = '\0';
    return text;
}
