// Engine and model operations the dispatcher starts whose own modules (the
// optimizer, code generation, the real-time library, compound ports) are
// not built yet. Their stand-ins are weak symbols, so the owning module's
// definitions replace them when it links in.
#pragma once

struct Node;
struct Wart;

void runOptimization();
void showOptimizeDialog();
void unloadOptimizerDll();
void codeGenCommand();
void rtConfigDialog();
void toggleCompoundControlPorts(Node* compound);
