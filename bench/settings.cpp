// A settings file of 2 MB (about 70,000 keys): reading one key, and writing
// one key that changes, as the program does dozens of times at its start.
// Both must cost a few milliseconds at most, whatever the file's size.
#include "platform/paths.h"
#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

static std::string makeLargeSettings() {
    std::string dir = "/tmp/bench_settings_" + std::to_string(getpid());
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::string path = settingsDirectory() + "/large.ini";
    std::ofstream out(path, std::ios::binary);
    out << "[Dravel]\r\nwinX=10\r\n";
    for (int i = 0; out.tellp() < 2 * 1024 * 1024; i++)
        out << "key" << i << "=value number " << i << "\r\n";
    return dir;
}

static void BM_ReadKeyOfALargeFile(benchmark::State& state) {
    std::string dir = makeLargeSettings();
    char buffer[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetPrivateProfileString("Dravel", "winX", "", buffer, sizeof buffer, "large.ini"));
    std::system(("rm -rf " + dir).c_str());
}

static void BM_WriteKeyOfALargeFile(benchmark::State& state) {
    std::string dir = makeLargeSettings();
    int n = 0;
    for (auto _ : state)
        WritePrivateProfileString("Dravel", "winX", std::to_string(n++ % 2).c_str(), "large.ini");
    std::system(("rm -rf " + dir).c_str());
}

BENCHMARK(BM_ReadKeyOfALargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKeyOfALargeFile)->Unit(benchmark::kMillisecond);
