// TMemo: lines of text in a white box with a sunken edge, edited as a
// person expects: a caret anywhere in the text, placed by a click; a
// selection from the anchor to the caret, made by Shift with the moving
// keys or by dragging; Left, Right, Up, Down, Home, End (with Ctrl the
// whole text's start and end), typing that replaces the selection, Enter
// that splits a line, Backspace and Delete that join lines at their ends.
// ReadOnly keeps the caret moving and the text as it is. With WordWrap the
// lines break at blanks to fit, and Up and Down go by the rows shown; the
// view scrolls to keep the caret in sight, and a vertical scroll bar shows
// while there are more rows than fit. Lines is the text, line by line;
// positions count a line end as two characters (CR LF), as Text has them.
#pragma once

#include "platform/forms/Canvas.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/StringList.h"

#include <vector>

class TMemo : public TCustomControl {
public:
    FORMS_CLASS
    explicit TMemo(TComponent* owner);

    TStringList& Lines() { return Lines_; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool ReadOnly() const { return ReadOnly_; }
    void SetReadOnly(bool readOnly) { ReadOnly_ = readOnly; }
    bool WordWrap() const { return WordWrap_; }
    void SetWordWrap(bool wrap);

    // The caret as (column, line); setting it clamps it and drops the selection.
    TPoint CaretPos() const { return Point(Caret_.col, Caret_.line); }
    void SetCaretPos(TPoint position);
    int SelStart() const;
    void SetSelStart(int start); // the caret there, no selection
    int SelLength() const;
    void SetSelLength(int length); // from SelStart on
    std::string SelText() const;
    void SetSelText(const std::string& text); // replaces the selection, caret after it
    void SelectAll();
    int TopRow() const { return TopRow_; } // the first row shown
    void SetTopRow(int row);               // scrolls the view; the caret stays

    TNotifyEvent OnChange;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void BoundsChanged() override;
    void Paint() override;

private:
    struct Pos {
        int line = 0, col = 0;
        bool operator==(const Pos&) const = default;
        auto operator<=>(const Pos&) const = default;
    };
    struct Row { // a row shown: columns [from, to) of a line
        int line, from, to;
    };
    std::string Line(int line) const; // "" for the one line of an empty memo
    int LineCount() const { return std::max(1, Lines_.Count()); }
    Pos Clamped(Pos p) const;
    int OffsetOf(Pos p) const;
    Pos PosOf(int offset) const;
    std::vector<Row> Rows() const;
    int RowOf(const std::vector<Row>& rows, Pos p) const;
    int LineHeight() const;
    int TextWidth(const std::string& text) const;
    int VisibleRows() const;
    TRect TextArea() const;
    int XOf(const Row& row, int col) const;
    Pos ColAt(const Row& row, int x) const; // the nearest place to x in the row
    Pos At(int x, int y) const;             // the nearest caret place to a client point
    void MoveTo(Pos p, bool extend);
    void Replace(const std::string& text); // the selection by text
    void ScrollToCaret();
    void UpdateScrollBar();

    TStringList Lines_;
    bool ReadOnly_ = false;
    bool WordWrap_ = true;
    Pos Caret_, Anchor_;
    int TopRow_ = 0;
    int GoalX_ = -1; // where Up and Down aim, kept across short rows
    bool Editing_ = false;
    mutable TCanvas Measure_; // no context: measures on the screen's
};
