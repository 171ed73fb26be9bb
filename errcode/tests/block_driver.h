// Drives the error-code library the way the simulator drives a user-function
// block "QORError.ErrorMessage": it loads the library by path, binds the block
// function and its companions by the function's name plus each suffix, and
// runs a diagram step by step. Shared by the tests and their peer program.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/userblock.h"

struct ErrorLibrary {
    void* handle = nullptr;                     // dlopen handle, null when not loaded
    UserBlockFunc block = nullptr;              // "ErrorMessage"
    UserBlockParamSizeFunc paramSize = nullptr; // "ErrorMessagePA"
    UserBlockParamInitFunc paramInit = nullptr; // "ErrorMessagePI"
    UserBlockPromptFunc prompts = nullptr;      // "ErrorMessagePC"
    UserBlockRunFunc runStart = nullptr;        // "ErrorMessageSS"
    UserBlockRunFunc runEnd = nullptr;          // "ErrorMessageSE"
    int (*getErrorCode)(double* out) = nullptr; // "GetDravelErrorCode"
    const char* (*version)() = nullptr;         // "version"

    // Loads and binds everything; false when the library or an export is missing.
    bool load(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        block = reinterpret_cast<UserBlockFunc>(entry(""));
        paramSize = reinterpret_cast<UserBlockParamSizeFunc>(entry(USERBLOCK_SUFFIX_PA));
        paramInit = reinterpret_cast<UserBlockParamInitFunc>(entry(USERBLOCK_SUFFIX_PI));
        prompts = reinterpret_cast<UserBlockPromptFunc>(entry(USERBLOCK_SUFFIX_PC));
        runStart = reinterpret_cast<UserBlockRunFunc>(entry(USERBLOCK_SUFFIX_SS));
        runEnd = reinterpret_cast<UserBlockRunFunc>(entry(USERBLOCK_SUFFIX_SE));
        getErrorCode = reinterpret_cast<int (*)(double*)>(dlsym(handle, "GetDravelErrorCode"));
        version = reinterpret_cast<const char* (*)()>(dlsym(handle, "version"));
        return block && paramSize && paramInit && prompts && runStart && runEnd && getErrorCode && version;
    }

    void* entry(const char* suffix) const {
        return dlsym(handle, (std::string("ErrorMessage") + suffix).c_str());
    }

    void unload() {
        if (handle) dlclose(handle);
        handle = nullptr;
    }

    double errorValue() const {
        double value = -1.0;
        getErrorCode(&value);
        return value;
    }

    // One run of a diagram whose block sees inputs[k] at step k: the
    // parameter block is sized by "PA" and set up by "PI", then "SS", the
    // block function at every step and "SE".
    std::vector<double> runDiagram(const std::vector<double>& inputs, int32_t runCount) const {
        int16_t info[USERBLOCK_PA_INFO_COUNT] = {};
        std::vector<double> params(paramSize(info) / sizeof(double));
        paramInit(params.data());
        runStart(params.data(), &runCount);
        for (double input : inputs) {
            double inSig[1] = {input};
            double outSig[1] = {0.0};
            block(params.data(), inSig, outSig);
        }
        runEnd(params.data(), &runCount);
        return params;
    }
};
