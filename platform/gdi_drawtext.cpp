// DrawText: formatted text in a rectangle, built on TextOut and the text
// extents so that it works on every kind of DC (a metafile records the
// TextOut calls). Lines break at line feeds (a carriage return before one
// is dropped) unless DT_SINGLELINE, and with DT_WORDBREAK also at the last
// space that keeps a line within the rectangle; a word wider than the
// rectangle stays whole on a line of its own. Lines are one cell high, plus
// the external leading with DT_EXTERNALLEADING. The text is drawn from the
// top-left of each line's cell whatever the DC's text alignment.
#include "platform/gdi_internal.h"

#include <cstring>
#include <string>

namespace {

struct Line {
    std::string text;
    int underline = -1; // index of the character a prefix marked
};

// Removes the prefix marks: "&x" underlines x, "&&" is one "&".
Line stripPrefix(const std::string& s) {
    Line out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&') out.underline = int(out.text.size());
        }
        out.text += s[i];
    }
    return out;
}

class Measure {
public:
    Measure(HDC dc, UINT format) : dc(dc), expandTabs(format & DT_EXPANDTABS) {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        tab = 8 * tm.tmAveCharWidth;
    }
    int width(const std::string& s) const {
        int x = 0;
        forEachRun(s, [&](const std::string& run, int at) { x = at + extent(run); });
        return x;
    }
    // Calls f with each run between tabs and the x where it starts.
    template <typename F> void forEachRun(const std::string& s, F f) const {
        if (!expandTabs) return f(s, 0);
        int x = 0;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i < s.size() && s[i] != '\t') continue;
            std::string run = s.substr(start, i - start);
            f(run, x);
            x += extent(run);
            if (i < s.size() && tab > 0) x = (x / tab + 1) * tab;
            start = i + 1;
        }
    }
    int extent(const std::string& s) const {
        SIZE size{};
        GetTextExtentPoint32(dc, s.data(), int(s.size()), &size);
        return size.cx;
    }

private:
    HDC dc;
    bool expandTabs;
    int tab = 0;
};

// The lines into out, whose capacity the caller keeps from call to call.
void breakLines(const std::string& text, UINT format, int width, const Measure& m,
                std::vector<std::string>& paragraphs) {
    paragraphs.clear();
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
            paragraphs.push_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        std::string line;
        size_t i = 0;
        while (i <= p.size()) {
            size_t space = p.find(' ', i);
            std::string word = p.substr(i, space == std::string::npos ? std::string::npos : space - i);
            std::string tried = line.empty() ? word : line + " " + word;
            if (!line.empty() && m.width(tried) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (space == std::string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
    }
    paragraphs.swap(lines);
}

} // namespace

int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !text || !rect) return 0;
    if (length < 0) length = int(std::strlen(text));
    Measure m(hdc, format);
    // Kept: a label's text drawn at every change makes no vectors.
    thread_local std::vector<std::string> lines;
    thread_local std::vector<Line> shown;
    breakLines(std::string(text, size_t(length)), format, rect->right - rect->left, m, lines);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int height = lineHeight * int(lines.size());
    shown.clear();
    int widest = 0;
    for (const std::string& l : lines) {
        shown.push_back((format & DT_NOPREFIX) ? Line{l} : stripPrefix(l));
        widest = std::max(widest, m.width(shown.back().text));
    }
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (rect->top + rect->bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    int saved = (format & DT_NOCLIP) ? 0 : SaveDC(hdc);
    if (saved) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    UINT align = SetTextAlign(hdc, TA_TOP | TA_LEFT);
    for (const Line& l : shown) {
        int w = m.width(l.text);
        int x = (format & DT_CENTER)  ? (rect->left + rect->right - w) / 2
                : (format & DT_RIGHT) ? rect->right - w
                                      : rect->left;
        m.forEachRun(l.text, [&](const std::string& run, int at) {
            TextOut(hdc, x + at, y, run.data(), int(run.size()));
        });
        if (l.underline >= 0) {
            int from = m.width(l.text.substr(0, size_t(l.underline)));
            int to = m.width(l.text.substr(0, size_t(l.underline) + 1));
            HBRUSH ink = CreateSolidBrush(dc->s.textColor);
            RECT under{x + from, y + tm.tmAscent + 1, x + to, y + tm.tmAscent + 2};
            FillRect(hdc, &under, ink);
            DeleteObject(ink);
        }
        y += lineHeight;
    }
    SetTextAlign(hdc, align);
    if (saved) RestoreDC(hdc, saved);
    return height;
}
