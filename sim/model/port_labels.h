// The short texts shown beside a block's connectors: a user-function
// block's library names them, a compound shows its connectors' names, and
// the vector, scalar and case blocks number their ports.
#pragma once

struct Node;

// The label of input (isInput) or output `port` (from 1), or null for none.
// A number is returned in a buffer that the next call overwrites.
const char* getPortLabel(Node* node, int port, bool isInput);
