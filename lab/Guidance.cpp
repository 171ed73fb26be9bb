/*
 * Gives the guidance calls empty bodies, so the actions passed to InitGuidance are not kept and
 * grids stay as they were.
 */
#include "lab/Guidance.h"

void InitGuidance(TPageControl*, const TGuidanceActions&) {}
void ReadGuidanceTabs(TStringGrid*, const std::string&, int) {}
void WriteGuidanceTabs(TStringGrid*, const std::string&) {}
void MarkSetupTabs() {}
void RegenerateGuidancePages() {}
void HideHighlights() {}
void SetHighlightPanel(TWinControl*, int) {}
