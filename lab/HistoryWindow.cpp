/*
 * Answers that no history window exists, even after CreateHistoryWindow, and neither keeps nor
 * changes a history handed to it.
 */
#include "lab/HistoryWindow.h"

void ReadHistoryControls(const std::string&) {}
void SetHistoryControlPanel(TWinControl*) {}
void LoadHistorySetup(const std::string&) {}
bool HistoryWindowExists() {
    return false;
}
void CreateHistoryWindow() {}
void ShowHistoryInWindow(const std::shared_ptr<THistory>&) {}
void HideHistoryWindow() {}
