// A message box put before a person: a modal dialog of the dialog layer,
// laid out for the box it shows. The text, with control characters shown
// as \xHH, sits at the top left, its lines wrapped to at most 5/8 of the
// screen's width (a word wider than that is broken where it reaches the
// edge); the buttons of the box's type follow in one centred row, in the
// order of their answers, the MB_DEFBUTTONn one the default and focused.
// The box is centred on its owner's top-level window, or on the screen when
// that is hidden or minimized, and kept on the screen.
//
// Keys are those of a Win32 box: Enter clicks the focused button, Escape,
// Alt+F4 and closing the window answer Cancel where the box has a Cancel
// button and OK for a lone OK button, and do nothing otherwise; a button's
// underlined letter, typed alone or with Alt, clicks it.
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox_internal.h"
#include "platform/window_driver.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* TEMPLATE_NAME = "MessageBox";

// Layout, in dialog units.
constexpr int MARGIN = 8;         // around the text and the buttons
constexpr int TEXT_GAP = 10;      // between the text and the buttons
constexpr int BUTTON_WIDTH = 50;  // every button alike
constexpr int BUTTON_HEIGHT = 14; //
constexpr int BUTTON_GAP = 6;     // between two buttons
constexpr int TEXT_ID = 0xFFFF;   // the text's control id, which no answer uses

// What the dialog procedure needs of the box.
struct Box {
    HWND owner;               // the window the box is centred on
    std::vector<int> buttons; // answers, in the order shown
    int defaultAnswer;        // the button focused at first
};

WNDPROC buttonProc = nullptr; // the "Button" class procedure the box's buttons defer to

const char* labelOf(int answer) {
    switch (answer) {
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    default:
        return "OK";
    }
}

int pixelsToUnitsX(int pixels) {
    return (pixels * 4 + 5) / 6;
}

int pixelsToUnitsY(int pixels) {
    return (pixels * 8 + 12) / 13;
}

int widthOf(HDC dc, const std::string& line) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, line.c_str(), int(line.size()), &r,
             DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    return r.right;
}

// The longest start of word, ending on a character boundary, that fits
// the width; at least one character.
size_t fittingPart(HDC dc, const std::string& word, int width) {
    size_t fits = 0;
    for (size_t end = 1; end <= word.size(); end++) {
        if (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) continue;
        if (fits && widthOf(dc, word.substr(0, end)) > width) break;
        fits = end;
    }
    return fits;
}

// One paragraph as lines of at most width pixels, broken at spaces.
void wrapParagraph(HDC dc, const std::string& paragraph, int width, std::vector<std::string>& lines) {
    std::string line;
    size_t at = 0;
    while (true) {
        size_t space = paragraph.find(' ', at);
        std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
        std::string tried = line.empty() ? word : line + " " + word;
        if (widthOf(dc, tried) <= width) {
            line = tried;
        } else {
            if (!line.empty()) lines.push_back(line);
            line = word;
            while (line.size() > 1 && widthOf(dc, line) > width) {
                size_t part = fittingPart(dc, line, width);
                lines.push_back(line.substr(0, part));
                line.erase(0, part);
            }
        }
        if (space == std::string::npos) break;
        at = space + 1;
    }
    lines.push_back(line);
}

std::string wrapText(HDC dc, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        wrapParagraph(dc, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      width, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string wrapped;
    for (size_t i = 0; i < lines.size(); i++)
        wrapped += (i ? "\n" : "") + lines[i];
    return wrapped;
}

DialogTemplate layOut(const std::string& text, const std::string& caption, const Box& box) {
    using K = DialogControlKind;
    SIZE screen = windowDriver().screenSize();
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::string wrapped = wrapText(dc, text, std::max(100L, long(screen.cx) * 5 / 8));
    RECT extent{0, 0, 0, 0};
    DrawText(dc, wrapped.c_str(), int(wrapped.size()), &extent, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    int captionWidth = widthOf(dc, caption) + 2 * GetSystemMetrics(SM_CYCAPTION);
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);

    int n = int(box.buttons.size());
    int textWidth = pixelsToUnitsX(extent.right), textHeight = pixelsToUnitsY(extent.bottom);
    int rowWidth = n * BUTTON_WIDTH + (n - 1) * BUTTON_GAP;
    DialogTemplate t;
    t.caption = caption;
    t.width = std::max({textWidth, rowWidth, pixelsToUnitsX(captionWidth)}) + 2 * MARGIN;
    int buttonsTop = MARGIN + textHeight + TEXT_GAP;
    t.height = buttonsTop + BUTTON_HEIGHT + MARGIN;
    t.controls.push_back({K::Static, TEXT_ID, wrapped, MARGIN, MARGIN, textWidth, textHeight, SS_NOPREFIX});
    int x = (t.width - rowWidth) / 2;
    for (int i = 0; i < n; i++) {
        int answer = box.buttons[size_t(i)];
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (answer == box.defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        t.controls.push_back({K::PushButton, answer, labelOf(answer), x + i * (BUTTON_WIDTH + BUTTON_GAP),
                              buttonsTop, BUTTON_WIDTH, BUTTON_HEIGHT, style});
    }
    return t;
}

HWND topLevelOf(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

void centre(HWND dialog, HWND owner) {
    SIZE screen = windowDriver().screenSize();
    RECT area{0, 0, screen.cx, screen.cy}, frame;
    HWND top = topLevelOf(owner);
    if (top && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &area);
    GetWindowRect(dialog, &frame);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;
    x = std::max(0, std::min(x, int(screen.cx) - width));
    y = std::max(0, std::min(y, int(screen.cy) - height));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The letter "&x" marks in a label, lower case; 0 for none.
char mnemonicOf(const std::string& label) {
    size_t at = label.find('&');
    return at + 1 < label.size() ? char(std::tolower(static_cast<unsigned char>(label[at + 1]))) : 0;
}

// Clicks the button of the box whose mnemonic is the character; false when
// none has it.
bool clickMnemonic(HWND dialog, WPARAM character) {
    char typed = char(std::tolower(int(character & 0xFF)));
    for (HWND b = GetWindow(dialog, GW_CHILD); b && typed; b = GetWindow(b, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(b) == TEXT_ID) continue;
        char label[16];
        GetWindowText(b, label, sizeof label);
        if (mnemonicOf(label) == typed) {
            SendMessage(b, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

// The box's buttons keep the focus while it runs, so the characters typed
// reach them: a mnemonic is taken there, everything else is the button's.
LRESULT ButtonOfBoxProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_CHAR || message == WM_SYSCHAR) && clickMnemonic(GetParent(button), wParam)) return 0;
    return CallWindowProc(buttonProc, button, message, wParam, lParam);
}

INT_PTR MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<const Box*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<const Box*>(lParam);
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        for (int answer : box->buttons) {
            HWND button = GetDlgItem(dialog, answer);
            buttonProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC));
            SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonOfBoxProc));
        }
        centre(dialog, box->owner);
        SetFocus(GetDlgItem(dialog, box->defaultAnswer));
        return FALSE;
    }
    case WM_COMMAND: {
        if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
        int id = LOWORD(wParam);
        const std::vector<int>& b = box->buttons;
        if (std::find(b.begin(), b.end(), id) != b.end())
            EndDialog(dialog, id);
        else if (id == IDCANCEL && b == std::vector<int>{IDOK})
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    }
    return FALSE;
}

} // namespace

int runMessageBoxDialog(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    Box box{owner, messageBoxButtons(type), messageBoxDefault(type)};
    registerDialogTemplate(TEMPLATE_NAME, layOut(printableText(text), printableText(caption), box));
    INT_PTR answer = DialogBoxParam(nullptr, TEMPLATE_NAME, owner, MessageBoxProc, LPARAM(&box));
    if (answer == -1) return 0;
    const std::vector<int>& b = box.buttons;
    // A dialog ended without a click (by WM_QUIT) answers IDCANCEL, which a
    // box without a Cancel button takes as its default.
    return std::find(b.begin(), b.end(), int(answer)) != b.end() ? int(answer) : box.defaultAnswer;
}
