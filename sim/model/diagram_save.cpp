// Saving a diagram to disk without ever losing the previous good file: the
// text goes to a temporary file beside the target (see FileReplacement);
// the bytes that reached the disk are counted against the bytes written,
// the file is synced, and only then renamed over the target. Any shortfall leaves the
// target as it was, removes the temporary file and keeps the diagram marked
// as changed. A write error the user answers with Abort abandons the save
// the same way: the stream is closed without another flush, so the error
// is not raised a second time, and the save reports its failure.
#include "sim/model/diagram_file.h"

#include "platform/file_replace.h"
#include "platform/paths.h"

#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node_windows.h"
#include "sim/model/streams.h"

#include <sys/stat.h>

// Bytes the current stream has taken so far: every flush writes one full
// buffer (the count starts at -1), and the rest is still buffered.
static long long streamBytes() {
    long long blocks = currentStream.blockCount + 1LL;
    return blocks * STREAM_BUFFER_SIZE + currentStream.curPos;
}

// Writes the diagram on the open temporary file and closes the stream; true
// when every byte reached the file.
static bool writeTemporary(const char* name, int handle) {
    long long expected = 0;
    int written = 0;
    if (!fileCreateOn(handle)) return false;
    try {
        written = writeDiagramFile(name);
        expected = streamBytes();
    } catch (const PanicError&) {
        currentStream.dirty = 0;
        fileClose();
        setHourglass(false);
        return false;
    }
    int closed = fileClose();
    struct stat st {};
    return written && closed == 0 && fstat(handle, &st) == 0 && st.st_size == expected;
}

int saveDiagramFile(const char* name) {
    // The file the name opens (any case, either separator; through a link,
    // the file it names) is the one replaced, keeping its mode.
    FileReplacement replacement;
    bool ok = replacement.begin(resolvePath(name)) && writeTemporary(name, replacement.descriptor()) &&
              replacement.commit();
    if (!ok) {
        replacement.abandon();
        winMsg("Error writing file %s", name);
        return 0;
    }
    setDiagramName(name);
    diagramChanged = false;
    return 1;
}
