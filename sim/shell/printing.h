// Printing and the page setup.
#pragma once

struct Node;

void printDiagram(Node* compound); // the shown compound, or a zoomed block
void pageSetupCommand();           // dialog "PAGESETUP"
