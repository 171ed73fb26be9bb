// Unit Utils: what several units of the lab share. The program folder and
// the paths made from it; string grids stored in INI sections (keys made of
// a column title and a row number, rows from 1, reading stopping at
// "EMPTY"); the grid editor behind the teacher kit's tabs; small string,
// tree, list and file routines; and the run-control procedures the main
// form registers, through which other units start and stop runs without
// knowing it.
#pragma once

#include "platform/forms/Types.h"

#include <functional>
#include <string>
#include <vector>

class TButton;
class TControl;
class TListBox;
class TStringGrid;
class TStringList;
class TTreeNode;
class TTreeView;
class TWinControl;
class TMenu;
class TMenuItem;

// ---- The program and its folder ----
// The running program's file (absolute); tests may put another in its place.
std::string ProgramPath();
void SetProgramPath(const std::string& path); // "" goes back to the real one
// The program's folder with a trailing "/".
std::string ProgramFolder();
// A path is absolute when it begins with "/" or names a scheme or a drive
// ("file:...", "C:...").
bool IsAbsolutePath(const std::string& text);
// The text itself when absolute or empty, else below the program folder.
std::string InProgramFolder(const std::string& text);

// ---- Browser routines ----
std::string UrlToFileName(const std::string& text);

// ---- Grids in INI sections ----
void ClearGrid(TStringGrid* grid);
bool GridIsEmpty(const TStringGrid* grid);
int GridDataRowCount(const TStringGrid* grid);
void LoadGridFromIni(TStringGrid* grid, const std::string& file, const std::string& section);
void SaveGridToIni(const TStringGrid* grid, const std::string& file, const std::string& section);

// ---- The grid editor ----
struct TGridEditorBinding {
    TStringGrid* Grid = nullptr;
    TButton *AddButton = nullptr, *ModifyButton = nullptr, *DeleteButton = nullptr, *BrowseButton = nullptr,
            *MoveUpButton = nullptr, *MoveDownButton = nullptr;
    std::vector<TWinControl*> Fields; // one per grid column (an edit, a combo box or null)
    TWinControl* FileField = nullptr;
    std::string FileFilter;
};
void InitGridEditor(const TGridEditorBinding& binding);
bool PerformGridEditorAction(TObject* sender);
bool RequiredFieldsFilled();
std::string MissingFieldsMessage();
std::string GetFieldText(int column);
void SetFieldText(int column, const std::string& text);

// ---- Strings ----
std::vector<std::string> SplitString(const std::string& text, const std::string& separator);
std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string StripSuffix(const std::string& text, const std::string& suffix);
std::string MarkName(const std::string& text, const std::string& mark);
int LastPosOf(const std::string& character, const std::string& text);
std::string Trim(const std::string& text);
bool SameText(const std::string& a, const std::string& b);

// ---- Controls, trees and lists ----
std::vector<TControl*> GetChildControls(TWinControl* panel);
std::vector<std::string> SortedChildNames(TWinControl* control);
bool PointInRect(TPoint point, TRect rect);
bool IsTopMenuItem(TMenu* menu, TMenuItem* item);
int FindTreeNodeIndex(TTreeView* tree, const std::string& text, int level);
TTreeNode* FindTreeNode(TTreeView* tree, const std::string& text);
std::vector<TTreeNode*> GetChildNodes(TTreeNode* node);
// Every node of the tree in row order, collapsed ones included.
std::vector<TTreeNode*> AllTreeNodes(TTreeView* tree);
// The list boxes of the platform select one item at a time: the selected
// items are that one.
void MoveSelectedItems(TListBox* source, TListBox* target);
int FirstSelectedIndex(TListBox* list);
void MoveListItem(TListBox* list, int from, int to);

// ---- Files ----
// Entries of the folder matching a pattern with "*" and "?", sorted by name.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern, bool namesOnly);
void CopyTextFile(const std::string& source, const std::string& target);
void DeleteFolderFiles(const std::string& folder);
bool FileExists(const std::string& path);

// ---- Run control from other units ----
struct TSimControlHooks {
    std::function<void()> StartSim, ContinueSim, StopSim, ReplaySim, StopReplay, UpdateSimControls;
};
void RegisterSimControlHooks(const TSimControlHooks& hooks);
void CallStartSim();
void CallContinueSim();
void CallStopSim();
void CallReplaySim();
void CallStopReplay();
void CallUpdateSimControls();

void DebugLog(const std::string& text);
