// Routing blocks (merge, case, index, the vector/scalar converters,
// variable), the run-control blocks (stop, error), the real-time I/O blocks
// and the unknowns of the implicit solver and the optimizer. Routing faults
// go through setNodeErrMsg: the block is marked and the message shown once,
// and the run goes on.
#pragma once

struct Node;

int mergeBlockFunc(Node* node); // input 2 when input 1 is nonzero, else input 3
int caseBlockFunc(Node* node);  // input k + 2 for selector k
// Element of the matrix on the last input, counted from 1 in column order;
// an index outside the matrix is reported and never read.
int indexBlockFunc(Node* node);
int scalarToVecBlockFunc(Node* node); // inputs into the output matrix in row order
int vecToScalarBlockFunc(Node* node); // matrix elements onto the outputs
int variableBlockFunc(Node* node);    // input 1 into the shared value

int stopBlockFunc(Node* node);  // a positive input requests that stop code
int errorBlockFunc(Node* node); // a nonzero input marks the block and stops with code 2

int rtDataInBlockFunc(Node* node);
int rtDataOutBlockFunc(Node* node);

int unknownBlockFunc(Node* node);
int parameterUnknownBlockFunc(Node* node);
