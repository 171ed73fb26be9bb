// A block's face as its kind draws it. The canvas prepares the device
// context (the face's top-left is the origin, the fill brush and the black
// pen are selected, the text colour is set and the background transparent)
// and hands each kind's paint hook this record; the helpers below draw the
// parts most faces share. Every length is in pixels of the face.
#pragma once

#include "platform/gdi.h"

struct Node;

struct BlockFace {
    HDC dc;
    int width, height;     // W and H of the face
    int inset;             // i: a fifth of the line height
    int charWidth;         // the diagram font's average character width
    int lineHeight;        // and its line height
    bool topConnectors;    // the rectangle starts a line lower
    bool bottomConnectors; // and ends a line higher
    HPEN glyphPen;         // the lines of picture faces (black, or the wire pen with colour display)
    HPEN wirePen;          // a wire's pen, and the vector wire's
    HPEN vectorWirePen;
    COLORREF background; // the window background colour
    bool printing;       // a printer or metafile DC: no screen-only parts
    bool displayMode;    // no connectors are shown
};

int faceBottom(const BlockFace& face); // b = H - i - 1
int faceRight(const BlockFace& face);  // r = W - i
// The face rectangle filled with the selected brush and outlined in the
// selected pen, shortened by a line at a side that carries connectors.
void drawFaceRectangle(const BlockFace& face);
void fillFaceBackground(const BlockFace& face);
// A polyline in the glyph pen.
void drawGlyph(const BlockFace& face, const POINT* points, int count);
// The block's face text: several lines start a character width from the
// left, one line is centred (or right-aligned a character width from the
// right edge), and the text is centred vertically.
void drawFaceText(const BlockFace& face, const char* text, bool rightAligned = false);
// The rectangle and the block's own face text: what a kind without a face
// of its own shows.
void drawPlainFace(Node* node, const BlockFace& face);
