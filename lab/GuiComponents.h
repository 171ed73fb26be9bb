// Unit GuiComponents: which controls of the main form a setup shows, with
// their guidance, exercise and image entries. Not built yet: every
// component counts as visible and nothing is read or written.
#pragma once

#include <string>

class TTreeView;
class TWinControl;

void SetComponentRoot(TWinControl* root);
void InitComponentTree(TTreeView* hidden, TTreeView* visible);
void LoadComponentTree(const std::string& setupFile);
void SaveVisibleComponents(const std::string& setupFile);
bool IsVisibleComponent(const std::string& name);
