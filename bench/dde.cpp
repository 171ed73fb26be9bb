// DDE between two processes: this one as the client and a headless
// simulator (build/bin/dravel32 -i) as the server, on the real sockets in
// a socket directory of the benchmark's own. Measured: the round trip of a
// request for a block's three input values, and a poke of a 100 x 100
// matrix as text into a DDEreceive block's matrix output. The counter
// median_us is the median of the single transactions.
#include "platform/dde.h"
#include "platform/clipboard_formats.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Both benchmarks hand a transaction to one timing loop, which runs it over a conversation they
// share. The first use starts the simulator on a small diagram in a temporary directory and
// retries until it answers; the conversation then lasts until this process exits. Each pass is
// also timed by itself to give the median, and a failed connection or transaction ends the run
// with an error.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The cell ranges here are the item names the transactions ask for, so a range changed here must
// change in its benchmark too.
const char* const DIAGRAM =
    "PV=2.000\nPS=0\nPE=1\nPP=0.01\nPI=173\n"
    "N.1=\"DDEsend\"@100x40#3,0\nDDs=\"Dravel|bench\"\nDDd=\"R1C1:R1C3\"\n"
    "N.2=\"DDEreceive\"@100x120#0,1\nDDs=\"Dravel|bench\"\nDDe=\"R1C1:R100C100\"\nDDf=3\n";

// The simulator serving the topic "bench", and one conversation with it.
struct Server {
    fs::path dir;
    pid_t pid = -1;
    DWORD inst = 0;
    HCONV conv = nullptr;

    Server() {
        char name[] = "/tmp/dde-bench-XXXXXX";
        dir = mkdtemp(name);
        // Set before the spawn, because the child inherits this environment and both processes
        // must look in the same socket directory.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::ofstream(dir / "bench.dxm") << DIAGRAM;
        std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "../bin/dravel32").string();
        std::string diagram = (dir / "bench.dxm").string();
        char* argv[] = {program.data(), const_cast<char*>("-i"), diagram.data(), nullptr};
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) pid = -1;
        DdeInitialize(
            &inst,
            [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA { return nullptr; },
            APPCMD_CLIENTONLY, 0);
        HSZ service = DdeCreateStringHandle(inst, "Dravel", CP_WINANSI);
        HSZ topic = DdeCreateStringHandle(inst, "bench", CP_WINANSI);
        // The new process needs time before it can answer. 200 tries with pauses of 20 ms allow
        // about 4 s of waiting; after that conv stays null and measure reports it.
        for (int tries = 0; tries < 200 && !conv; tries++) {
            conv = DdeConnect(inst, service, topic, nullptr);
            if (!conv) usleep(20000);
        }
    }
    ~Server() {
        // The client side closes first, and the child is reaped before its directory is deleted,
        // so it can't still be using the files.
        DdeUninitialize(inst);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }
};

Server& server() {
    static Server s;
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    // This reorders v, which is why the samples are passed by value. An even count gives the upper
    // middle one: for 1, 2, 3, 4 the index is 2 and the result 3.
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class Transaction> void measure(benchmark::State& state, Transaction transaction) {
    Server& s = server();
    if (!s.conv) {
        state.SkipWithError("no conversation with the simulator");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!transaction(s)) {
            state.SkipWithError("transaction failed");
            return;
        }
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = median(times);
}

void BM_RequestThreeValues(benchmark::State& state) {
    HSZ item = nullptr;
    measure(state, [&](Server& s) {
        // Made on the first pass, because the instance exists only once measure has called
        // server().
        if (!item) item = DdeCreateStringHandle(s.inst, "R1C1:R1C3", CP_WINANSI);
        HDDEDATA data = DdeClientTransaction(nullptr, 0, s.conv, item, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
        bool ok = data && DdeGetData(data, nullptr, 0, 0) == 10; // "0\r\n0\r\n0\r\n" and NUL
        DdeFreeDataHandle(data);
        return ok;
    });
}
BENCHMARK(BM_RequestThreeValues);

void BM_PokeMatrix100x100(benchmark::State& state) {
    std::string text;
    for (int r = 0; r < 100; r++) {
        for (int c = 0; c < 100; c++) {
            char number[32];
            // Values run from 0.5 to 9999.5, which %g prints in full within its six digits.
            std::snprintf(number, sizeof number, "%s%g", c ? "\t" : "", r * 100 + c + 0.5);
            text += number;
        }
        text += "\r\n";
    }
    HSZ item = nullptr;
    measure(state, [&](Server& s) {
        if (!item) item = DdeCreateStringHandle(s.inst, "R1C1:R100C100", CP_WINANSI);
        return DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1),
                                    s.conv, item, CF_TEXT, XTYP_POKE, 2500, nullptr) != nullptr;
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PokeMatrix100x100);

} // namespace
