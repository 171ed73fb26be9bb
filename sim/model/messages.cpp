// The simulator's message boxes. Formats are this program's own; a text
// without '%' is shown as it is, anything else is formatted with bounds (the
// format taken at most 511 characters, the message at most 2047), so no
// argument can overflow a buffer and no outside text is ever a format. While
// a formatted box is up the control panel is disabled.
#include "sim/model/messages.h"

#include "platform/msgbox.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"
#include "sim/model/services.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* CAPTION = "Dravel";
constexpr size_t FORMAT_SIZE = 512;
constexpr size_t MESSAGE_SIZE = 2048;

// The diagram window owns every box; until it exists the boxes have no owner.
HWND boxOwner() {
    return modelHost().boxOwner();
}

int formattedBox(UINT type, const char* format, va_list args) {
    char shortFormat[FORMAT_SIZE];
    char text[MESSAGE_SIZE];
    std::snprintf(shortFormat, sizeof shortFormat, "%s", format);
    std::vsnprintf(text, sizeof text, shortFormat, args);
    enableControlPanel(false);
    int answer = MessageBox(boxOwner(), text, CAPTION, type);
    enableControlPanel(true);
    return answer;
}

// Shows the text as it is when it holds no conversion, formatted otherwise.
int showBox(UINT type, const char* format, va_list args) {
    if (!std::strchr(format, '%')) {
        enableControlPanel(false);
        int answer = MessageBox(boxOwner(), format, CAPTION, type);
        enableControlPanel(true);
        return answer;
    }
    return formattedBox(type, format, args);
}

} // namespace

int mBox(unsigned type, const char* format, ...) {
    char loaded[FORMAT_SIZE];
    if (type & MB_HELP) {
        // There is no string table: the id stands for its own text.
        std::snprintf(loaded, sizeof loaded, "String %d", (int)reinterpret_cast<intptr_t>(format));
        format = loaded;
        type &= ~MB_HELP;
    }
    if (!std::strchr(format, '%')) return MessageBox(boxOwner(), format, CAPTION, type);
    va_list args;
    va_start(args, format);
    int answer = formattedBox(type, format, args);
    va_end(args);
    return answer;
}

int winMsg(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int answer = showBox(MB_OK, format, args);
    va_end(args);
    return answer;
}

int debMsg(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int answer = showBox(MB_ABORTRETRYIGNORE, format, args);
    va_end(args);
    if (answer == IDABORT) panic(0);
    return 0;
}

void alertMsg(const char* format, ...) {
    va_list args;
    va_start(args, format);
    showBox(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL, format, args);
    va_end(args);
}

void assertFail(const char* expression, const char* module, int line) {
    if (mBox(MB_ABORTRETRYIGNORE | MB_ICONHAND, "Assert fail(%s), file %s, line %d", expression, module,
             line) == IDABORT)
        std::abort();
}
