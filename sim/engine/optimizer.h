// The optimizer: Go with optimizing asked for, its setup dialog and its
// library. It is not built yet; until it is, Go with optimizing says that the
// optimizer is not available rather than pass a plain simulation off as an
// optimization, the dialog shows nothing and no library is loaded.
#pragma once

bool runOptimization(); // false, once said, when no optimization ran
void showOptimizeDialog();
void unloadOptimizerDll();
