// The neural-net block's setup text and its UP line: the reader fills the
// block's neural-net record from the line and the writer writes it from the
// record. The setup text is also the header of a weight file.
//
// The five counts are written as 32-bit words: the low half is the field,
// the high half the 16-bit field stored after it, so that learnMethod and
// network travel in the high halves of the fourth and fifth words. Reading
// stores each word back over both halves, in order, and stops at a line
// end, leaving the fields not reached as they were.
#include "sim/model/aux_records.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"

#include <cstdint>
#include <initializer_list>

// The 16-bit fields in record order; each written word starts at one of them.
static int16_t NeuralNetRecord::*const fields[] = {
    &NeuralNetRecord::inputs,       &NeuralNetRecord::outputs,     &NeuralNetRecord::categories,
    &NeuralNetRecord::hiddenLayers, &NeuralNetRecord::learnMethod, &NeuralNetRecord::neuronsPerLayer,
    &NeuralNetRecord::network};
// inputs, outputs, categories, hiddenLayers, neuronsPerLayer
static constexpr int wordStarts[] = {0, 1, 2, 3, 5};

void writeNeuralNetSetup(const NeuralNetRecord* net) {
    for (int start : wordStarts) {
        uint32_t word = uint16_t(net->*fields[start]) | uint32_t(uint16_t(net->*fields[start + 1])) << 16;
        filePrint("%d,", int32_t(word));
    }
    filePrint("%g,%g,%g,", net->learnRate, net->momentum, net->weightRange);
    filePrint("%d,%d,%d,%d", net->saveAtEnd, net->learn, net->readAtStart, net->maxEpochs);
}

void readNeuralNetSetup(NeuralNetRecord* net) {
    bool first = true;
    for (int start : wordStarts) {
        if (!first && atLineEnd()) return;
        first = false;
        uint32_t word = uint32_t(readLong());
        net->*fields[start] = int16_t(word & 0xFFFF);
        net->*fields[start + 1] = int16_t(word >> 16);
    }
    for (double* value : {&net->learnRate, &net->momentum, &net->weightRange}) {
        if (atLineEnd()) return;
        *value = readDouble();
        getC();
    }
    for (unsigned char* flag : {&net->saveAtEnd, &net->learn, &net->readAtStart}) {
        if (atLineEnd()) return;
        *flag = (unsigned char)readInt();
    }
    if (atLineEnd()) return;
    net->maxEpochs = readLong();
}

void readNeuralNetKey(Node* node, int k) {
    NeuralNetRecord* net = static_cast<NeuralNetRecord*>(node->aux);
    if (k != 'P' && k != 'p') return skipRestOfLine();
    if (!expectChar('=')) return;
    readNeuralNetSetup(net);
    if (k == 'P' && !atLineEnd()) net->learnMethod = int16_t(readInt());
    if (!atLineEnd()) skipRestOfLine();
}

void writeNeuralNetKeys(const Node* node) {
    const NeuralNetRecord* net = static_cast<const NeuralNetRecord*>(node->aux);
    filePrint("UP=");
    writeNeuralNetSetup(net);
    filePrint(",%d\n", net->learnMethod);
}
