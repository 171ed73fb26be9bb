#include "platform/forms/StringGrid.h"

#include "platform/dialogs.h"
#include "platform/forms/InplaceEdit.h"
#include "platform/forms/RowScrolling.h"

#include <algorithm>

const TClassInfo& TStringGrid::StaticClassInfo() {
    static const TClassInfo info("TStringGrid", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TStringGrid>("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount);
        c.Int<TStringGrid>("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount);
        c.Int<TStringGrid>("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols);
        c.Int<TStringGrid>("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows);
        c.Int<TStringGrid>("DefaultColWidth", &TStringGrid::DefaultColWidth,
                           &TStringGrid::SetDefaultColWidth);
        c.Int<TStringGrid>("DefaultRowHeight", &TStringGrid::DefaultRowHeight,
                           &TStringGrid::SetDefaultRowHeight);
        c.Int<TStringGrid>("Col", &TStringGrid::Col, nullptr);
        c.Int<TStringGrid>("Row", &TStringGrid::Row, nullptr);
    });
    return info;
}

TStringGrid::TStringGrid(TComponent* owner) : TCustomControl(owner) {
    Width_ = 320, Height_ = 120;
    Color_ = clWindow;
    TabStop_ = true;
    Resize();
}

TStringGrid::~TStringGrid() {
    // The edit goes first, while the grid it reports to is whole.
    EditorMode_ = false;
    delete Editor_;
}

void TStringGrid::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TStringGrid::Resize() {
    if (EditorMode_ && (Col_ >= ColCount_ || Row_ >= RowCount_)) HideEditor(false);
    ColWidths_.resize(size_t(ColCount_), DefaultColWidth_);
    Cells_.resize(size_t(RowCount_));
    for (auto& row : Cells_)
        row.resize(size_t(ColCount_));
    Col_ = std::clamp(Col_, std::min(FixedCols_, ColCount_ - 1), std::max(0, ColCount_ - 1));
    Row_ = std::clamp(Row_, std::min(FixedRows_, RowCount_ - 1), std::max(0, RowCount_ - 1));
    LeftCol_ = std::max(LeftCol_, FixedCols_), TopRow_ = std::max(TopRow_, FixedRows_);
    Invalidate();
}

void TStringGrid::SetColCount(int count) {
    ColCount_ = std::max(1, count);
    Resize();
}

void TStringGrid::SetRowCount(int count) {
    RowCount_ = std::max(1, count);
    Resize();
}

void TStringGrid::SetFixedCols(int count) {
    if (LeftCol_ == FixedCols_) LeftCol_ = std::clamp(count, 0, ColCount_ - 1);
    FixedCols_ = std::clamp(count, 0, ColCount_ - 1);
    Resize();
}

void TStringGrid::SetFixedRows(int count) {
    if (TopRow_ == FixedRows_) TopRow_ = std::clamp(count, 0, RowCount_ - 1);
    FixedRows_ = std::clamp(count, 0, RowCount_ - 1);
    Resize();
}

void TStringGrid::SetDefaultColWidth(int width) {
    DefaultColWidth_ = width;
    std::fill(ColWidths_.begin(), ColWidths_.end(), width);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    DefaultRowHeight_ = height;
    Invalidate();
}

int TStringGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount_ ? ColWidths_[size_t(col)] : 0;
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount_) return;
    ColWidths_[size_t(col)] = width;
    Invalidate();
}

std::string TStringGrid::Cells(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount_ || row >= RowCount_) return "";
    return Cells_[size_t(row)][size_t(col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= ColCount_ || row >= RowCount_) return;
    Cells_[size_t(row)][size_t(col)] = text;
    Invalidate();
}

TRect TStringGrid::ClientArea() const {
    RECT r{0, 0, Width_ - 4, Height_ - 4};
    if (Handle_) GetClientRect(Handle_, &r);
    return Rect(int(r.left), int(r.top), int(r.right), int(r.bottom));
}

// The fixed columns and rows come first, then the scrolled ones from
// LeftCol/TopRow on; those scrolled out before them are not shown.
TRect TStringGrid::CellRect(int col, int row) const {
    if ((col >= FixedCols_ && col < LeftCol_) || (row >= FixedRows_ && row < TopRow_))
        return Rect(0, 0, 0, 0);
    int x = 0;
    for (int c = 0; c < col; c++)
        if (c < FixedCols_ || c >= LeftCol_) x += ColWidths_[size_t(c)] + 1;
    int y = (row < FixedRows_ ? row : FixedRows_ + row - TopRow_) * (DefaultRowHeight_ + 1);
    return Rect(x, y, x + ColWidths(col), y + DefaultRowHeight_);
}

bool TStringGrid::CellAt(int x, int y, int* col, int* row) const {
    for (int r = 0; r < RowCount_; r++)
        for (int c = 0; c < ColCount_; c++) {
            if ((c >= FixedCols_ && c < LeftCol_) || (r >= FixedRows_ && r < TopRow_)) continue;
            TRect cell = CellRect(c, r);
            cell.right++, cell.bottom++;
            if (PtInRect(&cell, Point(x, y))) {
                *col = c, *row = r;
                return true;
            }
        }
    return false;
}

int TStringGrid::Shown(bool cols, int first) const {
    TRect client = ClientArea();
    int room = cols ? client.right - client.left : client.bottom - client.top;
    int fixed = cols ? FixedCols_ : FixedRows_, count = cols ? ColCount_ : RowCount_;
    for (int i = 0; i < fixed; i++)
        room -= (cols ? ColWidths_[size_t(i)] : DefaultRowHeight_) + 1;
    int n = 0;
    for (int i = first; i < count; i++, n++) {
        room -= (cols ? ColWidths_[size_t(i)] : DefaultRowHeight_) + 1;
        if (room < -1) break; // the last line may fall outside
    }
    return n;
}

int TStringGrid::LastFirst(bool cols) const {
    int fixed = cols ? FixedCols_ : FixedRows_, count = cols ? ColCount_ : RowCount_;
    int first = count - 1;
    while (first > fixed && first - 1 + Shown(cols, first - 1) - 1 >= count - 1)
        first--;
    return std::max(first, fixed);
}

void TStringGrid::SetLeftCol(int col) {
    col = std::clamp(col, FixedCols_, std::max(FixedCols_, LastFirst(true)));
    if (col == LeftCol_) return;
    LeftCol_ = col;
    Invalidate();
}

void TStringGrid::SetTopRow(int row) {
    row = std::clamp(row, FixedRows_, std::max(FixedRows_, LastFirst(false)));
    if (row == TopRow_) return;
    TopRow_ = row;
    Invalidate();
}

void TStringGrid::Invalidate() {
    TCustomControl::Invalidate();
    UpdateScrollBars();
}

// The scrolled columns (rows) are a bar's range, those that show the end
// its page; a bar shown or hidden changes the room of the other, hence twice.
void TStringGrid::UpdateScrollBars() {
    if (!Handle_ || Updating_) return;
    Updating_ = true; // showing a bar resizes the window, which repaints
    for (int pass = 0; pass < 2; pass++)
        for (bool cols : {true, false}) {
            int fixed = cols ? FixedCols_ : FixedRows_, count = cols ? ColCount_ : RowCount_;
            int last = std::max(fixed, LastFirst(cols));
            int& first = cols ? LeftCol_ : TopRow_;
            first = std::clamp(first, fixed, last);
            SCROLLINFO info{sizeof(SCROLLINFO),
                            SIF_RANGE | SIF_PAGE | SIF_POS,
                            0,
                            std::max(0, count - fixed - 1),
                            UINT(std::max(1, count - last)),
                            first - fixed,
                            0};
            SetScrollInfo(Handle_, cols ? SB_HORZ : SB_VERT, &info, TRUE);
        }
    if (EditorMode_) {
        TRect cell = CellRect(Col_, Row_);
        Editor_->SetBounds(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    }
    Updating_ = false;
}

void TStringGrid::KeepInView() {
    if (Col_ >= FixedCols_ && Col_ < LeftCol_) SetLeftCol(Col_);
    int before = -1;
    while (Col_ >= LeftCol_ + std::max(1, Shown(true, LeftCol_)) && LeftCol_ != before)
        before = LeftCol_, SetLeftCol(LeftCol_ + 1);
    if (Row_ >= FixedRows_ && Row_ < TopRow_) SetTopRow(Row_);
    before = -1;
    while (Row_ >= TopRow_ + std::max(1, Shown(false, TopRow_)) && TopRow_ != before)
        before = TopRow_, SetTopRow(TopRow_ + 1);
}

// Both bars scroll by whole columns or rows, counted from the first that is not fixed.
void TStringGrid::Scroll(bool cols, WPARAM how) {
    int first = cols ? LeftCol_ : TopRow_, fixed = cols ? FixedCols_ : FixedRows_;
    first = fixed + RowAfterScroll(how, first - fixed, std::max(1, Shown(cols, first)));
    if (cols)
        SetLeftCol(first);
    else
        SetTopRow(first);
}

LRESULT TStringGrid::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message != WM_VSCROLL && message != WM_HSCROLL) || lParam)
        return TCustomControl::WndProc(message, wParam, lParam);
    Scroll(message == WM_HSCROLL, wParam);
    return 0;
}

void TStringGrid::SetOptions(TGridOptions options) {
    Options_ = options;
    if (!(options & goEditing)) HideEditor(true);
    Invalidate();
}

void TStringGrid::ShowEditor() {
    if (!(Options_ & goEditing) || EditorMode_ || Col_ < FixedCols_ || Row_ < FixedRows_) return;
    if (!Editor_) {
        Editor_ = new TInplaceEdit(this);
        Editor_->SetParent(this);
    }
    TRect cell = CellRect(Col_, Row_);
    Editor_->SetBounds(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    Editor_->SetText(Cells(Col_, Row_));
    EditorMode_ = true;
    Editor_->Show();
    Editor_->SetFocus();
    Editor_->SelectAll();
}

void TStringGrid::HideEditor(bool keep) {
    if (!EditorMode_) return;
    EditorMode_ = false; // first: hiding takes the focus away, which asks again
    std::string text = Editor_->Text();
    bool focused = Editor_->Focused();
    Editor_->Hide();
    if (focused && CanFocus()) SetFocus();
    if (!keep || text == Cells(Col_, Row_)) return;
    SetCells(Col_, Row_, text);
    if (OnSetEditText) OnSetEditText(this, Col_, Row_, text);
}

void TStringGrid::Select(int col, int row) {
    if (col < FixedCols_ || row < FixedRows_ || col >= ColCount_ || row >= RowCount_) return;
    if (col == Col_ && row == Row_) return;
    HideEditor(true);
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    if (!can) return;
    Col_ = col, Row_ = row;
    KeepInView();
    Invalidate();
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    int col = 0, row = 0;
    if (button != TMouseButton::mbLeft || !CellAt(x, y, &col, &row)) return;
    if (col == Col_ && row == Row_)
        ShowEditor(); // a second press on the selected cell edits it
    else
        Select(col, row);
}

void TStringGrid::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int col = Col_, row = Row_;
    switch (key) {
    case VK_F2:
    case VK_RETURN:
        ShowEditor();
        key = 0;
        return;
    case VK_UP:
        row--;
        break;
    case VK_DOWN:
        row++;
        break;
    case VK_LEFT:
        col--;
        break;
    case VK_RIGHT:
        col++;
        break;
    case VK_HOME:
        col = FixedCols_;
        if (shift & ssCtrl) row = FixedRows_;
        break;
    case VK_END:
        col = ColCount_ - 1;
        if (shift & ssCtrl) row = RowCount_ - 1;
        break;
    default:
        return;
    }
    Select(col, row);
    key = 0;
}

// A typed character starts editing the cell with that character.
void TStringGrid::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (!key || !(Options_ & goEditing) || static_cast<unsigned char>(key) < ' ') return;
    if (EditorMode_) { // typed ahead of the focus: the edit's
        SendMessage(Editor_->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(key)), 0);
        key = 0;
        return;
    }
    ShowEditor();
    if (!EditorMode_) return;
    Editor_->SetText(std::string(1, key));
    SendMessage(Editor_->Handle(), EM_SETSEL, 1, 1);
    key = 0;
}

void TStringGrid::Paint() {
    TRect client = ClientRect();
    Canvas_.Brush().SetColor(Color_);
    Canvas_.FillRect(client);
    // Rows and columns lie in order, so the walk ends at the first one past
    // the client area: a grid of many cells costs what its visible part does.
    int shownCol = FixedCols_ > 0 ? 0 : LeftCol_;
    for (int r = 0; r < RowCount_; r++) {
        if (r >= FixedRows_ && r < TopRow_) continue;
        if (shownCol < ColCount_ && CellRect(shownCol, r).top > client.bottom) break;
        for (int c = 0; c < ColCount_; c++) {
            if (c >= FixedCols_ && c < LeftCol_) continue;
            TRect cell = CellRect(c, r);
            if (cell.left > client.right) break;
            bool fixed = c < FixedCols_ || r < FixedRows_;
            bool selected = r == Row_ && (c == Col_ || (Options_ & goRowSelect));
            Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
            Canvas_.Brush().SetColor(fixed ? clBtnFace : selected ? clHighlight : Color_);
            Canvas_.FillRect(cell);
            if (fixed) {
                TRect frame = cell;
                Frame3D(&Canvas_, frame, clBtnHighlight, clBtnShadow, 1);
            }
            Canvas_.Pen().SetColor(clBtnFace);
            Canvas_.MoveTo(cell.right, cell.top);
            Canvas_.LineTo(cell.right, cell.bottom + 1);
            Canvas_.MoveTo(cell.left, cell.bottom);
            Canvas_.LineTo(cell.right, cell.bottom);
            Canvas_.Font().SetColor(selected && !fixed ? clHighlightText : Font_.Color());
            Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
            Canvas_.TextRect(cell, cell.left + 2, cell.top + 2, Cells_[size_t(r)][size_t(c)]);
        }
    }
    Canvas_.Font().SetColor(Font_.Color());
}
