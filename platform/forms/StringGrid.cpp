#include "platform/forms/StringGrid.h"

#include "platform/dialogs.h"
#include "platform/forms/InplaceEdit.h"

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
    FixedCols_ = std::clamp(count, 0, ColCount_ - 1);
    Resize();
}

void TStringGrid::SetFixedRows(int count) {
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

TRect TStringGrid::CellRect(int col, int row) const {
    int x = 0;
    for (int c = 0; c < col; c++)
        x += ColWidths_[size_t(c)] + 1;
    int y = row * (DefaultRowHeight_ + 1);
    return Rect(x, y, x + ColWidths(col), y + DefaultRowHeight_);
}

bool TStringGrid::CellAt(int x, int y, int* col, int* row) const {
    for (int r = 0; r < RowCount_; r++)
        for (int c = 0; c < ColCount_; c++) {
            TRect cell = CellRect(c, r);
            cell.right++, cell.bottom++;
            if (PtInRect(&cell, Point(x, y))) {
                *col = c, *row = r;
                return true;
            }
        }
    return false;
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
    for (int r = 0; r < RowCount_; r++)
        for (int c = 0; c < ColCount_; c++) {
            TRect cell = CellRect(c, r);
            if (cell.left > client.right || cell.top > client.bottom) continue;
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
    Canvas_.Font().SetColor(Font_.Color());
}
