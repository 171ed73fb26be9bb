// The text of a linearization's result, as the screen shows it and the
// function file holds it.
#include "sim/analyze/result_text.h"

#include "sim/analyze/number_text.h"

#include <algorithm>

std::string matrixText(const char* name, MATRIX* m) {
    std::string text = std::string(name) + "[";
    const std::string indent(std::min<size_t>(std::char_traits<char>::length(name), 8), ' ');
    // A dim2 of 0 marks a vector, whose dim1 elements are laid out as one row.
    const bool vector = m->dim2 == 0;
    const int rows = vector ? 1 : m->dim1;
    const int columns = vector ? m->dim1 : m->dim2;
    if (rows == 0) return text + "];\n";
    for (int i = 0; i < rows; i++) {
        if (i > 0) text += indent;
        for (int j = 0; j < columns; j++) {
            // Elements lie column by column: with two rows, row 0 of column 1 is el[2]. The text
            // is appended at once because formatNumber reuses its buffer.
            text += formatNumber(vector ? m->el[j] : m->el[i + long(m->dim1) * j]);
            text += ' ';
        }
        text += i + 1 < rows ? ";\n" : "];\n";
    }
    return text;
}

std::string functionNameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot starts no extension: ".m" stays ".m", while "plant.v2.m" gives "plant.v2".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}
