// Block kinds whose run-time behaviour is not built yet. Their blocks are
// read, saved, drawn and wired as any other, but a run cannot give them
// their values: rather than run silently as zeros, each such block is marked
// at the start of every run, and the run says once for each kind it meets
// that the kind is not available here. A kind leaves the table in
// unbuilt_kinds.cpp when its evaluation is built.
#pragma once

bool isKindUnavailable(int nodeType);
// Run start: marks every block of an unavailable kind and shows one box per
// kind present; the number of blocks marked.
int reportUnavailableBlocks();
