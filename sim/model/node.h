// The block record. Every block of a diagram (built-in, user-library,
// compound, plot or display block) is one Node made by makeNode from a row of
// the block-type table and released by freeNode with everything it owns: its
// connectors, parameter banks, per-kind record, bitmap slots and shared value.
// The three flag bytes are read both as whole bytes (files, copies) and by
// their named bits, bit 0 first. The record, its signals and the kind codes
// are in sim/dravel.h, as the libraries read them.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"
#include "sim/model/lists.h"

#include <cstdint>

struct NodeGenInfo;

// Bitmap slots. With a block: re-defaults slots that hold no bitmap, or
// attaches a fresh array; with null: a fresh array for the kind.
StateBitmap* allocNodeBitmaps(Node* node, int kind);
bool hasBitmapSlots(int kind); // the kinds whose pictures the file's bitmap lines name
int nodeBitmapCount(int kind); // 3 light, 16 animate and button, else 1
bool hasStateBitmap(const Node* node);
void freeNodeBitmaps(Node* node); // the slots and the pictures the block owns

int getNodeParamCount(const Node* node);
int countLeftWarts(const Node* node); // inputs, or outputs when flipped
int countRightWarts(const Node* node);
bool isGroupMember(const Node* node);
void setGroupMember(Node* node);
int getParentNodeID(const Node* node);            // 0 without a parent
const char* getNodeTypeNameStr(const Node* node); // shared buffer, overwritten by the next call
void deleteGdiObject(void* handle);               // null allowed
void offsetNode(Node* node, int dx, int dy);
void moveNode(Node* node, int x, int y); // snaps to the grid when snapping is on
