// What the data-block files share beside their public interface: a scope
// that lends them a fresh current stream, so that a data file read or
// written while another text is open (a diagram being read, say) leaves that
// text's stream untouched, the extension that picks a file's reader or
// writer, and the one interval search behind every table look-up.
#pragma once

#include "sim/model/streams.h"

class FreshCurrentStream {
public:
    FreshCurrentStream();
    ~FreshCurrentStream(); // closes the borrowed stream and gives the caller's back
    FreshCurrentStream(const FreshCurrentStream&) = delete;
    FreshCurrentStream& operator=(const FreshCurrentStream&) = delete;

private:
    diagramStream saved;
};

// The file name's extension without its '.', "" when it has none.
const char* dataFileExtension(const char* name);

// Interval [k, k + 1] of count values values[0], values[stride], ... that
// holds x, searched from the hint (limited to the intervals); *frac its
// position. Fewer than two values give interval 0 and fraction 0.
int searchInterval(const double* values, long stride, int count, int hint, double x, double* frac);
