// The "Edit" class with ES_MULTILINE: text of several lines, broken at
// "\r\n" (or a lone "\n"), and, unless ES_AUTOHSCROLL is given, wrapped at
// word boundaries to the control's width (a word longer than the width is
// cut where it no longer fits). The text is the window text; the caret and
// the selection are offsets into it, as for one line.
//
// Invariants:
//  1. The display lines cover the text in order; each starts where the
//     last one ended, past the line break when there was one, so an offset
//     lies on exactly one line (an offset at a wrap point lies on the later
//     line).
//  2. firstLine, the first display line shown, is below the line count.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

#include <algorithm>

namespace {

constexpr int margin = 2;

struct Line {
    size_t start, length; // the characters shown, the break not included
};

int lineHeight(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return std::max<int>(1, tm.tmHeight);
}

int widthOf(HDC dc, const std::string& text, size_t start, size_t length) {
    SIZE s{};
    GetTextExtentPoint32(dc, text.c_str() + start, int(length), &s);
    return s.cx;
}

// The advance of each character in the DC's font, for wrapping: measuring
// every candidate piece of a long line whole would cost a layout each.
struct Advances {
    int of[256];
    explicit Advances(HDC dc) {
        for (int c = 0; c < 256; ++c) {
            char ch = char(c);
            SIZE s{};
            GetTextExtentPoint32(dc, &ch, 1, &s);
            of[c] = s.cx;
        }
    }
    int operator()(char c) const { return of[static_cast<unsigned char>(c)]; }
};

// How much of text[start, end) fits in width, broken after a space where
// it can; at least one character.
size_t fitting(const Advances& advance, const std::string& text, size_t start, size_t end, int width) {
    int used = 0;
    size_t n = 0;
    while (start + n < end && used + advance(text[start + n]) <= width)
        used += advance(text[start + n++]);
    if (start + n == end) return n;
    if (n == 0) return 1;
    for (size_t k = n; k > 0; --k)
        if (text[start + k - 1] == ' ') return k;
    return n;
}

std::vector<Line> layOut(HDC dc, const std::string& text, int width, bool wrap) {
    std::vector<Line> lines;
    Advances advance(dc);
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        size_t hard = end == std::string::npos ? text.size() : end;
        size_t shown = hard > at && text[hard - 1] == '\r' ? hard - 1 : hard;
        size_t from = at;
        while (wrap && shown - from > 0) {
            size_t n = fitting(advance, text, from, shown, width);
            if (n == shown - from) break;
            lines.push_back({from, n});
            from += n;
        }
        lines.push_back({from, shown - from});
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

size_t lineOf(const std::vector<Line>& lines, size_t offset) {
    size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].start <= offset)
        ++i;
    return i;
}

// The offset in a line nearest to x pixels from its start.
size_t offsetAt(HDC dc, const std::string& text, const Line& l, int x) {
    size_t best = 0;
    for (size_t n = 1; n <= l.length; ++n) {
        int w = widthOf(dc, text, l.start, n);
        if (w - x > x - widthOf(dc, text, l.start, n - 1)) break;
        best = n;
    }
    return l.start + best;
}

struct View {
    HDC dc;
    std::string text;
    std::vector<Line> lines;
    int height; // of a line
    int rows;   // lines that fit
};

View viewOf(HWND control) {
    View v;
    v.dc = GetDC(control);
    SelectObject(v.dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r;
    GetClientRect(control, &r);
    v.text = windowText(control);
    bool wrap = !(GetWindowLong(control, GWL_STYLE) & ES_AUTOHSCROLL);
    v.lines = layOut(v.dc, v.text, std::max(1, int(r.right) - 2 * margin), wrap);
    v.height = lineHeight(v.dc);
    v.rows = std::max(1, int(r.bottom - 2 * margin) / v.height);
    return v;
}

void release(HWND control, View& v) {
    ReleaseDC(control, v.dc);
}

// Scrolls so that the caret's line is shown (invariant 2).
void showCaret(MultiEdit& e, const View& v) {
    size_t line = lineOf(v.lines, e.edit.caret);
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + size_t(v.rows)) e.firstLine = line + 1 - size_t(v.rows);
    e.firstLine = std::min(e.firstLine, v.lines.size() - 1);
}

bool moveVertically(HWND control, MultiEdit& e, View& v, WPARAM key) {
    size_t line = lineOf(v.lines, e.edit.caret);
    const Line& here = v.lines[line];
    int x = widthOf(v.dc, v.text, here.start, std::min(e.edit.caret, here.start + here.length) - here.start);
    long step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -v.rows : v.rows;
    long to = std::clamp<long>(long(line) + step, 0, long(v.lines.size()) - 1);
    e.edit.caret = offsetAt(v.dc, v.text, v.lines[size_t(to)], x);
    if (GetKeyState(VK_SHIFT) >= 0) e.edit.anchor = e.edit.caret;
    InvalidateRect(control, nullptr, TRUE);
    return false;
}

} // namespace

bool multiEditKey(HWND control, MultiEdit& e, WPARAM key) {
    if (key == VK_DELETE && (GetWindowLong(control, GWL_STYLE) & ES_READONLY)) return false;
    View v = viewOf(control);
    bool changed = false;
    size_t line = lineOf(v.lines, e.edit.caret);
    const Line& here = v.lines[line];
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) {
        moveVertically(control, e, v, key);
    } else if ((key == VK_HOME || key == VK_END) && GetKeyState(VK_CONTROL) >= 0) {
        e.edit.caret = key == VK_HOME ? here.start : here.start + here.length;
        if (GetKeyState(VK_SHIFT) >= 0) e.edit.anchor = e.edit.caret;
        InvalidateRect(control, nullptr, TRUE);
    } else if (key == VK_DELETE && e.edit.anchor == e.edit.caret &&
               v.text.compare(e.edit.caret, 2, "\r\n") == 0) {
        e.edit.anchor = e.edit.caret + 2; // the line break goes whole
        changed = editKey(control, e.edit, key);
    } else {
        changed = editKey(control, e.edit, key);
    }
    release(control, v);
    View after = viewOf(control);
    showCaret(e, after);
    release(control, after);
    return changed;
}

bool multiEditChar(HWND control, MultiEdit& e, WPARAM character) {
    bool changed;
    if (GetWindowLong(control, GWL_STYLE) & ES_READONLY) return false;
    if (character == '\r') {
        changed = editInsert(control, e.edit, "\r\n");
    } else if (character == 8 && e.edit.anchor == e.edit.caret && e.edit.caret >= 2 &&
               windowText(control).compare(e.edit.caret - 2, 2, "\r\n") == 0) {
        e.edit.anchor = e.edit.caret - 2;
        changed = editChar(control, e.edit, 8);
    } else {
        changed = editChar(control, e.edit, character);
    }
    View v = viewOf(control);
    showCaret(e, v);
    release(control, v);
    return changed;
}

void paintMultiEdit(HDC dc, HWND control, const MultiEdit& e, const RECT& box, bool focused) {
    RECT client;
    GetClientRect(control, &client);
    std::string text = windowText(control);
    bool wrap = !(GetWindowLong(control, GWL_STYLE) & ES_AUTOHSCROLL);
    std::vector<Line> lines = layOut(dc, text, std::max(1, int(client.right) - 2 * margin), wrap);
    int height = lineHeight(dc);
    size_t from = std::min({e.edit.anchor, e.edit.caret, text.size()});
    size_t to = std::min(std::max(e.edit.anchor, e.edit.caret), text.size());
    SaveDC(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    int y = box.top;
    for (size_t i = std::min(e.firstLine, lines.size()); i < lines.size() && y < box.bottom;
         ++i, y += height) {
        const Line& l = lines[i];
        TextOut(dc, box.left, y, text.c_str() + l.start, int(l.length));
        if (!focused) continue;
        size_t a = std::clamp(from, l.start, l.start + l.length),
               b = std::clamp(to, l.start, l.start + l.length);
        bool caretHere = lineOf(lines, e.edit.caret) == i;
        if (a == b && !(from == to && caretHere)) continue;
        int x0 = widthOf(dc, text, l.start, a - l.start), x1 = widthOf(dc, text, l.start, b - l.start);
        RECT mark{box.left + x0, y, box.left + std::max(x1, x0 + 1), y + height};
        InvertRect(dc, &mark);
    }
    RestoreDC(dc, -1);
}

LRESULT multiEditMessage(HWND control, MultiEdit& e, UINT message, WPARAM wParam, LPARAM) {
    View v = viewOf(control);
    LRESULT result = 0;
    switch (message) {
    case EM_GETLINECOUNT:
        result = LRESULT(v.lines.size());
        break;
    case EM_LINEINDEX: {
        size_t line = intptr_t(wParam) < 0 ? lineOf(v.lines, e.edit.caret) : size_t(wParam);
        result = line < v.lines.size() ? LRESULT(v.lines[line].start) : -1;
        break;
    }
    case EM_LINEFROMCHAR:
        result = LRESULT(lineOf(v.lines, intptr_t(wParam) < 0 ? e.edit.caret : size_t(wParam)));
        break;
    case EM_GETFIRSTVISIBLELINE:
        result = LRESULT(e.firstLine);
        break;
    case EM_LINESCROLL: {
        long to = std::clamp<long>(long(e.firstLine) + long(intptr_t(wParam)), 0, long(v.lines.size()) - 1);
        e.firstLine = size_t(to);
        InvalidateRect(control, nullptr, TRUE);
        result = TRUE;
        break;
    }
    }
    release(control, v);
    return result;
}
