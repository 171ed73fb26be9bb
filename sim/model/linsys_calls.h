// The model's calls into the linear-analysis add-on linsys32, which the
// program loads for itself. When the add-on cannot be loaded the calls do
// what an add-on with no target and no conversion would: nothing.
#pragma once

struct MATRIX;

constexpr int EVT_ANALYZE_SELECT = 256; // the block becomes (null: stops being) the design target

int callAnalyzeEvent(int code, void* block, int argument);
// The add-on forgets its reference points (and takes their highlight off):
// the selection was cleared, or a reference point is being freed.
void callLinResetRefPoints();
// Numerator and denominator (n + 2 doubles each, ascending powers, the
// caller's) of a single-input single-output model; returns the numerator
// degree, or -1 when the add-on is absent.
int callStateToXferFunc(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator, double** denominator,
                        double* gain, int flag);
