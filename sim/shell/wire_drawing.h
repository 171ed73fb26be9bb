// Connector placement and wires on the diagram canvas. Connectors are small
// child windows along the sides of their block's window; wires have no
// record of their own: they are orthogonal polylines drawn from the
// connectors' links whenever the canvas is painted, erased with the
// background pen and rubber-banded with the XOR raster operation.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"
#include "sim/model/wart_geometry.h" // connector metrics and placement

struct Node;
struct Wart;

// Wire drawing modes (bits).
constexpr int WIRE_XOR = 1; // rubber band of a block being dragged
constexpr int WIRE_NORMAL = 2;
constexpr int WIRE_CONTROL = 4; // the control-flow pen
constexpr int WIRE_ERASE = 8;   // the background pen, or the paper repainted under it

// Route flags of wireRoute and drawWirePath (bits).
constexpr int ROUTE_SWAP = 0x01; // draw from the end to the start
constexpr int ROUTE_START_FLIPPED = 0x02;
constexpr int ROUTE_END_FLIPPED = 0x04;
constexpr int ROUTE_START_VERTICAL = 0x08; // the start is on the top or bottom
constexpr int ROUTE_END_VERTICAL = 0x10;
constexpr int ROUTE_STRAIGHT = 0x20;

constexpr int WIRE_ROUTE_MAX_POINTS = 8;

// A connector turned to the other side when its block is flipped.
void flipWart(Wart* wart, void* unused, int horizontal);

// Wires.
// The points of a wire from start to end by the routing rules; returns how many.
int wireRoute(POINT start, POINT end, int flags, int flippedEnds, int offset,
              POINT points[WIRE_ROUTE_MAX_POINTS]);
void drawWire(Wart* a, Wart* b, int mode);
void drawWirePath(POINT start, POINT end, int mode, int flags, int flippedEnds, int startSide, int endSide,
                  int offset);
void drawWartWires(Wart* wart, void* unused, int erase);
void redrawNodeWires(Wart* wart); // erases every wire of the connector
void drawNodeWarts(Node* node);
void drawDragWire();
void repaintWart(Wart* wart); // its window, with its block noted as being repainted

// The wire being dragged out of a connector.
void beginWireDrag(Wart* from, POINT start, POINT pointer);
void moveWireDrag(POINT pointer); // the rubber wire follows the pointer
void endWireDrag();
Wart* getDragWart(); // null while no wire is dragged

// The block being moved or repainted: its own wires are skipped meanwhile.
void setMovingNode(Node* node);
Node* getMovingNode();

// The canvas the wires are drawn on, its device context and its paper.
void setWireCanvas(HWND canvas, HDC dc);
HWND getWireCanvas();
void setPaperBitmap(bool loaded); // erased wires are then invalidated instead of over-drawn

// Pens: a thin set for scalar wires and a thick one for vector wires, each
// with a drawing, an erase (background) and an XOR pen, and the control-flow pen.
void createWirePens(COLORREF wire, COLORREF background, COLORREF control, int vectorWidth);
void selectWirePens(bool vector);
void selectConnectionPens(Wart* a, Wart* b); // thick when either end carries a vector
void setWireEraseFlag(bool on);

// The connector of a window of class "SimWart", else null.
Wart* wartFromWindow(HWND window);
