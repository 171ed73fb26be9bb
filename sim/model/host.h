// What the block model needs from the program that shows it: the windows of
// blocks and connectors and the wires between them, the status bar and its
// progress, the control panel and the wait cursor while a box is up, the
// windows that own boxes and prompts, and the Edit menu, undo state and frame
// title that follow the diagram. The program fills the table in at start-up
// (setModelHost); an entry it leaves null keeps the headless default here,
// which keeps the records right and shows nothing. Where the connectors
// sit on their blocks is the model's own (wart_geometry.h).
#pragma once

#include "platform/types.h"

struct Node;
struct Wart;

struct ModelHost {
    // Block windows.
    void (*createNodeWindow)(Node* node);  // window by kind and its connector windows
    void (*layoutNode)(Node* node);        // size and connector places; then repaint
    void (*destroyNodeWindow)(Node* node); // its window and the connector windows; win becomes null
    void (*showNode)(Node* node);
    void (*invalidateWindow)(HWND win);
    void (*freezeNodeWindows)(); // block windows stop redrawing
    void (*eraseNodeLabel)(Node* node, int flag);
    int (*screenDpiX)(); // dots per inch, for line-draw blocks
    int (*screenDpiY)();
    void (*postCanvasCommand)(int commandId); // a menu command for the diagram canvas
    void (*displayMetricsChanged)();          // the diagram font's metrics changed: pens, connector shapes

    // Connector windows and wires.
    HWND (*createWartWindow)(Wart* wart, HWND blockWindow);
    void (*destroyWartWindow)(Wart* wart); // before the connector is freed
    void (*beginWireDrag)(Wart* from, POINT start, POINT pointer);
    void (*drawWartWires)(Wart* wart, void* unused, int erase);
    void (*repaintWart)(Wart* wart);
    bool (*connectorLabelsShown)();
    void (*drawWartLabel)(Wart* wart, int highlighted);
    void (*eraseWartLabel)(Wart* wart);
    HWND (*wireCanvas)(); // the window wires are drawn on, or null

    // Status bar, control panel and cursor.
    void (*showStatusMessage)(const char* text, bool longDisplay);
    void (*beginStatusProgress)(int total, const char* text);
    void (*stepStatusProgress)(int done);
    void (*enableControlPanel)(bool enable);
    void (*setHourglass)(bool on);

    // Owners of boxes and prompts, and what follows the diagram.
    HWND (*boxOwner)();    // the diagram window, owner of message boxes
    HWND (*promptOwner)(); // the frame window, owner of prompts
    void (*showFrameTitle)(const char* text);
    void (*updateEditMenu)();
    void (*discardUndoState)();
};

// Entries left null keep their headless defaults.
void setModelHost(const ModelHost& host);
const ModelHost& modelHost();
