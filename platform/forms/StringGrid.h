// TStringGrid: a table of texts with fixed rows and columns in the button
// face colour. A press on a cell selects it (OnSelectCell may refuse);
// with Editing on, typed characters go into the selected cell.
#pragma once

#include "platform/forms/CustomControl.h"

#include <functional>
#include <string>
#include <vector>

using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;

class TStringGrid : public TCustomControl {
public:
    FORMS_CLASS
    explicit TStringGrid(TComponent* owner);

    int ColCount() const { return ColCount_; }
    void SetColCount(int count);
    int RowCount() const { return RowCount_; }
    void SetRowCount(int count);
    int FixedCols() const { return FixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return FixedRows_; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return DefaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return DefaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    std::string Cells(int col, int row) const; // "" outside
    void SetCells(int col, int row, const std::string& text);
    int Col() const { return Col_; }
    int Row() const { return Row_; }
    void Select(int col, int row);
    bool Editing() const { return Editing_; }
    void SetEditing(bool editing) { Editing_ = editing; }
    bool CellAt(int x, int y, int* col, int* row) const;
    TRect CellRect(int col, int row) const;

    TSelectCellEvent OnSelectCell;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void Resize();
    int ColCount_ = 5, RowCount_ = 5, FixedCols_ = 1, FixedRows_ = 1;
    int DefaultColWidth_ = 64, DefaultRowHeight_ = 24;
    std::vector<int> ColWidths_;
    std::vector<std::vector<std::string>> Cells_; // [row][col]
    int Col_ = 1, Row_ = 1;
    bool Editing_ = false;
};
