// TStringGrid: a table of texts with fixed rows and columns in the button
// face colour. A press on a cell, or the arrow keys, Home and End, select
// it (OnSelectCell may refuse); goRowSelect shows the selected cell's whole
// row selected. With goEditing a cell is edited in place: F2, Enter, a
// press on the selected cell or a typed character (which starts the new
// text) lays an edit over the cell; Enter or leaving the edit keeps its
// text in the cell (OnSetEditText), Escape leaves the cell as it was.
// With more columns or rows than fit, the window's scroll bars scroll the
// cells that are not fixed a column or row (arrows), a page (track) or to
// the thumb; the fixed ones stay put, and the selection is kept in view.
#pragma once

#include "platform/forms/CustomControl.h"

#include <functional>
#include <string>
#include <vector>

using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using TSetEditEvent = std::function<void(TObject* sender, int col, int row, const std::string& value)>;

enum TGridOption : unsigned { goEditing = 1, goRowSelect = 2 };
using TGridOptions = unsigned;

class TInplaceEdit;

class TStringGrid : public TCustomControl {
public:
    FORMS_CLASS
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;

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
    TGridOptions Options() const { return Options_; }
    void SetOptions(TGridOptions options);
    // The in-place edit: shown over the selected cell, hidden keeping its
    // text in the cell or not; EditorMode says whether it is shown.
    bool EditorMode() const { return EditorMode_; }
    void ShowEditor();
    void HideEditor(bool keep);
    TInplaceEdit* InplaceEditor() const { return Editor_; } // null until first shown
    bool CellAt(int x, int y, int* col, int* row) const;
    TRect CellRect(int col, int row) const;  // where shown; empty when scrolled out
    int LeftCol() const { return LeftCol_; } // the first scrolled column shown
    void SetLeftCol(int col);
    int TopRow() const { return TopRow_; } // the first scrolled row shown
    void SetTopRow(int row);

    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Invalidate() override; // the cells may have changed: the bars follow

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void Resize();
    TRect ClientArea() const;
    int Shown(bool cols, int first) const; // whole columns/rows shown from first on
    int LastFirst(bool cols) const;        // the first column/row that shows the end
    void UpdateScrollBars();
    void KeepInView();
    void Scroll(bool cols, WPARAM how);
    int LeftCol_ = 1, TopRow_ = 1;
    bool Updating_ = false;
    int ColCount_ = 5, RowCount_ = 5, FixedCols_ = 1, FixedRows_ = 1;
    int DefaultColWidth_ = 64, DefaultRowHeight_ = 24;
    std::vector<int> ColWidths_;
    std::vector<std::vector<std::string>> Cells_; // [row][col]
    int Col_ = 1, Row_ = 1;
    TGridOptions Options_ = 0;
    TInplaceEdit* Editor_ = nullptr; // owned as a component
    bool EditorMode_ = false;
};
