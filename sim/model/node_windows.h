// A block's window, its layout and its repaint as the model asks for them
// (the host draws them, see host.h), the diagram-changed flag, the
// preferences the block model reads, the block-id counter and the DDE block
// list. Without a host no block window exists, so these keep what the model
// can see (sizes, lists, flags) and paint nothing.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"
#include "sim/model/lists.h"

struct Node;

extern bool diagramChanged; // the diagram differs from its file

// Preferences read when blocks are made.
extern bool soundOption; // beep on every refusal, not only when asked

// Block windows.
void layoutNode(Node* node);        // size and connector places; then repaint
void createNodeWindow(Node* node);  // window by kind and its connector windows
void destroyNodeWindow(Node* node); // its window and the connector windows
void releaseNodeWindow(Node* node); // destroys the window when there is one
void repaintNode(Node* node);       // invalidates and updates the window when there is one

// Screen resolution in dots per inch, for line-draw blocks.
int screenDpiX();
int screenDpiY();

// Ids of blocks made in detached mode 2 (clipboard copies).
int nextNodeId();
void resetNodeIdCounter();

// Posts a menu command to the diagram canvas.
void postCanvasCommand(int commandId);
