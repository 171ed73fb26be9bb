// Growable arrays: List holds pointers (the block table, member lists,
// connector lists, execution lists), DList holds doubles (plot traces, number
// lists, data-file columns). Both are plain headers embedded in their owner or
// allocated from the simulator heap; the add-ons see the same layout (in
// sim/dravel.h), so the three fields and their order are part of the interface.
#pragma once

#include "sim/dravel.h"

#include <cstddef>

struct Node;
struct Wart;
struct SampleDecimation;
struct PlotTrace;

// The global block table: every block of the diagram, its ID being its
// position plus 1.
extern List globalNodes;

// Pointer lists. Growth: 2, 4, ..., 1024, 2048, then +1024 each time.
void growList(List* list, size_t elemSize);             // room for one more
int removeListMember(List* list, void* elem);           // first occurrence; former index or -1
void removeListMemberAt(List* list, unsigned position); // 1-based
int findListMember(const List* list, const void* elem); // index or -1 (also for a null list)
void* getListMember(const List* list, unsigned index);  // bound-checked read; null outside
void reserveList(List* list, size_t elemSize, unsigned n);
void reserveGlobalNodes(unsigned n);
unsigned addListMemberAlloc(List** list, void* elem); // allocates the List when null
List* clearListAlloc(List** list);                    // empties it, or allocates an empty one
void copyList(List** target, const List* source);
void appendListMembers(List* target, const List* source);
int listsDiffer(const List* a, const List* b); // 0 only for equal contents in equal order
void freeListItems(List* list);                // frees the array, keeps both counts
void releaseList(List* list);                  // frees the array and zeroes the header
void bubbleSortPtrs(void** elems, unsigned count, int (*compare)(void*, void*)); // stable
unsigned reorderGlobalNodes(const List* order); // refills globalNodes from order, renumbering IDs

// Walks. The count is taken before the first call: elements appended by the
// callback are not visited.
unsigned iterateList(const List* list, void (*fn)(void*));
void iterateNodeRangeProgress(unsigned first, unsigned end, void (*fn)(Node*), const char* message);
void iterateNodeRange(unsigned first, unsigned end, void (*fn)(Node*));

// Double lists.
constexpr unsigned DLIST_POINT_LIMIT = 2000000; // largest trace a plot keeps
void reserveDList(DList* list, unsigned n);     // n of 0 reserves DLIST_POINT_LIMIT / 10
void copyDList(DList* target, const DList* source);
void addDListMember(DList* list, double value);         // grows by 128 when full
unsigned ringAddDListMember(DList* list, double value); // returns the next write position
// Reserves a plot trace for the samples its record keeps (maxPoints), so that
// sampling during a run never reallocates; the analysis add-on calls it
// before it fills traces.
void freeTraceSamples(PlotTrace* trace); // frees the samples and zeroes the trace's DList
