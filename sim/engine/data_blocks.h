// The data-file blocks: import (kind 7) plays the columns of a file back as
// signals over time, export (8) records its inputs and writes them to a file,
// map (56) looks its inputs up in a 1-D, 2-D or 3-D table. All three keep a
// DataFileRecord (aux_records.h) and their file name in the block's 64-byte
// name buffer. Data is held either in column lists (list storage) or in the
// record's one data MATRIX (matrix storage); a block is in matrix storage
// exactly when its data matrix exists. Every count the evaluation uses is
// bounded by the values actually stored, so a short or malformed file can
// give fewer points but never a read outside them.
#pragma once

#include "sim/model/aux_records.h"

struct DataFileRecord;
struct DList;
struct MATRIX;
struct Node;

// The record's flags, options and output modes and dataFileRecord are the
// model's (aux_records.h).

// ---- Loading (import and map) ----
// Loads the block's file by its extension: ".wav", ".mat", ".m", else ASCII
// columns; then types the outputs by the output mode. An ASCII file that
// cannot be opened gives false when not interactive; otherwise the retry
// box asks: Cancel panics (4), Yes opens the parameter dialog and tries
// again, No leaves the block with no data points.
bool loadNodeDataFile(Node* node, bool interactive);
bool readAsciiDataFile(Node* node); // false when the file cannot be opened or read

// ---- Evaluation ----
int importBlockFunc(Node* node);
int exportBlockFunc(Node* node);
int mapBlockFunc(Node* node);

// ---- Export sampling and files ----
void setExportInterval(DataFileRecord* record); // at run start and from the export dialog
// Run start of an export block: counters cleared, next flush set, the sampling
// derived and the column lists reserved. The per-block start hook calls it.
void initExportRun(Node* node);
double exportSampleInterval(Node* node); // (decimation + 1) x display step, stored in the record
// The end-of-run hook and the periodic flush write the file: ".wav", ".m",
// ".mat", else an ASCII text file. False when the file could not be written
// (the user was told); each such failure is counted.
bool writeExportFile(Node* node);
int exportFailureCount(); // failed export writes since the program started
bool writeExportText(Node* node, bool isM);
// The export block's samples as one level-4 matrix (type 0, one column per
// input that holds samples) named after the file; appended to the file
// after the first write of a run. False when nothing could be written.
bool writeExportMatFile(Node* block);
// Matrices as level-4 doubles, each under its name, into a new file.
bool writeMatMatrices(const char* path, const char* const* names, MATRIX* const* matrices, int count);

// ---- Interval search and interpolation ----
// Index k of the interval [k, k + 1] holding x among the first last + 1
// values of a monotonic list, searched from the hint; *frac the position in
// it, outside 0..1 before the first and past the last point. A falling list
// is searched as its negation.
int findVectorInterval(const DList* list, int hint, int last, double x, double* frac);
int findBreakpointInterval(const DList* list, int hint, double x, double* frac);
// The 2-D table's breakpoints: which 0 the x breakpoints of row 0 (returns
// the column of the values, k + 1), 1 the y breakpoints of column 0 (returns
// the row of the values).
int findMatrixInterval(const MATRIX* table, int which, int hint, double x, double* frac);
// Plane k of a 3-D table of planeColumns columns per plane, interpolated with
// fx along its rows i, i + 1 and fy along its columns j, j + 1.
double interpBilinear(const MATRIX* table, int planeColumns, int i, int j, int k, double fx, double fy);

// ---- Editor services the data blocks ask for ----
// The block's parameter dialog (its kind's, openBlockDialog); nonzero when
// the user confirmed. A dialog set here answers for every kind instead.
using NodeParamDialog = int (*)(Node* node);
void setNodeParamDialog(NodeParamDialog dialog);
int openNodeParamDialog(Node* node);
// An import or map block starts its search from the first row and loads its
// file; an import block without a time base offers its dialog until it has
// one, and a declined dialog stops the run.
void startDataFileRun(Node* node);
// "Cannot %s `%s'. Try again?" with Yes, No and Cancel; returns the answer.
int retryOpenPrompt(const char* verb, const char* fileName);
