/*
 * Edits multi-line text held in Lines_, doing its own wrapping, caret, selection, scrolling and
 * painting. Caret_ and Anchor_ are line and column positions with the selection between them, and
 * they are equal when nothing is selected. Rows works out the screen rows afresh on each call, and
 * clicks, caret moves, scrolling and painting all build on it. Typed edits end in Replace and
 * caret moves in MoveTo, which scrolls the caret into view and repaints.
 */
#include "platform/forms/Memo.h"
#include "platform/forms/RowScrolling.h"

#include "platform/forms/Canvas.h"

#include <algorithm>

// Text is measured in the memo's font on the screen's context: the memo
// measures before and between paints, for wrapping, the caret and clicks.
int TMemo::TextWidth(const std::string& text) const {
    if (text.empty()) return 0;
    // Wrapping and hit testing measure many pieces of text in a row, so the font is assigned only
    // when it differs.
    if (!(Measure_.Font() == Font_)) Measure_.Font().Assign(Font_);
    return Measure_.TextWidth(text);
}

const TClassInfo& TMemo::StaticClassInfo() {
    static const TClassInfo info("TMemo", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TMemo>("Text", &TMemo::Text, &TMemo::SetText);
        c.Bool<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly);
        c.Bool<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
    });
    return info;
}

TMemo::TMemo(TComponent* owner) : TCustomControl(owner) {
    Width_ = 185, Height_ = 89;
    Color_ = clWindow;
    TabStop_ = true;
    // During Replace, Editing_ holds back the scroll bar update and the event, since Replace does
    // both once at its end. The clamping still runs after each change to a line.
    Lines_.OnChange = [this](TObject*) {
        // Lines changed from outside may leave the caret past the text.
        Caret_ = Clamped(Caret_);
        Anchor_ = Clamped(Anchor_);
        if (!Editing_) UpdateScrollBar();
        Invalidate();
        if (!Editing_ && OnChange) OnChange(this);
    };
}

void TMemo::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

std::string TMemo::Text() const {
    std::string text = Lines_.Text();
    // "ab" and "c" come from Lines_ as "ab\r\nc\r\n" and are returned as "ab\r\nc", five
    // characters, the same count that OffsetOf uses.
    if (text.size() >= 2) text.resize(text.size() - 2); // the last line has no line end
    return text;
}

void TMemo::SetText(const std::string& text) {
    Lines_.SetText(text);
    // A text ending in a line end has an empty last line, where the caret can go.
    if (!text.empty() && text.back() == '\n') Lines_.Add("");
}

void TMemo::SetWordWrap(bool wrap) {
    WordWrap_ = wrap;
    UpdateScrollBar();
    Invalidate();
}

void TMemo::CreateWnd() {
    TCustomControl::CreateWnd();
    UpdateScrollBar();
}

void TMemo::BoundsChanged() {
    TCustomControl::BoundsChanged();
    UpdateScrollBar();
}

// The window's vertical bar: the rows are its range, the rows in view its
// page, the first row shown its position; the platform shows it while
// there are more rows than fit.
void TMemo::UpdateScrollBar() {
    if (!Handle_) return;
    int rows = int(Rows().size());
    // Fewer or shorter lines can leave the top row too far down: 20 rows with 6 in view allow at
    // most 14.
    TopRow_ = std::clamp(TopRow_, 0, std::max(0, rows - VisibleRows()));
    SCROLLINFO info{
        sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, rows - 1, UINT(VisibleRows()), TopRow_, 0};
    SetScrollInfo(Handle_, SB_VERT, &info, TRUE);
}

void TMemo::SetTopRow(int row) {
    int most = std::max(0, int(Rows().size()) - VisibleRows());
    row = std::clamp(row, 0, most);
    if (row == TopRow_) return;
    TopRow_ = row;
    if (Handle_) SetScrollPos(Handle_, SB_VERT, row, TRUE);
    Invalidate();
}

std::string TMemo::Line(int line) const {
    return line < Lines_.Count() ? Lines_[line] : std::string();
}

TMemo::Pos TMemo::Clamped(Pos p) const {
    // The line is settled first because the column's limit depends on it. LineCount() has to be at
    // least 1 here, or the clamp's bounds would cross.
    p.line = std::clamp(p.line, 0, LineCount() - 1);
    p.col = std::clamp(p.col, 0, int(Line(p.line).size()));
    return p;
}

// Counts each line end as two characters, matching the CR LF in Text(), so offsets can index that
// string.
int TMemo::OffsetOf(Pos p) const {
    int offset = 0;
    for (int i = 0; i < p.line; i++)
        offset += int(Line(i).size()) + 2;
    return offset + p.col;
}

TMemo::Pos TMemo::PosOf(int offset) const {
    Pos p;
    offset = std::max(0, offset);
    for (; p.line < LineCount() - 1; p.line++) {
        int length = int(Line(p.line).size());
        if (offset <= length) break;
        offset -= std::min(offset, length + 2);
    }
    p.col = std::min(offset, int(Line(p.line).size()));
    return p;
}

TRect TMemo::TextArea() const {
    TRect r = ClientRect();
    // Wrapping, clicks and painting share this inset area; a margin applied in just one of them
    // would put the caret beside its character.
    InflateRect(&r, -2, -1);
    return r;
}

int TMemo::LineHeight() const {
    if (!(Measure_.Font() == Font_)) Measure_.Font().Assign(Font_);
    // The floor of 1 protects the divisions in VisibleRows and At.
    return std::max(1, Measure_.TextHeight("x"));
}

int TMemo::VisibleRows() const {
    TRect r = TextArea();
    // Counts whole rows only, though Paint also draws a row cut off at the bottom.
    return std::max(1, int(r.bottom - r.top) / LineHeight());
}

// Each line is one row, or with WordWrap as many as it takes: a row ends
// before the last blank that keeps it within the width, and a word wider
// than the width stays whole on a row of its own.
std::vector<TMemo::Row> TMemo::Rows() const {
    std::vector<Row> rows;
    TRect area = TextArea();
    int width = area.right - area.left;
    for (int line = 0; line < LineCount(); line++) {
        std::string text = Line(line);
        int from = 0;
        if (WordWrap_) {
            int end = -1; // end of the row's last whole word, -1 before the first
            // In a fixed-width font with room for 7 characters, "one two three" is tested at
            // columns 3, 7 and 13. The text up to 13 is too wide, so the row 0 to 7 is closed and
            // the next starts at 8; the blank at 7 belongs to neither row.
            for (int i = 0; i <= int(text.size()); i++) {
                if (i < int(text.size()) && text[size_t(i)] != ' ') continue;
                // Until a whole word has been taken into the row there is nothing to break after,
                // so the first word is not measured.
                if (end >= from && TextWidth(text.substr(size_t(from), size_t(i - from))) > width) {
                    rows.push_back({line, from, end});
                    from = end + 1;
                }
                end = i;
            }
        }
        // The rest of the line always makes a row, so an empty line has one too and the caret can
        // stand on it.
        rows.push_back({line, from, int(text.size())});
    }
    return rows;
}

int TMemo::RowOf(const std::vector<Row>& rows, Pos p) const {
    for (size_t i = 0; i < rows.size(); i++) {
        const Row& r = rows[i];
        bool lastOfLine = i + 1 == rows.size() || rows[i + 1].line != r.line;
        // At a wrap, the column of the dropped blank counts as the end of the upper row: with rows
        // 0 to 7 and 8 to 13, column 7 is on the first and column 8 on the second.
        if (r.line == p.line && p.col >= r.from && (p.col <= r.to || lastOfLine)) return int(i);
    }
    return 0;
}

int TMemo::XOf(const Row& row, int col) const {
    return TextWidth(Line(row.line).substr(size_t(row.from), size_t(std::max(0, col - row.from))));
}

TMemo::Pos TMemo::ColAt(const Row& row, int x) const {
    // Picks the gap between characters nearest to x, not the character under it. With gaps at 0, 8
    // and 16, x 5 gives column 1, while x 4 is a tie and keeps column 0.
    int best = row.from, bestDistance = std::abs(x);
    for (int col = row.from + 1; col <= row.to; col++) {
        int distance = std::abs(XOf(row, col) - x);
        if (distance < bestDistance) best = col, bestDistance = distance;
    }
    return Pos{row.line, best};
}

TMemo::Pos TMemo::At(int x, int y) const {
    std::vector<Row> rows = Rows();
    TRect area = TextArea();
    int offset = y - int(area.top);
    // Division rounds towards zero, so a point just above the area would land on the top row; -1
    // picks the row before it, and a drag past the upper edge scrolls.
    int index = TopRow_ + (offset < 0 ? -1 : offset / LineHeight());
    index = std::clamp(index, 0, int(rows.size()) - 1);
    return ColAt(rows[size_t(index)], x - int(area.left));
}

void TMemo::MoveTo(Pos p, bool extend) {
    Caret_ = Clamped(p);
    // Leaving Anchor_ where it is makes the move stretch the selection; otherwise the selection
    // collapses at the caret.
    if (!extend) Anchor_ = Caret_;
    ScrollToCaret();
    Invalidate();
}

void TMemo::ScrollToCaret() {
    int row = RowOf(Rows(), Caret_);
    if (row < TopRow_) TopRow_ = row;
    // Scrolls no further than needed: with 6 rows in view from row 0, a caret on row 8 makes row 3
    // the top one.
    if (row >= TopRow_ + VisibleRows()) TopRow_ = row - VisibleRows() + 1;
    UpdateScrollBar();
}

void TMemo::SetCaretPos(TPoint position) {
    GoalX_ = -1;
    // The point's y is the line and its x the column, both counted from 0.
    MoveTo(Pos{position.y, position.x}, false);
}

int TMemo::SelStart() const {
    return OffsetOf(std::min(Caret_, Anchor_));
}

void TMemo::SetSelStart(int start) {
    GoalX_ = -1;
    MoveTo(PosOf(start), false);
}

int TMemo::SelLength() const {
    return OffsetOf(std::max(Caret_, Anchor_)) - SelStart();
}

void TMemo::SetSelLength(int length) {
    Pos from = std::min(Caret_, Anchor_);
    // The anchor goes to the start of the selection and the caret to its new end, so SelStart
    // stays the same.
    Anchor_ = from;
    MoveTo(PosOf(OffsetOf(from) + std::max(0, length)), true);
}

std::string TMemo::SelText() const {
    return Text().substr(size_t(SelStart()), size_t(SelLength()));
}

void TMemo::SetSelText(const std::string& text) {
    Replace(text);
}

void TMemo::SelectAll() {
    Anchor_ = Pos{};
    MoveTo(Pos{LineCount() - 1, int(Line(LineCount() - 1).size())}, true);
}

// The selection gives way to the text (line ends CR LF or LF), in one change.
void TMemo::Replace(const std::string& text) {
    Pos from = std::min(Caret_, Anchor_), to = std::max(Caret_, Anchor_);
    std::vector<std::string> pieces{""};
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r')
            pieces.emplace_back();
        else
            pieces.back() += text[i];
    }
    std::string head = Line(from.line).substr(0, size_t(from.col));
    std::string tail = Line(to.line).substr(size_t(to.col));
    // The caret is worked out before the tail is joined on, while the last piece still ends where
    // the inserted text ends.
    Pos caret{from.line + int(pieces.size()) - 1, int(pieces.back().size())};
    if (pieces.size() == 1) caret.col += int(head.size());
    pieces.front() = head + pieces.front();
    pieces.back() += tail;
    // From here each change to Lines_ may clamp Caret_ and Anchor_, so the code below uses only
    // the positions copied beforehand.
    Editing_ = true;
    while (Lines_.Count() <= to.line)
        Lines_.Add("");
    // Deleting from the bottom up keeps the remaining indexes valid.
    for (int i = to.line; i > from.line; i--)
        Lines_.Delete(i);
    Lines_.SetStrings(from.line, pieces.front());
    for (size_t i = 1; i < pieces.size(); i++)
        Lines_.Insert(from.line + int(i), pieces[i]);
    Editing_ = false;
    GoalX_ = -1;
    Anchor_ = Caret_ = caret;
    MoveTo(caret, false);
    // The event comes last, when the text, caret and scroll bar agree, so a handler can read or
    // change the memo.
    if (OnChange) OnChange(this);
}

void TMemo::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // The base class may have used up the key by setting it to 0.
    if (!key) return;
    bool extend = shift & ssShift, ctrl = shift & ssCtrl;
    std::vector<Row> rows = Rows();
    int row = RowOf(rows, Caret_);
    Pos p = Caret_;
    switch (key) {
    case VK_LEFT:
        // Without Shift, Left and Right first drop a selection by going to its start or end, and
        // move by a character only when there is none.
        if (!extend && Caret_ != Anchor_)
            p = std::min(Caret_, Anchor_);
        else if (p.col > 0)
            p.col--;
        else if (p.line > 0)
            p = Pos{p.line - 1, int(Line(p.line - 1).size())};
        break;
    case VK_RIGHT:
        if (!extend && Caret_ != Anchor_)
            p = std::max(Caret_, Anchor_);
        else if (p.col < int(Line(p.line).size()))
            p.col++;
        else if (p.line + 1 < LineCount())
            p = Pos{p.line + 1, 0};
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // The wanted x is remembered over a run of vertical moves: a caret at 80 that passes a row
        // only 24 wide returns to 80 on the next long one. Other caret moves set it back to -1.
        if (GoalX_ < 0) GoalX_ = XOf(rows[size_t(row)], p.col);
        int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -VisibleRows() : VisibleRows();
        int target = std::clamp(row + step, 0, int(rows.size()) - 1);
        int goal = GoalX_;
        MoveTo(ColAt(rows[size_t(target)], goal), extend);
        GoalX_ = goal;
        key = 0;
        return;
    }
    case VK_HOME:
        p = ctrl ? Pos{} : Pos{p.line, rows[size_t(row)].from};
        break;
    case VK_END:
        p = ctrl ? Pos{LineCount() - 1, int(Line(LineCount() - 1).size())}
                 : Pos{p.line, rows[size_t(row)].to};
        break;
    case VK_DELETE:
        if (ReadOnly_) break;
        if (Caret_ == Anchor_)
            MoveTo(PosOf(OffsetOf(Caret_) + (p.col < int(Line(p.line).size()) ? 1 : 2)), true);
        if (Caret_ != Anchor_) Replace("");
        key = 0;
        return;
    case 'A':
        // A plain A is left unhandled, so it can still arrive as a character in KeyPress.
        if (!ctrl) return;
        SelectAll();
        key = 0;
        return;
    default:
        return;
    }
    GoalX_ = -1;
    MoveTo(p, extend);
    key = 0;
}

void TMemo::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (!key || ReadOnly_) return;
    if (key == '\r') {
        Replace("\r\n");
    } else if (key == '\b') {
        if (Caret_ == Anchor_) {
            Pos p = Caret_;
            if (p.col > 0)
                p.col--;
            else if (p.line > 0)
                p = Pos{p.line - 1, int(Line(p.line - 1).size())};
            // Only the caret steps back; the anchor stays, so the character or line end between
            // them becomes the selection that Replace removes. At the start of the text the two
            // stay equal.
            Caret_ = p;
        }
        if (Caret_ != Anchor_) Replace("");
    } else if (static_cast<unsigned char>(key) >= ' ') {
        Replace(std::string(1, key));
    } else {
        return;
    }
    key = 0;
}

void TMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    GoalX_ = -1;
    MoveTo(At(x, y), shift & ssShift);
}

void TMemo::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!(shift & ssLeft)) return;
    GoalX_ = -1;
    // The anchor set by MouseDown stays, so dragging selects from there to the pointer.
    MoveTo(At(x, y), true);
}

LRESULT TMemo::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The caret and the selection show only while the memo has the focus.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) Invalidate();
    // A non-zero lParam names a separate scroll bar control; only the window's own bar is handled
    // here.
    if (message != WM_VSCROLL || lParam) return TCustomControl::WndProc(message, wParam, lParam);
    SetTopRow(RowAfterScroll(wParam, TopRow_, VisibleRows()));
    return 0;
}

void TMemo::Paint() {
    TRect r = ClientRect();
    Canvas_.FillRect(r);
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    TRect area = TextArea();
    // Keeps long unwrapped lines and a partly visible last row inside the margins.
    Canvas_.IntersectClip(area);
    std::vector<Row> rows = Rows();
    int h = LineHeight();
    bool focused = Focused();
    Pos from = std::min(Caret_, Anchor_), to = std::max(Caret_, Anchor_);
    for (int i = TopRow_; i < int(rows.size()); i++) {
        int top = int(area.top) + (i - TopRow_) * h;
        if (top >= area.bottom) break;
        const Row& row = rows[size_t(i)];
        std::string text = Line(row.line).substr(size_t(row.from), size_t(row.to - row.from));
        Canvas_.TextOut(area.left, top, text);
        if (!focused) continue;
        // The selected part of the row, or the caret, inverted.
        Pos rowStart{row.line, row.from}, rowEnd{row.line, row.to};
        Pos a = std::max(from, rowStart), b = std::min(to, rowEnd);
        if (from != to && a < b) {
            TRect mark = Rect(area.left + XOf(row, a.col), top, area.left + XOf(row, b.col), top + h);
            ::InvertRect(Canvas_.Handle(), &mark);
        }
        // RowOf names a single row, so a caret at a wrap is not drawn on both rows.
        if (i == RowOf(rows, Caret_)) {
            int x = int(area.left) + XOf(row, Caret_.col);
            TRect caret = Rect(x, top, x + 1, top + h);
            if (from == to) ::InvertRect(Canvas_.Handle(), &caret);
        }
    }
    Canvas_.RemoveClip();
}
