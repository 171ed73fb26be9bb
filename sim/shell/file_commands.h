// The File commands as the dispatcher and the command line reach them: New,
// Open, Add, Save, Save As and the save-changes question. Opening a diagram
// by path and the question are complete; the file dialogs are not built yet.
#pragma once

int newDiagram();                                   // 1 done, 2 cancelled
bool openDiagramFile(const char* path);             // "Can't open %s" on failure
void openFileCommand(int addFile);                  // the Open (0) or Add File (1) dialog
bool loadDiagramFile(const char* path, bool merge); // Add: read into the shown level
int saveDiagram();                                  // 1 saved, 2 failed or cancelled
int saveAsDiagram();
int saveIfChanged(); // 7 nothing to save or No, 2 Cancel, else the save's result
