/*
 * Keeps a tree node's text, place and expanded state, and tells the owning view when a change
 * affects what it shows.
 */
#include "platform/forms/TreeNode.h"

#include "platform/forms/TreeView.h"

#include <algorithm>

const TClassInfo& TTreeNode::StaticClassInfo() {
    static const TClassInfo info("TTreeNode", &TObject::StaticClassInfo());
    return info;
}

TTreeNode::~TTreeNode() {
    for (TTreeNode* child : Children_) {
        child->Parent_ = nullptr;
        delete child;
    }
}

void TTreeNode::SetText(const std::string& text) {
    Text_ = text;
    if (Owner_) Owner_->Invalidate();
}

int TTreeNode::Index() const {
    const std::vector<TTreeNode*>& siblings = Parent_ ? Parent_->Children_ : Owner_->Roots_;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (TTreeNode* p = Parent_; p; p = p->Parent_)
        level++;
    return level;
}

void TTreeNode::SetExpanded(bool expanded) {
    Expanded_ = expanded;
    if (!Owner_) return;
    // Expanded_ is already false here, so a selection moved up to this node is placed among the
    // rows as they now stand.
    if (!expanded) Owner_->Collapsed(this);
    Owner_->Invalidate();
}
