// The straight-line programs the run's machine code is made from, and the
// entry point of the code generator that turns them into functions. The
// engine writes a program from its prepared run (machine_code.cpp); the
// generator (sim/engine/jit, a library loaded the first time a run wants
// machine code) knows nothing of blocks, only these operations on doubles
// at fixed addresses. Every arithmetic operation is one IEEE operation, in
// the order the program gives, so the functions compute bit for bit what
// the evaluation functions compute.
//
// Memory the program names by address is read and written through the
// generator's registers: a second load of an address gives the value loaded
// or stored before, and stores reach memory only before a call, before a
// conditional call and at the return. A call is opaque: after it every
// address is read again. Parameters (param) are read from memory every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mc {

enum class Op : uint8_t {
    load,      // r[a] := *(double*)address
    store,     // *(double*)address := r[a]
    param,     // r[a] := (*(double**)address)[b]
    constant,  // r[a] := value
    add,       // r[a] := r[b] + r[c]
    sub,       // r[a] := r[b] - r[c]
    mul,       // r[a] := r[b] * r[c]
    div,       // r[a] := r[b] / r[c]
    neg,       // r[a] := -r[b]
    selectGE,  // r[a] := r[b] >= 0 ? r[c] : r[d] (false for NaN)
    storeByte, // *(uint8_t*)address := b
    call,      // ((void (*)(void*))function)(address)
    // The words at address (width 4 or 8 bytes) as they were when the
    // function was entered: when they differ, ((void (*)(uint32_t, uint32_t))
    // function)(a, b) finishes the work and the function returns 1.
    guard,
    callIfByte, // when *(uint8_t*)address != 0: ((void (*)())function)()
    // At entry only: when *(uint8_t*)address != 0 the function returns 2 at
    // once, having done nothing.
    declineIfByte,
};

struct Instr {
    Op op;
    uint8_t width = 0; // guard: 4 or 8
    uint32_t a = 0, b = 0, c = 0, d = 0;
    const void* address = nullptr;
    const void* function = nullptr;
    double value = 0;
    bool operator==(const Instr&) const = default;
};

// One function int name(): 0 when it did the work, 1 when a guard finished
// it, 2 when it declined.
struct Function {
    std::vector<Instr> code;
    uint32_t registers = 0;
    bool operator==(const Function&) const = default;
};

struct Program {
    std::vector<Function> functions;
    bool refuse = false; // make the generator refuse the program (tests)
    bool operator==(const Program& other) const { return functions == other.functions; }
};

using Entry = int (*)();

// The generator's interface, found in its library as GENERATOR_SYMBOL.
struct Generator {
    // Null, or why the generator cannot work (the reason stays valid).
    const char* (*initialise)();
    // The entries of the program's functions, in order, into entries; null,
    // or the generator's reason for refusing the program. handle names the
    // code for release. Callable from any one thread at a time.
    const char* (*compile)(const Program* program, Entry* entries, void** handle);
    void (*release)(void* handle);
};

constexpr const char* GENERATOR_SYMBOL = "dravelMachineCodeGenerator";
constexpr const char* GENERATOR_LIBRARY = "libdravel_jit.so";

} // namespace mc
