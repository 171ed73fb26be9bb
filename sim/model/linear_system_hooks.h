// What the model asks of the transfer-function and state-space blocks,
// whose code lives in the engine: the diagram reader sets a block up from
// its "Xd" and "Xm" lines, and the block-type rows of both kinds evaluate
// through the table. The engine fills it in when it is linked; until then
// the entries are null and do nothing.
#pragma once

struct Node;

struct LinearSystemHooks {
    void (*setupTransferFunction)(Node* node) = nullptr; // the state form from gain and polynomials
    void (*loadStateSpaceMat)(Node* node) = nullptr;     // A, B, C, D from the block's file
    int (*evaluate)(Node* node) = nullptr;               // the evaluation of both kinds
};

void setLinearSystemHooks(const LinearSystemHooks& hooks);
const LinearSystemHooks& linearSystemHooks();

// The evaluation function of the two rows: the engine's through the table.
int linearSystemRowFunc(Node* node);
