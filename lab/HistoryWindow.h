// Unit HistoryWindow: the history window with its panel, the controls a
// history records, and the history setup of a setup. Not built yet: the
// window is never made, and the entry points do nothing.
#pragma once

#include <memory>
#include <string>

class THistory;
class TWinControl;

void ReadHistoryControls(const std::string& file);
void SetHistoryControlPanel(TWinControl* panel);
void LoadHistorySetup(const std::string& setup);
bool HistoryWindowExists();
void CreateHistoryWindow();
void ShowHistoryInWindow(const std::shared_ptr<THistory>& history);
void HideHistoryWindow();
