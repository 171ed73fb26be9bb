// Matrices exchanged with MATLAB-style files: the binary level-4 ".mat" reader
// (one open file at a time) and the tokenizer and reader of ".m" texts holding
// bracketed matrix literals, plus the coefficient reversal the state-space
// block applies to what it receives.
#pragma once

#include "sim/model/matrix.h"

struct diagramStream;
struct Polynomial;

// Binary reader. readMatMatrix takes the next matrix of the open file into
// *m (re-declared to its shape): false at the end of the file, and false
// after "Error reading .mat file" for a bad header or a short read.
bool openMatFile(const char* path);
void closeMatFile();
bool readMatMatrix(MATRIX** m);

// Tokens of a .m text.
enum {
    MAT_TOKEN_END = -1,     // end of the input
    MAT_TOKEN_NUMBER = 1,   // a number follows; its first character was pushed back
    MAT_TOKEN_WORD = 2,     // any word but the two below
    MAT_TOKEN_FUNCTION = 4, // "function"
    MAT_TOKEN_INV = 5,      // "inv"
};
int readMatToken(diagramStream* fd); // a token above or the code of any other character
void fskipLine(diagramStream* fd);   // through the next line end
// The next literal ("[1 2; 3 4]" or a bare number) into m, regrown as needed,
// counted from its first row and column whatever the index origin; short rows
// are padded with zeros. Returns the matrix, which may have moved; *found,
// when given, tells whether a literal was there before the end of the input.
MATRIX* readMatText(diagramStream* fd, MATRIX* m, bool* found = nullptr);

void reversePolynomial(Polynomial* p);
