// TTreeView: a tree of text nodes, one row each, indented by level, with a
// box showing "+" or "-" before a node that has children. A press on the box
// expands or collapses it; a press on the text selects the node (OnChange).
// Keys: Up and Down move the selection a row, Home and End to the first and
// last row; Right expands the selected node or, expanded, goes to its first
// child; Left collapses it or, collapsed, goes to its parent; "+" and "-"
// expand and collapse. Collapsing a node that holds the selection selects it.
// With more rows than fit, the window's vertical scroll bar scrolls them a
// row (arrows), a page (track) or to the thumb; the selection is kept in
// view when it moves.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/TreeNode.h"

#include <functional>
#include <vector>

using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

class TTreeView : public TCustomControl {
public:
    FORMS_CLASS
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;

    // Nodes: a null parent adds a top node.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
    void Delete(TTreeNode* node);
    void Clear();
    int Count() const; // every node
    TTreeNode* TopItem(int index) const { return Roots_.at(size_t(index)); }
    int TopCount() const { return int(Roots_.size()); }
    TTreeNode* Selected() const { return Selected_; }
    void SetSelected(TTreeNode* node);
    void FullExpand();
    std::vector<TTreeNode*> VisibleNodes() const; // in row order
    TTreeNode* NodeAt(int x, int y) const;
    int RowHeight() const { return 16; }
    int TopRow() const { return TopRow_; } // the first row shown
    void SetTopRow(int row);

    TTVChangedEvent OnChange;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Invalidate() override; // the rows may have changed: the bar follows

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    friend class TTreeNode;
    void Collapsed(TTreeNode* node);
    int VisibleRows() const;
    void UpdateScrollBar();
    int TopRow_ = 0;
    bool Updating_ = false;
    std::vector<TTreeNode*> Roots_;
    TTreeNode* Selected_ = nullptr;
};
