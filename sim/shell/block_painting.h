// Block faces and the texts under blocks. paintNode prepares a block's
// window for its face (fill brush, pen, text colour, the face rectangle
// between the connector columns) and calls its kind's paint hook; the label,
// execution-order or id text under a block is drawn on the canvas.
#pragma once

#include "platform/gdi.h"

#include <string>

struct Node;

extern bool showBlockIds; // "ID=%d" under each block when the execution order is not shown

void paintNode(HDC dc, Node* node);
// The parameter summary under a block (or its type name with training
// labels); empty for kinds that show none.
std::string nodeLabelText(Node* node, bool erase, bool training);
// The text under the block on the canvas: the execution order, the id or
// the label; with erase, blanks in the background colour over it.
void drawNodeLabel(HDC dc, Node* node, bool erase);
void showNodeLabel(Node* node, HDC dc); // when labels are shown, not for the dragged block
void eraseBlockLabel(Node* node, int erase);
// A line-draw block's line on the canvas in NOT-XOR, so drawing it again erases it.
void drawLineDrawBlock(HDC dc, Node* node);
// The port labels beside the connectors and the label between them.
void drawPortLabels(HDC dc, Node* node, const RECT& face);
bool hasLabelledPorts(Node* node);
// A rectangle outline drawn as four lines (plot frames on paper).
void drawRectOutline(HDC dc, int left, int top, int right, int bottom);
void registerEditorFaces(); // the faces of the kinds the editor alone knows
