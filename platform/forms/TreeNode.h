// TTreeNode: one node of a tree view, with its text, a data pointer (not
// owned) and its child nodes, which it frees.
#pragma once

#include "platform/forms/Object.h"

#include <string>
#include <vector>

class TTreeView;

class TTreeNode : public TObject {
public:
    FORMS_CLASS
    TTreeNode(TTreeView* owner, TTreeNode* parent) : Owner_(owner), Parent_(parent) {}
    ~TTreeNode() override;
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    std::string Text() const { return Text_; }
    void SetText(const std::string& text);
    void* Data() const { return Data_; }
    void SetData(void* data) { Data_ = data; }
    TTreeNode* Parent() const { return Parent_; }
    int Count() const { return int(Children_.size()); }
    TTreeNode* Item(int index) const { return Children_.at(size_t(index)); }
    int Index() const; // among its siblings
    int Level() const; // 0 for a top node
    bool Expanded() const { return Expanded_; }
    void SetExpanded(bool expanded);
    bool HasChildren() const { return !Children_.empty(); }
    TTreeView* TreeView() const { return Owner_; }

private:
    friend class TTreeView;
    TTreeView* Owner_;
    TTreeNode* Parent_;
    std::string Text_;
    void* Data_ = nullptr;
    bool Expanded_ = false;
    std::vector<TTreeNode*> Children_;
};
