/*
 * Accepts the component tree calls and ignores their arguments; the visibility query answers true
 * even for an unknown or empty name.
 */
#include "lab/GuiComponents.h"

void SetComponentRoot(TWinControl*) {}
void InitComponentTree(TTreeView*, TTreeView*) {}
void LoadComponentTree(const std::string&) {}
void SaveVisibleComponents(const std::string&) {}
bool IsVisibleComponent(const std::string&) {
    return true;
}
