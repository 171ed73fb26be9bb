// The variable name index: the diagram's named variable blocks (kinds 71
// and 60) by name, so that a file's variables find their partners and a
// new name is tested for use in constant time. It is built for one read,
// merge or paste and cleared at its end: blocks deleted while it is built
// must not be looked up.
#pragma once

struct Node;

// Indexes the named variable blocks among the first `count` blocks of the
// table (all of them for 0 or less), in table order; drops the old index.
void buildVariableIndex(int count);
bool isVariableIndexBuilt();
// The first indexed variable holding the name, or null.
Node* findIndexedVariable(const char* name);
// Calls fn for each indexed variable holding the name, in the order indexed,
// until fn returns true; returns whether one did.
bool forEachIndexedVariable(const char* name, bool (*fn)(Node*, void*), void* data);
// After `node` got its present name: the index finds it under that name.
void reindexVariable(Node* node);
void clearVariableIndex();
