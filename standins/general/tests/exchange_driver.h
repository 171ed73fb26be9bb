// Drives the exchange library as its two users do: the lab side through
// InitDLL, PassToDravel and PassFromDravel with 122-double buffers, the model
// side through the blocks "general.DXin" and "general.DXout" and the run
// loop's broadcast events, all bound by name from the loaded library. Shared
// by the tests and their peer program.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/userblock.h"

struct ExchangeLibrary {
    static constexpr int BUFFER = 122;
    static constexpr int DISPLAY_STEP = 4025; // broadcast after each display pass
    static constexpr int RUN_START = 4026;    // broadcast when a run starts afresh

    void* handle = nullptr;
    int32_t (*initDll)(void*) = nullptr;
    int32_t (*passTo)(double*) = nullptr;
    int32_t (*passFrom)(double*) = nullptr;
    UserBlockFunc dxin = nullptr;
    UserBlockFunc dxout = nullptr;
    UserBlockParamSizeFunc dxinPA = nullptr, dxoutPA = nullptr;
    UserBlockParamInitFunc dxinPI = nullptr, dxoutPI = nullptr;
    UserBlockPromptFunc dxinPC = nullptr, dxoutPC = nullptr;
    UserBlockEventFunc dxinEvent = nullptr, dxoutEvent = nullptr;
    void (*event)(int, int, int) = nullptr;

    bool load(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        bind(initDll, "InitDLL");
        bind(passTo, "PassToDravel");
        bind(passFrom, "PassFromDravel");
        bind(dxin, "DXin");
        bind(dxout, "DXout");
        bind(dxinPA, "DXinPA");
        bind(dxoutPA, "DXoutPA");
        bind(dxinPI, "DXinPI");
        bind(dxoutPI, "DXoutPI");
        bind(dxinPC, "DXinPC");
        bind(dxoutPC, "DXoutPC");
        bind(dxinEvent, "DXinEvent");
        bind(dxoutEvent, "DXoutEvent");
        bind(event, "dxmEvent");
        return initDll && passTo && passFrom && dxin && dxout && dxinPA && dxoutPA && dxinPI && dxoutPI &&
               dxinPC && dxoutPC && dxinEvent && dxoutEvent && event;
    }

    template <class F> void bind(F& f, const char* name) { f = reinterpret_cast<F>(dlsym(handle, name)); }

    void unload() {
        if (handle) dlclose(handle);
        handle = nullptr;
    }

    // What a DXin block with that parameter block gives now.
    double in(double* param) const {
        double out[1] = {-99.0};
        dxin(param, nullptr, out);
        return out[0];
    }
    double in(double slot) const {
        double param[1] = {slot};
        return in(param);
    }

    // A DXout block with that parameter block sees value.
    void out(double* param, double value) const {
        double input[1] = {value};
        double own[1] = {0.0}; // the block's own value, in place of outputs
        dxout(param, input, own);
    }
    void out(double slot, double value) const {
        double param[1] = {slot};
        out(param, value);
    }

    void displayStep() const { event(DISPLAY_STEP, 0, 0); }
    void runStart() const { event(RUN_START, 0, 0); }
};
