// What the diagram reader and writer share beside the public interface: the
// fixed lines and capacities of the format, quoted strings and passwords,
// and the carried lines. A carried line is a per-block line whose record is
// not built yet (user-library typed fields without their library, and the
// few lines whose meaning no record holds): the reader keeps its
// text with the block and the writer puts it back, unchanged, where the
// key belongs.
#pragma once

#include <cstdint>

struct Node;
struct NeuralNetRecord;

constexpr const char* DIAGRAM_HEADER_LINE = "; Dravel Block Diagram Format (DBDF)";
constexpr const char* DIAGRAM_NOTICE_LINE = "; Written by the Dravel block diagram simulator";

constexpr int MAX_FILE_PARAMS = 30;      // values of one block line
constexpr int LONG_TEXT_CAPACITY = 7999; // names, comments and other long texts on reading
constexpr int COMMENT_WRITE_LIMIT = 8000;
constexpr int TYPE_NAME_CAPACITY = 64;
constexpr int FLAG_TEXT_CAPACITY = 31;
constexpr int PARAM_STRING_CAPACITY = 7;   // a string parameter in its 8-byte slot
constexpr int TYPED_TEXT_CAPACITY = 63;    // the text an 's' typed field points to
constexpr int PASSWORD_FILE_CAPACITY = 11; // characters read; the first 10 count

// Quoted strings. readQuotedString stores at most capacity characters and a
// terminator (out holds capacity + 1 bytes) and returns the length stored;
// a missing opening quote shows "Bad string const" and stores "".
int readQuotedString(char* out, int capacity);
void skipQuotedField();          // reads a string and drops it
void badInput(const char* what); // "Bad %s encountered at line %d!"
void badInputChar(int c);        // "Line %d: Bad input char '%c' (%d)!", then the rest of the line skipped

// Calls a diagram filter library's "_readFile" or "_writeFile" with the
// file's name and returns its answer; a library without the entry is
// reported and answers 0.
int callDiagramFilter(void* filter, const char* entry, const char* name);

// Password mapping: a reversible substitution into printable characters
// other than '"' and '\'. Characters outside its alphabet stay as they are.
void scramblePassword(const char* plain, char* out, int length);
void unscramblePassword(const char* scrambled, char* out, int length);

// Carried lines, kept per block in read order.
const char* carriedText(const Node* node, const char* key); // the first line of that key, or null
void writeCarried(const Node* node, const char* key);       // every line of that key
bool atLineEnd(); // the last character read ended its line or the data
void carryText(Node* node, const char* key, const char* text); // a line already read
void appendCarriedLayout(Node* node, int letter, long count);  // the typed fields read, as a layout
const char* carriedLayout(const Node* node);                   // null when none
void setCarriedTypeName(Node* node, const char* typeName);     // the file's type of a substitute
const char* carriedTypeName(const Node* node);                 // null when none
void markStringParam(Node* node, int index);                   // parameter read as a string
bool isStringParam(const Node* node, int index);
void registerTypedText(Node* node, void* text); // a text the reader made for one of the block's 's' fields
bool isTypedText(const void* text);
bool ownsTypedText(const Node* node, const void* text);
void forgetCarried(const Node* node);
// The data-file keys of import, export and map blocks (after "d" and the
// key's second letter), read into and written from their record.
void readDataFileKey(Node* node, int k);
void writeDataFileKeys(const Node* node, bool checkpoint); // its lines; the samples only when checkpointing
// Plot keys pax, pr (with pR), pT and pDk, read into and written from the plot record.
void readPlotRecordKey(Node* node, int k); // after "p" and the key's second letter
void writePlotRecordKey(const Node* node, const char* key);
// The X keys of transfer-function and state-space blocks (after "X" and the key's second letter).
void readLinearSystemKey(Node* node, int k);
void writeLinearSystemKeys(const Node* node, bool checkpoint); // the state vector only when checkpointing
// The neural-net setup text and the block's U keys (after "U" and the key's second letter).
void readNeuralNetSetup(NeuralNetRecord* net); // stops at a line end
void writeNeuralNetSetup(const NeuralNetRecord* net);
void readNeuralNetKey(Node* node, int k);
void writeNeuralNetKeys(const Node* node);
// The R keys of real-time blocks (after "R" and the key's second letter).
void readRealTimeKey(Node* node, int k);
void writeRealTimeKeys(const Node* node);
void forgetAllCarried();
void forgetDeadCarried(); // of blocks no longer in the global block table
