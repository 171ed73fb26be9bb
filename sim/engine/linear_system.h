// Transfer-function (82) and state-space (83) blocks: linear time-invariant
// systems kept as A, B, C, D in the block's LinearSystemAux record, the
// analysis add-on's target block, and the block the add-on builds from its
// compensator design.
#pragma once

struct Node;

// The controllable canonical form of gain x numerator / denominator.
void setupTransferFunction(Node* node);
// A, B, C, D from the block's .mat or .m file, padded to consistent sizes;
// the connector counts follow D, and a single-input single-output model
// becomes a transfer function.
void loadStateSpaceMat(Node* node);
void reloadStateSpaceIfChanged(Node* node); // for a model from its file, when the file is newer

// Run start: the file read again when it changed, the model checked (a
// block whose model is unusable refuses the run), then initStateSpaceRun.
void startLinearSystemRun(Node* node);
void registerLinearSystemBlocks(); // their run start and faces
// Vectors, initial state, discretisation and first output; 0 when A, B, C
// or D is missing.
int initStateSpaceRun(Node* node);

int linearSystemBlockFunc(Node* node);      // the evaluation of both kinds
void finishLinearSystemStep(Node* node);    // after each time advance
void updateLinearSystemState(Node* node);   // one sample, or the derivative in analyze mode
void computeLinearSystemOutput(Node* node); // outputs from state and input

// The analysis target: the block (or none) that the add-on designs for.
void selectAnalyzeBlock(Node* node);
// The add-on's compensator {int zeroCount; Complex* zeros; int poleCount;
// Complex* poles; double gain}, roots one-based: a new transfer-function
// block to place, or null when the existing target was updated.
Node* makeTransferFunctionNode(void* compensator);
