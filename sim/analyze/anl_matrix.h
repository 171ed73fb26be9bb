// The add-on's matrix routines beside the simulator's library: its own
// index origin, element references under it, complex matrices, a sum and a
// product of its own and an in-place pseudo-inverse, and the heap blocks
// that every routine frees on each way out, an abandoned operation included.
#pragma once

#include "sim/dravel.h"

// The add-on's index origin, independent of the simulator's: 1 makes
// references zero-based (as at load), 0 one-based. Returns the previous one.
unsigned char anlSetOrigin(unsigned char origin);

// Sets the origin for a scope and restores the previous one on every way out.
class AnlOriginScope {
public:
    explicit AnlOriginScope(unsigned char origin) : saved(anlSetOrigin(origin)) {}
    ~AnlOriginScope() { anlSetOrigin(saved); }
    AnlOriginScope(const AnlOriginScope&) = delete;
    AnlOriginScope& operator=(const AnlOriginScope&) = delete;

private:
    unsigned char saved;
};
constexpr unsigned char ANL_ONE_BASED = 0;
constexpr unsigned char ANL_ZERO_BASED = 1;
int anlOriginBase(); // the index of the first element under the origin: 0 or 1

// Element (i, j) under the add-on's origin. Out of bounds: "Error matrix
// reference (%d,%d) out of bounds" with the adjusted indices, element (0, 0).
double* anlRef(MATRIX* m, int i, int j);
inline int anlCols(const MATRIX* m) { // a vector is one column
    return m->dim2 ? m->dim2 : 1;
}

// A heap block (galloc) owned for a scope.
template <class T> class HeapOwned {
public:
    explicit HeapOwned(T* block = nullptr) : p(block) {}
    ~HeapOwned() { gfree(p); }
    HeapOwned(const HeapOwned&) = delete;
    HeapOwned& operator=(const HeapOwned&) = delete;
    T* get() const { return p; }
    T* release() {
        T* q = p;
        p = nullptr;
        return q;
    }
    void reset(T* block) {
        gfree(p);
        p = block;
    }
    T& operator[](int k) const { return p[k]; }

private:
    T* p;
};

template <class T> T* allocArray(int count) {
    return static_cast<T*>(galloc(sizeof(T) * size_t(count > 0 ? count : 1)));
}

// Complex matrices, column by column; columns 0 is a vector of rows elements.
struct ComplexMatrix {
    int32_t rows;
    int32_t columns;
    alignas(8) Complex el[];
};
ComplexMatrix* complexMatAlloc(int rows, int columns); // "Out of memory" when the heap gives none
// Element (i, j) under the origin; out of bounds "Error cMatrix reference
// (%d,%d) out of bounds" with the adjusted indices, element (0, 0).
Complex* cMatRef(ComplexMatrix* m, int i, int j);
void complexMatAdd(ComplexMatrix* d, ComplexMatrix* a, ComplexMatrix* b); // over the common size

// d = a + b over the part that lies inside all three; a vector adds nothing.
void anlMatAdd(MATRIX* d, MATRIX* a, MATRIX* b);
// The shared product a b, valid until the next call; operands marked
// temporary (flag bit 0) are freed. "Non conformable matMul!" returns a.
MATRIX* anlMatMul(MATRIX* a, MATRIX* b);
// a becomes its pseudo-inverse V W+ U^T (zero singular values skipped);
// 0 when the decomposition fails, a then holds its intermediate U.
int anlMatInvert(MATRIX* a);
double cabsComplex(Complex c);
double maxDouble(double a, double b); // b when equal

// The first matrix of A, B, C, D (in that order, null ones passed over)
// holding a NaN or an infinity: its letter, 0 when none does.
char nonFiniteMatrix(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d);
