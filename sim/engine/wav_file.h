// The ".wav" reader and writer of the data-file blocks: RIFF "WAVE" files of
// one PCM channel, 8 bits (unsigned, 0 to 255) or 16 bits (signed) a sample.
// The reader puts the samples into column 1 of the record as doubles; the
// writer takes export column 1, truncating each value toward zero and
// clamping it to the sample width.
#pragma once

struct Node;

int readWavFile(Node* node);            // 1 when read; failures are shown and give 0
int writeWavFile(Node* node, int bits); // 16 bits when bits > 8, else 8; 1 when written
