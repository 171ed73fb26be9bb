// A user library of our own for the user-function block tests. Its blocks
// answer every hook and event of the protocol and write each call into a
// journal, one line a call, that the tests read through userlibJournal():
//   Gain      all companions ("PA" two parameters, "PI", "PC", "SS", "SE",
//             "Event"); out1 = gain * in1 + offset, out2 = in2
//   Plain     the block function alone; out1 = in1 + 1
//   Refused   an event function that refuses the block
//   Decorated exported only under the decorated name "_Decorated"
//   Sig       takes Signal arrays (capability 2); out1 = 10 * in1
//   Named     a parameter block of one double and a 16-byte text, whose
//             layout it gives for the diagram writer; out1 = in1
//   Short     "PA" claims five parameters but sizes the block for one
//   Faced     answers the face-text and picture events with what the test
//             last gave userlibSetFace
// The library's dxmEvent journals every broadcast event it receives.
#include "sim/dravel.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::string journal;
intptr_t initAnswer;               // what Gain answers to the block-init event
std::string faceText, facePicture; // what Faced answers

void note(const char* format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    journal += line;
    journal += '\n';
}

} // namespace

USERBLOCK_EXPORT const char* userlibJournal() {
    return journal.c_str();
}

// Empties the journal and sets the capabilities Gain reports from now on.
USERBLOCK_EXPORT void userlibReset(intptr_t gainCapabilities) {
    journal.clear();
    initAnswer = gainCapabilities;
}

USERBLOCK_EXPORT void dxmEvent(int code, int a, int b) {
    note("dxmEvent %d %d %d", code, a, b);
}

// ---- Gain ----

USERBLOCK_EXPORT void Gain(double* param, double* inSig, double* outSig) {
    outSig[0] = param[0] * inSig[0] + param[1];
    outSig[1] = inSig[1];
}

USERBLOCK_EXPORT int GainPA(int16_t* info) {
    note("GainPA %d %d %d", info[0], info[1], info[2]);
    info[0] = 2;
    return 2 * sizeof(double);
}

USERBLOCK_EXPORT void GainPI(double* param) {
    note("GainPI");
    param[0] = 2.0;
    param[1] = 0.5;
}

USERBLOCK_EXPORT const char* GainPC(double*) {
    return "Gain;Offset";
}

USERBLOCK_EXPORT void GainSS(double* param, int32_t* runCount) {
    note("GainSS %d %g", *runCount, param[0]);
}

USERBLOCK_EXPORT void GainSE(double*, int32_t* runCount) {
    note("GainSE %d", *runCount);
}

USERBLOCK_EXPORT intptr_t GainEvent(HWND, int code, int argument, void* pointer) {
    note("GainEvent %d %d %p", code, argument, pointer);
    switch (code) {
    case EVT_BLOCK_INIT:
        return initAnswer;
    case EVT_SAVE_DATA:
        return reinterpret_cast<intptr_t>("F[2]");
    case EVT_GET_LABEL:
        return reinterpret_cast<intptr_t>("gain label");
    case EVT_GET_CONNECTOR_LABEL:
        return reinterpret_cast<intptr_t>(argument > 0 ? "in" : "out");
    case EVT_ADD_CONNECTOR:
        return argument < 3;
    case EVT_INPUT_OPTIONAL:
        return argument == 2;
    default:
        return 0;
    }
}

// ---- The other blocks ----

USERBLOCK_EXPORT void Plain(double*, double* inSig, double* outSig) {
    outSig[0] = inSig[0] + 1.0;
}

USERBLOCK_EXPORT void Refused(double*, double*, double* outSig) {
    outSig[0] = -1.0;
}

USERBLOCK_EXPORT intptr_t RefusedEvent(HWND, int code, int, void*) {
    note("RefusedEvent %d", code);
    return code == EVT_BLOCK_INIT ? USERBLOCK_REFUSED : 0;
}

USERBLOCK_EXPORT void decorated(double*, double*, double* outSig) __asm__("_Decorated");
void decorated(double*, double*, double* outSig) {
    outSig[0] = 7.0;
}

USERBLOCK_EXPORT void Sig(double*, Signal** inputs, Signal* outputs) {
    outputs[0].v.dbl = inputs[0] ? 10.0 * inputs[0]->v.dbl : -1.0;
}

USERBLOCK_EXPORT intptr_t SigEvent(HWND, int code, int, void*) {
    return code == EVT_BLOCK_INIT ? USERBLOCK_SIGNAL_ARGS : 0;
}

// ---- Named: a parameter block with a text field ----

USERBLOCK_EXPORT void Named(double*, double* inSig, double* outSig) {
    outSig[0] = inSig[0];
}

USERBLOCK_EXPORT int NamedPA(int16_t* info) {
    info[0] = 1;
    return 24;
}

USERBLOCK_EXPORT void NamedPI(double* param) {
    param[0] = 1.0;
    std::snprintf(reinterpret_cast<char*>(param + 1), 16, "default");
}

USERBLOCK_EXPORT intptr_t NamedEvent(HWND, int code, int, void*) {
    return code == EVT_SAVE_DATA ? reinterpret_cast<intptr_t>("F[1]c[16]") : 0;
}

// ---- Short: more parameters claimed than the block holds ----

USERBLOCK_EXPORT void Short(double* param, double*, double* outSig) {
    outSig[0] = param[0];
}

USERBLOCK_EXPORT int ShortPA(int16_t* info) {
    info[0] = 5;
    return sizeof(double);
}

// ---- Faced: a face text and a picture of the test's choice ----

USERBLOCK_EXPORT void userlibSetFace(const char* text, const char* picture) {
    faceText = text;
    facePicture = picture;
}

USERBLOCK_EXPORT void Faced(double*, double* inSig, double* outSig) {
    outSig[0] = inSig[0];
}

USERBLOCK_EXPORT int FacedPA(int16_t* info) {
    info[0] = 1;
    return sizeof(double);
}

USERBLOCK_EXPORT intptr_t FacedEvent(HWND, int code, int, void* pointer) {
    switch (code) {
    case EVT_GET_LABEL:
        note("FacedEvent %d %p", code, pointer);
        return reinterpret_cast<intptr_t>(faceText.c_str());
    case EVT_GET_BITMAP:
        note("FacedEvent %d %p", code, pointer);
        return reinterpret_cast<intptr_t>(facePicture.c_str());
    default:
        return 0;
    }
}
