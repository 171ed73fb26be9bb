// The per-block work of a run's start, continuation and end, each hook a
// switch on the block's kind. The run loop applies them over its lists:
// initNodeForSim at a fresh start (and over the display list at every
// start), resetNodeForContinue for a further Auto Restart run that retains
// states, startNodeRun for a Continue from the stop time, endNodeRun at the
// end of a run and between the runs of an Auto Restart sequence.
#pragma once

struct Node;

void initNodeForSim(Node* node);
void resetNodeForContinue(Node* node);
void startNodeRun(Node* node);
void endNodeRun(Node* node);
