// The diagram canvas, headless: a flat level of 2,000 wired gain blocks (40
// columns of 50, each fed by the one before) opened in the program and shown
// with its block and connector windows, then a full repaint of the canvas
// and every block window, and a line scroll (down, then up) with the
// repaint it causes. Targets: showing under 1 s, a full repaint under
// 50 ms, a line scroll under 5 ms.
#include "sim/shell/canvas.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"
#include "sim/model/tree_walk.h"
#include "sim/shell/file_commands.h"
#include "sim/shell/startup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int BLOCKS = 2000;
constexpr int COLUMNS = 40;

fs::path workDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("dravel_bench_canvas_" + std::to_string(getpid()));
        fs::create_directories(d);
        setenv("XDG_CONFIG_HOME", d.c_str(), 1);
        return d;
    }();
    return dir;
}

fs::path diagramFile() {
    fs::path file = workDir() / "wired.dxm";
    if (fs::exists(file)) return file;
    std::string text = "PV=2.000\nPD=1024x768\nPc=" + std::to_string(BLOCKS) + "\n";
    for (int i = 0; i < BLOCKS; i++)
        text += "N." + std::to_string(i + 1) + "=\"gain\"(2)@" + std::to_string(20 + 100 * (i % COLUMNS)) +
                "x" + std::to_string(20 + 40 * (i / COLUMNS)) + "\n";
    for (int i = 2; i <= BLOCKS; i++)
        text += "I." + std::to_string(i) + ".i1=" + std::to_string(i - 1) + ".o1\n";
    std::ofstream(file) << text;
    return file;
}

void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    UpdateWindow(frameWindow);
}

// The program with the diagram open and painted.
void openProgram() {
    static bool started = false;
    std::string line = diagramFile().string();
    if (!started) {
        startUp(nullptr, line.data(), SW_SHOWNORMAL);
        started = true;
    } else {
        openDiagramFile(line.c_str());
    }
    pump();
}

void invalidateBlock(Node* node, void*) {
    if (node->win) InvalidateRect(node->win, nullptr, TRUE);
}

void BM_ShowFlatLevel(benchmark::State& state) {
    diagramFile();
    for (auto _ : state)
        openProgram();
    state.counters["blocks"] = double(globalNodes.curSize);
}
BENCHMARK(BM_ShowFlatLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRepaint(benchmark::State& state) {
    openProgram();
    for (auto _ : state) {
        InvalidateRect(clientWindow, nullptr, TRUE);
        iterateGroupNodes(invalidateBlock, nullptr);
        UpdateWindow(frameWindow);
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_LineScroll(benchmark::State& state) {
    openProgram();
    bool down = true;
    for (auto _ : state) {
        SendMessage(clientWindow, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
        UpdateWindow(frameWindow);
        down = !down;
    }
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMillisecond);

} // namespace
