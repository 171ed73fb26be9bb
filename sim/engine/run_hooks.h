// The per-block work of a run's start, continuation and end. A run's start
// and end go through the hooks each kind's file registers (block_kinds.h). The run loop applies them over its
// lists: initNodeForSim at a fresh start (and over the display list at every start), resetNodeForContinue for
// a further Auto Restart run that retains states, startNodeRun for a Continue from the stop time, endNodeRun
// at the end of a run and between the runs of an Auto Restart sequence.
#pragma once

struct Node;

void initNodeForSim(Node* node);
// The generic start of a block: outputs (shared-value slots but matrices)
// and derivative to zero, a matrix output sized to its input, the working
// parameters reloaded. Run-start hooks call it where their kind wants it.
void resetBlockForRun(Node* node);
void resetNodeForContinue(Node* node);
void startNodeRun(Node* node);
void endNodeRun(Node* node);
