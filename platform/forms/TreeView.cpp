/*
 * Shows a tree of nodes as a flat list of rows and turns presses, keys and scrolling into changes
 * of it. VisibleNodes flattens the open branches afresh on each call; painting, hit testing, keys
 * and scrolling count rows in that list, with TopRow_ as the first one shown. Changes to the nodes
 * end in Invalidate, which also fits TopRow_ and the scroll bar to the new row count. Mouse and
 * keys move the selection through SetSelected, the one place that calls OnChange.
 */
#include "platform/forms/TreeView.h"
#include "platform/forms/RowScrolling.h"

#include <algorithm>
#include <functional>

namespace {
constexpr int indent = 19;
}

const TClassInfo& TTreeView::StaticClassInfo() {
    static const TClassInfo info("TTreeView", &TCustomControl::StaticClassInfo());
    return info;
}

TTreeView::TTreeView(TComponent* owner) : TCustomControl(owner) {
    Width_ = 121, Height_ = 97;
    Color_ = clWindow;
    TabStop_ = true;
}

TTreeView::~TTreeView() {
    Clear();
}

void TTreeView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data) {
    auto* node = new TTreeNode(this, parent);
    node->Text_ = text;
    node->Data_ = data;
    (parent ? parent->Children_ : Roots_).push_back(node);
    Invalidate();
    return node;
}

// Deleting a node frees its whole subtree, so the selection is dropped when it is the node or lies
// below it. This sets Selected_ directly: OnChange is not called.
void TTreeView::Delete(TTreeNode* node) {
    if (!node) return;
    for (TTreeNode* n = Selected_; n; n = n->Parent_)
        if (n == node) {
            Selected_ = nullptr;
            break;
        }
    auto& siblings = node->Parent_ ? node->Parent_->Children_ : Roots_;
    // The node leaves its siblings' list before it is freed, since its destructor does not touch
    // that list and the next VisibleNodes would walk into it.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    delete node;
    Invalidate();
}

void TTreeView::Clear() {
    Selected_ = nullptr;
    for (TTreeNode* n : Roots_)
        delete n;
    Roots_.clear();
    Invalidate();
}

int TTreeView::Count() const {
    int count = 0;
    std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& nodes) {
        for (TTreeNode* n : nodes) {
            count++;
            walk(n->Children_);
        }
    };
    walk(Roots_);
    return count;
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (node == Selected_) return;
    Selected_ = node;
    std::vector<TTreeNode*> rows = VisibleNodes();
    // A node under a collapsed parent has no row: it is selected all the same, but nothing
    // scrolls.
    int at = int(std::find(rows.begin(), rows.end(), node) - rows.begin());
    if (node && at < int(rows.size())) {
        if (at < TopRow_) SetTopRow(at);
        // Scrolls just far enough to make the node the last full row: with 5 rows in view, row 7
        // gives a TopRow_ of 7 - 5 + 1 = 3, showing rows 3 to 7.
        if (at >= TopRow_ + VisibleRows()) SetTopRow(at - VisibleRows() + 1);
    }
    Invalidate();
    if (OnChange) OnChange(this, node);
}

void TTreeView::FullExpand() {
    std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& nodes) {
        for (TTreeNode* n : nodes) {
            // Set directly rather than through SetExpanded, which would repaint once per node.
            // Leaves are marked too, so children added to them later show at once.
            n->Expanded_ = true;
            walk(n->Children_);
        }
    };
    walk(Roots_);
    Invalidate();
}

std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
    std::vector<TTreeNode*> rows;
    std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& nodes) {
        for (TTreeNode* n : nodes) {
            rows.push_back(n);
            if (n->Expanded_) walk(n->Children_);
        }
    };
    walk(Roots_);
    return rows;
}

TTreeNode* TTreeView::NodeAt(int, int y) const {
    std::vector<TTreeNode*> rows = VisibleNodes();
    // Division rounds toward zero, so without the test a y of -5 would count as the top row. With
    // TopRow_ 3, a y of 40 gives 3 + 40 / 16 = row 5.
    int index = y < 0 ? -1 : TopRow_ + y / RowHeight();
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    TTreeNode* node = NodeAt(x, y);
    if (!node) return;
    // The same left edge as in Paint. For a node at level 2 the box starts at 2 * 19 + 2 = 40, and
    // a press at x 40 to 50 toggles it.
    int boxLeft = node->Level() * indent + 2;
    if (node->HasChildren() && x >= boxLeft && x < boxLeft + 11)
        node->SetExpanded(!node->Expanded());
    else
        SetSelected(node);
}

int TTreeView::VisibleRows() const {
    // Without a window the client height is reckoned from the control's, less the edges: a height
    // of 97 gives 93 / 16 = 5 rows. A row partly in view does not count, and the result is at
    // least 1.
    RECT r{0, 0, 0, Height_ - 4};
    if (Handle_) GetClientRect(Handle_, &r);
    return std::max(1, int(r.bottom - r.top) / RowHeight());
}

void TTreeView::Invalidate() {
    TCustomControl::Invalidate();
    UpdateScrollBar();
}

// The rows are the bar's range, the rows in view its page.
void TTreeView::UpdateScrollBar() {
    if (!Handle_ || Updating_) return;
    Updating_ = true; // showing the bar resizes the window, which repaints
    int rows = int(VisibleNodes().size());
    // Rows may have gone since the last scroll. With 10 rows and 5 in view TopRow_ is at most 5,
    // which is also the furthest the thumb goes for a range of 0 to 9 and a page of 5.
    TopRow_ = std::clamp(TopRow_, 0, std::max(0, rows - VisibleRows()));
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, rows - 1),
                    UINT(VisibleRows()),
                    TopRow_,
                    0};
    SetScrollInfo(Handle_, SB_VERT, &info, TRUE);
    Updating_ = false;
}

void TTreeView::SetTopRow(int row) {
    row = std::clamp(row, 0, std::max(0, int(VisibleNodes().size()) - VisibleRows()));
    if (row == TopRow_) return;
    TopRow_ = row;
    Invalidate();
}

LRESULT TTreeView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A scroll message with a window in lParam comes from a separate scroll bar control, not from
    // this window's own bar.
    if (message != WM_VSCROLL || lParam) return TCustomControl::WndProc(message, wParam, lParam);
    SetTopRow(RowAfterScroll(wParam, TopRow_, VisibleRows()));
    return 0;
}

void TTreeView::Collapsed(TTreeNode* node) {
    // The climb starts at the selection's parent, so collapsing the selected node itself changes
    // nothing and calls no OnChange.
    for (TTreeNode* n = Selected_ ? Selected_->Parent_ : nullptr; n; n = n->Parent_)
        if (n == node) return SetSelected(node);
}

void TTreeView::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    std::vector<TTreeNode*> rows = VisibleNodes();
    // The inherited method runs OnKeyDown first, and a handler that sets the key to 0 has used it
    // up.
    if (!key || rows.empty()) return;
    int at = int(std::find(rows.begin(), rows.end(), Selected_) - rows.begin());
    // Nothing is selected, or the selected node is hidden in a collapsed branch; Up, Down, Left
    // and Right then start from the first row.
    bool none = at == int(rows.size());
    int last = int(rows.size()) - 1;
    switch (key) {
    case VK_UP:
        SetSelected(rows[size_t(none ? 0 : std::max(0, at - 1))]);
        break;
    case VK_DOWN:
        SetSelected(rows[size_t(none ? 0 : std::min(last, at + 1))]);
        break;
    case VK_HOME:
        SetSelected(rows.front());
        break;
    case VK_END:
        SetSelected(rows.back());
        break;
    case VK_RIGHT:
        if (none) return SetSelected(rows.front());
        if (!Selected_->HasChildren()) break;
        if (Selected_->Expanded())
            SetSelected(Selected_->Item(0));
        else
            Selected_->SetExpanded(true);
        break;
    case VK_LEFT:
        if (none) return SetSelected(rows.front());
        if (Selected_->HasChildren() && Selected_->Expanded())
            Selected_->SetExpanded(false);
        else if (Selected_->Parent_)
            SetSelected(Selected_->Parent_);
        break;
    default:
        return;
    }
    key = 0;
}

void TTreeView::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if ((key != '+' && key != '-') || !Selected_) return;
    // On a node without children the sign does nothing, but it is still used up below.
    if (Selected_->HasChildren()) Selected_->SetExpanded(key == '+');
    key = 0;
}

void TTreeView::Paint() {
    TRect client = ClientRect();
    Canvas_.FillRect(client);
    std::vector<TTreeNode*> rows = VisibleNodes();
    int h = RowHeight();
    for (size_t i = size_t(TopRow_); i < rows.size(); i++) {
        TTreeNode* n = rows[i];
        int top = int(i - size_t(TopRow_)) * h, left = n->Level() * indent + 2;
        // Stops at the first row that starts below the client area, so a last row partly in view
        // is still drawn.
        if (top >= client.bottom) break;
        if (n->HasChildren()) {
            TRect box = Rect(left, top + 3, left + 9, top + 12);
            Canvas_.Pen().SetColor(clBtnShadow);
            Canvas_.Brush().SetColor(clWindow);
            Canvas_.Rectangle(box);
            Canvas_.Pen().SetColor(clWindowText);
            Canvas_.MoveTo(left + 2, top + 7);
            Canvas_.LineTo(left + 7, top + 7);
            // The line above is the minus; a stroke across its middle makes it a plus. LineTo
            // leaves out its end point, so both strokes are 5 pixels long and cross at the center
            // of the 9 pixel box.
            if (!n->Expanded()) {
                Canvas_.MoveTo(left + 4, top + 5);
                Canvas_.LineTo(left + 4, top + 10);
            }
        }
        bool selected = n == Selected_;
        std::string text = n->Text();
        TRect label = Rect(left + 14, top, left + 18 + Canvas_.TextWidth(text), top + h);
        Canvas_.Brush().SetColor(selected ? clHighlight : Color_);
        Canvas_.FillRect(label);
        Canvas_.Font().SetColor(selected ? clHighlightText : Font_.Color());
        // The label's background is already filled, so the text is drawn without one. The solid
        // style and the normal font color are put back for the next row.
        Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
        Canvas_.TextOut(left + 16, top + 1, text);
        Canvas_.Font().SetColor(Font_.Color());
        Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
    }
}
