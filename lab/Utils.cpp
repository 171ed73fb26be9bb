/*
 * Supplies the helpers the lab's forms share: program paths, grids kept in INI sections, a record
 * editor for grids, strings, trees, lists, files and calls into run control. Most functions work
 * on their arguments alone. Three pieces of state lie behind the rest: a substitute program path,
 * which moves every path built on ProgramFolder; the binding given to InitGridEditor, which the
 * editor functions act on; and the hooks given to RegisterSimControlHooks, through which other
 * units reach the simulation.
 */
#include "lab/Utils.h"

#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/IniFile.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Menu.h"
#include "platform/forms/MenuItem.h"
#include "platform/forms/OpenDialog.h"
#include "platform/forms/StringGrid.h"
#include "platform/forms/StringList.h"
#include "platform/forms/TreeNode.h"
#include "platform/forms/TreeView.h"
#include "platform/forms/WinControl.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// While this is not empty it stands in for the real program path, and ProgramFolder follows it.
std::string programPathOverride;
TSimControlHooks simControlHooks;
// There is a single binding, so one grid is edited at a time. Binding another grid redirects the
// field functions as well as the buttons.
TGridEditorBinding editor;

// The cast is needed because std::tolower is undefined for negative values, which a plain char can
// hold for bytes above 127.
std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The fields of the binding that can show text: an edit or a combo box.
TWinControl* field(int column) {
    if (column < 0 || column >= int(editor.Fields.size())) return nullptr;
    return editor.Fields[size_t(column)];
}

// The selected data row, 1 when the grid's selection lies on a fixed row.
int selectedRow() {
    return editor.Grid ? std::max(editor.Grid->Row(), 1) : 1;
}

// Entries may be null for columns that have no input control, so each one is tested.
void clearFields() {
    for (TWinControl* f : editor.Fields)
        if (f) f->SetText("");
}

// Reads every column before any field is cleared. A column without a field gets an empty cell, as
// GetFieldText returns "" for it.
void rowFromFields(int row) {
    for (int c = 0; c < editor.Grid->ColCount(); c++) {
        editor.Grid->SetCells(c, row, GetFieldText(c));
    }
    clearFields();
}

void swapRows(int a, int b) {
    for (int c = 0; c < editor.Grid->ColCount(); c++) {
        std::string t = editor.Grid->Cells(c, a);
        editor.Grid->SetCells(c, a, editor.Grid->Cells(c, b));
        editor.Grid->SetCells(c, b, t);
    }
}

} // namespace

// ---- The program and its folder ----

std::string ProgramPath() {
    // The link under /proc/self/exe contributes only the file name; the folder comes from
    // programDirectory. This overload of read_symlink throws if the link cannot be read.
    if (!programPathOverride.empty()) return programPathOverride;
    return programDirectory() + "/" + fileNameOf(fs::read_symlink("/proc/self/exe").string());
}

void SetProgramPath(const std::string& path) {
    programPathOverride = path;
}

// The result ends in "/", so names can be appended directly; the browse action also relies on the
// slash when it cuts the folder from a path.
std::string ProgramFolder() {
    return directoryOf(ProgramPath()) + "/";
}

// "C:\data" passes because a single letter stands before the colon, and "file:x" passes as a
// scheme. "1:x" fails on its first character, and "a/b:c" fails because "/" may not occur before
// the colon.
bool IsAbsolutePath(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '/') return true;
    // A scheme or a drive: letters (then letters, digits, "+", "-", ".")
    // up to a colon.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; i++) {
        char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Empty text stays empty and does not turn into the folder itself, so callers can still recognise
// a missing name.
std::string InProgramFolder(const std::string& text) {
    if (text.empty() || IsAbsolutePath(text)) return text;
    return ProgramFolder() + text;
}

// ---- Browser routines ----

std::string UrlToFileName(const std::string& text) {
    std::string name = text;
    // Eight is the length of the prefix. What follows it, for example "C:/My%20Lab", ends up as
    // "C:\My Lab". Text without the prefix keeps its slashes, but "%20" is replaced there too.
    if (name.rfind("file:///", 0) == 0) name = ReplaceAll(name.substr(8), "/", "\\");
    return ReplaceAll(name, "%20", " ");
}

// ---- Grids in INI sections ----

void ClearGrid(TStringGrid* grid) {
    // Leaves the titles in row 0 and one blank data row, the form in which GridIsEmpty recognises
    // an empty grid.
    grid->SetRowCount(2);
    for (int c = 0; c < grid->ColCount(); c++)
        grid->SetCells(c, 1, "");
}

bool GridIsEmpty(const TStringGrid* grid) {
    if (grid->RowCount() != 2) return false;
    for (int c = 0; c < grid->ColCount(); c++)
        if (!grid->Cells(c, 1).empty()) return false;
    return true;
}

// Both an empty grid and one with a single record have two rows, so the row count alone could not
// tell 0 from 1.
int GridDataRowCount(const TStringGrid* grid) {
    return GridIsEmpty(grid) ? 0 : grid->RowCount() - 1;
}

// Reads numbered keys made from the column titles, such as "Name1" and "URL1", until a number has
// no key for the first column. The titles must therefore be in row 0 beforehand, and a gap in the
// numbering ends the list.
void LoadGridFromIni(TStringGrid* grid, const std::string& file, const std::string& section) {
    ClearGrid(grid);
    TIniFile ini(file);
    for (int n = 1;; n++) {
        bool stop = false;
        std::vector<std::string> row;
        for (int c = 0; c < grid->ColCount() && !stop; c++) {
            std::string value =
                ini.ReadString(section, grid->Cells(c, 0) + std::to_string(n), c == 0 ? "EMPTY" : "");
            // The default for the first column marks the end of the data. Since the cells are
            // written only after the whole row has been read, a row that stops partway leaves
            // nothing in the grid.
            if (value == "EMPTY") stop = true;
            row.push_back(value);
        }
        if (stop) break;
        for (int c = 0; c < grid->ColCount(); c++)
            grid->SetCells(c, n, row[size_t(c)]);
        // Keeps one blank row ready for the next number: after record 1 the grid has three rows.
        // If record 2 is missing, the row is taken away below and two remain.
        grid->SetRowCount(n + 2);
    }
    // The row grown after the last complete one is spare.
    if (grid->RowCount() > 2) grid->SetRowCount(grid->RowCount() - 1);
}

void SaveGridToIni(const TStringGrid* grid, const std::string& file, const std::string& section) {
    TIniFile ini(file);
    // Erasing first matters when the grid has become shorter; keys of the removed rows would
    // otherwise be loaded again. For an empty grid the erased section is the whole result.
    ini.EraseSection(section);
    if (GridIsEmpty(grid)) return;
    for (int n = 1; n < grid->RowCount(); n++)
        for (int c = 0; c < grid->ColCount(); c++)
            ini.WriteString(section, grid->Cells(c, 0) + std::to_string(n), grid->Cells(c, n));
}

// ---- The grid editor ----

void InitGridEditor(const TGridEditorBinding& binding) {
    editor = binding;
}

std::string GetFieldText(int column) {
    TWinControl* f = field(column);
    return f ? f->Text() : "";
}

void SetFieldText(int column, const std::string& text) {
    if (TWinControl* f = field(column)) {
        if (auto* combo = dynamic_cast<TComboBox*>(f)) {
            // A combo box selects the matching entry if it has one, so its item index agrees with
            // the text; other values are set as plain text.
            int index = combo->Items().IndexOf(text);
            if (index >= 0) {
                combo->SetItemIndex(index);
                return;
            }
        }
        f->SetText(text);
    }
}

bool RequiredFieldsFilled() {
    for (size_t c = 0; c < editor.Fields.size(); c++) {
        TWinControl* f = editor.Fields[c];
        // A tag of 0 marks a field as required; any other tag lets it stay empty.
        if (f && f->Tag() == 0 && f->Text().empty()) return false;
    }
    return true;
}

std::string MissingFieldsMessage() {
    std::vector<std::string> titles;
    for (size_t c = 0; c < editor.Fields.size(); c++) {
        TWinControl* f = editor.Fields[c];
        if (!f || f->Tag() != 0 || !f->Text().empty()) continue;
        // With exactly one fixed row its cell is taken as the column's title; otherwise the
        // control's own name has to identify the field.
        bool titled = editor.Grid && editor.Grid->FixedRows() == 1;
        titles.push_back(titled ? editor.Grid->Cells(int(c), 0) : f->Name());
    }
    std::string text;
    for (size_t i = 0; i < titles.size(); i++)
        text += (i ? ", " : "") + titles[i];
    // One missing field gives "URL is a required field ...", two give "Name, URL are required
    // fields ...".
    return text + (titles.size() == 1 ? " is a required field and must be filled in."
                                      : " are required fields and must be filled in.");
}

// Carries out whatever the sender stands for, then sets the buttons and the focus for the next
// step. Returns false only without a bound grid or when a required field is empty; a cancelled
// browse or a move at the edge still returns true. A null sender changes no data and only
// refreshes the controls.
bool PerformGridEditorAction(TObject* sender) {
    TStringGrid* grid = editor.Grid;
    if (!grid) return false;
    bool result = true;
    int row = selectedRow();
    if (sender == grid) {
        // A click on the grid copies the selected record into the fields, where it can be changed
        // and written back with the modify button.
        for (int c = 0; c < grid->ColCount(); c++)
            SetFieldText(c, grid->Cells(c, row));
    } else if (sender && (sender == editor.AddButton || sender == editor.ModifyButton)) {
        if (!RequiredFieldsFilled()) {
            MessageDlg(MissingFieldsMessage(), TMsgDlgType::mtWarning, mbOK);
            result = false;
        } else if (sender == editor.AddButton) {
            // The first record goes into the blank row of an empty grid; later ones get a new row
            // at the end. With two rows and a filled row 1, the count becomes 3 and the record
            // goes to row 2.
            if (!GridIsEmpty(grid)) grid->SetRowCount(grid->RowCount() + 1);
            rowFromFields(grid->RowCount() - 1);
        } else {
            rowFromFields(row);
        }
    } else if (sender && sender == editor.DeleteButton) {
        // Moves the later rows up by one and then drops the last. Deleting row 2 of 4 copies row 3
        // into row 2 and leaves 3 rows. The only data row is blanked instead, so the grid keeps
        // its two rows.
        for (int r = row; r + 1 < grid->RowCount(); r++)
            for (int c = 0; c < grid->ColCount(); c++)
                grid->SetCells(c, r, grid->Cells(c, r + 1));
        if (grid->RowCount() <= 2) {
            ClearGrid(grid);
        } else {
            grid->SetRowCount(grid->RowCount() - 1);
        }
        clearFields();
    } else if (sender && sender == editor.MoveUpButton) {
        if (row > 1) {
            swapRows(row, row - 1);
            // The selection moves along with the record, so pressing the button again carries the
            // same record further.
            grid->Select(grid->Col(), row - 1);
        }
    } else if (sender && sender == editor.MoveDownButton) {
        if (row + 1 < grid->RowCount()) {
            swapRows(row, row + 1);
            grid->Select(grid->Col(), row + 1);
        }
    } else if (sender && sender == editor.BrowseButton) {
        TOpenDialog dialog(nullptr);
        dialog.SetFilter(editor.FileFilter);
        // The dialog runs even if no file field is bound; its result is then dropped.
        if (dialog.Execute() && editor.FileField) {
            std::string name = dialog.FileName(), folder = ProgramFolder();
            // Only a path that begins with the program folder is made relative to it.
            if (name.rfind(folder, 0) == 0) name = name.substr(folder.size());
            editor.FileField->SetText(name);
        }
    }
    // Modify and delete are enabled after a click on the grid or a browse; any other action
    // disables them until a record is picked again.
    bool fromGridOrBrowse = sender == grid || (sender && sender == editor.BrowseButton);
    if (editor.ModifyButton) editor.ModifyButton->SetEnabled(fromGridOrBrowse);
    if (editor.DeleteButton) editor.DeleteButton->SetEnabled(fromGridOrBrowse);
    // Read again because deleting and moving can change the selected row; the first data row
    // cannot go up and the last cannot go down.
    int now = selectedRow();
    if (editor.MoveUpButton) editor.MoveUpButton->SetEnabled(now != 1);
    if (editor.MoveDownButton) editor.MoveDownButton->SetEnabled(now != grid->RowCount() - 1);
    // Puts the cursor into the first field that accepts it and stops there.
    for (TWinControl* f : editor.Fields)
        if (f && f->CanFocus()) {
            f->SetFocus();
            break;
        }
    return result;
}

// ---- Strings ----

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    // Searching for an empty separator would succeed at the same place for ever, so the text is
    // returned as a single part.
    if (separator.empty()) return {Trim(text)};
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(Trim(text.substr(start, at - start)));
        start = at + separator.size();
    }
    // The rest after the last separator is always added, so empty parts are kept: "a; b;" split at
    // ";" gives "a", "b" and "". Empty text gives one empty part.
    parts.push_back(Trim(text.substr(start)));
    return parts;
}

// The search goes on behind each match in the original text and never looks at inserted text, so
// replacing "a" by "aa" comes to an end.
std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement) {
    if (searched.empty()) return text;
    std::string result;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(searched, start);
        if (at == std::string::npos) break;
        result += text.substr(start, at - start) + replacement;
        start = at + searched.size();
    }
    return result + text.substr(start);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The suffix itself must end the text: a first occurrence elsewhere
    // does not count against a real one at the end.
    return !text.empty() && text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StripSuffix(const std::string& text, const std::string& suffix) {
    return EndsWith(text, suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

// Swaps a trailing "*" for the given mark, which may be empty: "Plant*" with "*" stays "Plant*"
// and does not gain a second one.
std::string MarkName(const std::string& text, const std::string& mark) {
    return StripSuffix(text, "*") + mark;
}

// Positions count from 1 and 0 means not found: "-" in "a-b-c" gives 4. Only the first character
// of the searched string is used.
int LastPosOf(const std::string& character, const std::string& text) {
    if (character.empty()) return 0;
    size_t at = text.rfind(character[0]);
    return at == std::string::npos ? 0 : int(at) + 1;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    // Text made up of blanks alone ends here; the substring below needs a valid start.
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SameText(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

// ---- Controls, trees and lists ----

namespace {

void collectNames(TWinControl* panel, std::vector<std::string>& names) {
    for (int i = 0; i < panel->ControlCount(); i++) {
        TControl* c = panel->Controls(i);
        // Unnamed controls are left out, but the search still goes into them, so named controls
        // inside an unnamed panel are found.
        if (!c->Name().empty()) names.push_back(c->Name());
        if (auto* inner = dynamic_cast<TWinControl*>(c)) collectNames(inner, names);
    }
}

// Lists a node before its children, depth first. FindTreeNodeIndex and GetChildNodes both build on
// this order.
void collectNodes(TTreeNode* node, std::vector<TTreeNode*>& nodes) {
    nodes.push_back(node);
    for (int i = 0; i < node->Count(); i++)
        collectNodes(node->Item(i), nodes);
}

} // namespace

// Goes by name: the names found in the panel are sorted and looked up in the main form. A control
// the main form does not know by name is left out, and without a main form the result is empty.
std::vector<TControl*> GetChildControls(TWinControl* panel) {
    std::vector<std::string> names;
    collectNames(panel, names);
    std::sort(names.begin(), names.end());
    std::vector<TControl*> controls;
    TComponent* form = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
    for (const std::string& name : names)
        if (auto* c = form ? dynamic_cast<TControl*>(form->FindComponent(name)) : nullptr)
            controls.push_back(c);
    return controls;
}

// Unlike GetChildControls this stays at the first level and keeps unnamed controls as empty
// strings.
std::vector<std::string> SortedChildNames(TWinControl* control) {
    std::vector<std::string> names;
    for (int i = 0; i < control->ControlCount(); i++)
        names.push_back(control->Controls(i)->Name());
    std::sort(names.begin(), names.end());
    return names;
}

// All four edges belong to the rectangle, including the right and bottom ones.
bool PointInRect(TPoint point, TRect rect) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

bool IsTopMenuItem(TMenu* menu, TMenuItem* item) {
    for (int i = 0; i < menu->Items()->Count(); i++)
        if (menu->Items()->Items(i) == item) return true;
    return false;
}

std::vector<TTreeNode*> AllTreeNodes(TTreeView* tree) {
    std::vector<TTreeNode*> nodes;
    for (int i = 0; i < tree->TopCount(); i++)
        collectNodes(tree->TopItem(i), nodes);
    return nodes;
}

// Ignores case and a trailing "*" on both sides, so "plant" finds "Plant*". Level 0 means any
// level, not just the root. The result is an index into the AllTreeNodes list and holds only until
// the tree changes.
int FindTreeNodeIndex(TTreeView* tree, const std::string& text, int level) {
    std::string wanted = lower(StripSuffix(text, "*"));
    std::vector<TTreeNode*> nodes = AllTreeNodes(tree);
    for (size_t i = 0; i < nodes.size(); i++) {
        if (level != 0 && nodes[i]->Level() != level) continue;
        if (lower(StripSuffix(nodes[i]->Text(), "*")) == wanted) return int(i);
    }
    return -1;
}

// Compares the exact text, so case and a mark count here.
TTreeNode* FindTreeNode(TTreeView* tree, const std::string& text) {
    for (TTreeNode* node : AllTreeNodes(tree))
        if (node->Text() == text) return node;
    return nullptr;
}

std::vector<TTreeNode*> GetChildNodes(TTreeNode* node) {
    std::vector<TTreeNode*> children;
    std::vector<TTreeNode*> nodes = AllTreeNodes(node->TreeView());
    auto at = std::find(nodes.begin(), nodes.end(), node);
    if (at == nodes.end()) return children;
    // In depth-first order the descendants follow their node directly, up to the first node that
    // is not deeper. With levels 0, 1, 2, 2, 1 the second node gets the third and fourth.
    // Grandchildren are included.
    for (auto i = at + 1; i != nodes.end() && (*i)->Level() > node->Level(); ++i)
        children.push_back(*i);
    return children;
}

void MoveSelectedItems(TListBox* source, TListBox* target) {
    int index = source->ItemIndex();
    if (index < 0) return;
    // Copied before the deletion, since afterwards the index would refer to another item.
    target->Items().Add(source->Items()[index]);
    source->Items().Delete(index);
}

int FirstSelectedIndex(TListBox* list) {
    return list->ItemIndex();
}

void MoveListItem(TListBox* list, int from, int to) {
    if (list->ItemIndex() < 0) return;
    int count = list->Items().Count();
    // Both positions must lie within the list; otherwise neither the order nor the selection
    // changes.
    if (from < 0 || from >= count || to < 0 || to >= count) return;
    list->Items().Move(from, to);
    list->SetItemIndex(to);
}

// ---- Files ----

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern, bool namesOnly) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list and no exception.
    // Subfolders are listed as well, and a leading dot needs no special pattern because fnmatch
    // gets no flags.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified, so sorting gives callers a stable result.
    std::sort(names.begin(), names.end());
    if (!namesOnly) {
        std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        for (std::string& name : names)
            name = dir + name;
    }
    return names;
}

void CopyTextFile(const std::string& source, const std::string& target) {
    std::ifstream in(source);
    std::ofstream out(target);
    std::string line;
    while (std::getline(in, line))
        out << line << '\n';
}

void DeleteFolderFiles(const std::string& folder) {
    std::error_code error;
    // The list is complete before the first removal, so the folder is not changed while it is
    // being read. An entry that cannot be removed, such as a subfolder with contents, is passed
    // over.
    for (const std::string& path : ListFiles(folder, "*", false))
        fs::remove(path, error);
}

// True only for a regular file, also when reached through a symbolic link; a folder or an empty
// path gives false.
bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- Run control from other units ----

void RegisterSimControlHooks(const TSimControlHooks& hooks) {
    simControlHooks = hooks;
}

namespace {

// Lets the functions below be called before run control has registered, or when it left a hook
// empty; nothing happens then.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

void CallStartSim() {
    call(simControlHooks.StartSim);
}
void CallContinueSim() {
    call(simControlHooks.ContinueSim);
}
void CallStopSim() {
    call(simControlHooks.StopSim);
}
void CallReplaySim() {
    call(simControlHooks.ReplaySim);
}
void CallStopReplay() {
    call(simControlHooks.StopReplay);
}
void CallUpdateSimControls() {
    call(simControlHooks.UpdateSimControls);
}

void DebugLog(const std::string&) {}
