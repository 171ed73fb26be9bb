// Unit Guidance: the guidance pages of the main window's tabs, the links
// in them and the highlights they lay over the equipment. Not built yet:
// the entry points the other units call are here and do nothing.
#pragma once

#include <functional>
#include <string>

class TPageControl;
class TStringGrid;
class TWinControl;

struct TGuidanceActions {
    std::function<void(const std::string&)> LoadSetup, LoadHistory, ReplayHistory, RunRecipe;
};

void InitGuidance(TPageControl* tabs, const TGuidanceActions& actions);
void ReadGuidanceTabs(TStringGrid* grid, const std::string& file, int offset);
void WriteGuidanceTabs(TStringGrid* grid, const std::string& file);
void MarkSetupTabs();
void RegenerateGuidancePages();
void HideHighlights();
void SetHighlightPanel(TWinControl* panel, int highlights);
