// Engine and model operations the dispatcher starts whose own modules (the
// optimizer, code generation, the linear-system blocks, the real-time
// library, compound ports) are not built yet. Their stand-ins are weak
// symbols, so the owning module's definitions replace them when it links in.
#pragma once

struct Node;
struct Wart;

void runOptimization();
void showOptimizeDialog();
void unloadOptimizerDll();
void codeGenCommand();
void rtConfigDialog();
void pickAnalysisBlock(Node* node);
Node* makeTransferFunctionNode(void* compensator); // a new block to place, or null
void toggleCompoundControlPorts(Node* compound);
