#include "platform/forms/StringGrid.h"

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

void TStringGrid::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TStringGrid::Resize() {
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

void TStringGrid::Select(int col, int row) {
    if (col < FixedCols_ || row < FixedRows_ || col >= ColCount_ || row >= RowCount_) return;
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    if (!can) return;
    Col_ = col, Row_ = row;
    Invalidate();
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    int col = 0, row = 0;
    if (button == TMouseButton::mbLeft && CellAt(x, y, &col, &row)) Select(col, row);
}

void TStringGrid::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (!key || !Editing_) return;
    std::string text = Cells(Col_, Row_);
    if (key == '\b') {
        if (!text.empty()) text.pop_back();
    } else if (static_cast<unsigned char>(key) >= ' ') {
        text += key;
    } else {
        return;
    }
    SetCells(Col_, Row_, text);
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
            bool selected = c == Col_ && r == Row_;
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
