// The Edit menu's commands and the clipboard as the dispatcher reaches them.
#pragma once

#include "platform/rect.h"

struct Node;

// Selection, undo and the menu states.
void refreshCommandStates(int popup); // 0: every command; else the popup at that position + 1
bool hasSelection();
void undoLastEdit();
void rotateSelection();
void flipSelectionVertical();
void clearErrorMarks();

// Clipboard.
void registerDiagramClipboardFormat(); // "Dravel"
void removeSelection(int commandId);   // Cut (201) or Clear (204)
void copySelection();
bool pasteFromClipboard(); // false when nothing could be read
bool diagramFormatOnClipboard();
RECT clipboardBounds();            // the clipboard group's bounding rectangle
void copyPictureCommand();         // the diagram as a metafile picture
void forgetClipboardPicture();     // WM_DESTROYCLIPBOARD
bool pasteDdeLink(Node* receiver); // a Link record into a DDEreceive block
