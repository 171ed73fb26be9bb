// Saving a diagram to disk without ever losing the previous good file: the
// text goes to a temporary file beside the target; the bytes that reached
// the disk are counted against the bytes written, the file is synced and
// closed, and only then renamed over the target. Any shortfall leaves the
// target as it was, removes the temporary file and keeps the diagram marked
// as changed.
#include "sim/model/diagram_file.h"

#include "sim/model/messages.h"
#include "sim/model/streams.h"
#include "sim/shell/diagram_state.h"
#include "sim/shell/node_windows.h"

#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Bytes the current stream has taken so far: every flush writes one full
// buffer (the count starts at -1), and the rest is still buffered.
static long long streamBytes() {
    long long blocks = currentStream.blockCount + 1LL;
    return blocks * STREAM_BUFFER_SIZE + currentStream.curPos;
}

int saveDiagramFile(const char* name) {
    std::string temporary = std::string(name) + ".tmp~";
    if (!fileCreate(temporary.c_str())) return 0;
    int written = writeDiagramFile(name);
    long long expected = streamBytes();
    bool ok = written;
    int closed = fileClose();
    struct stat st {};
    ok = ok && closed == 0 && stat(temporary.c_str(), &st) == 0 && st.st_size == expected;
    if (ok) {
        int sync = ::open(temporary.c_str(), O_RDONLY);
        ok = sync >= 0 && fsync(sync) == 0;
        if (sync >= 0) ::close(sync);
    }
    if (!ok || std::rename(temporary.c_str(), name) != 0) {
        unlink(temporary.c_str());
        winMsg("Error writing file %s", name);
        return 0;
    }
    setDiagramName(name);
    diagramChanged = false;
    return 1;
}
