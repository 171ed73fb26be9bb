// The dialogs of blocks and of the diagram that the dispatcher opens.
#pragma once

struct Node;

int changeNodeParams(Node* node, int mode); // nonzero when confirmed
void simSetupCommand();                     // Simulation Setup
void diagramInfoCommand();                  // dialog "DIAGRAMINFO"
void findBlockByIdCommand();
// Marks every variable block whose name equals the text.
void markVariableBlocks(const char* name);
