// Diagram files: the reader that turns diagram text into blocks, connectors,
// compounds, wires and settings, and the writer that puts the diagram back
// into the same text. Both work on the current stream, so a file, the
// private clipboard text and a test's memory block read and write alike.
// IDs in the text are positions in the global block table; the reader adds
// the count of blocks already there (0 for a full load) to every ID it reads.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"

struct Node;
struct Wart;
struct DList;

// Reader modes.
enum DiagramReadMode : int {
    READ_FULL = 0,  // open a file into an empty diagram
    READ_MERGE = 1, // Add File and embedded diagrams: header settings ignored
    READ_PASTE = 3, // the clipboard text on a memory stream
};

// ---- Reading ----
// Reads the named file (null: the current stream) in a mode; 1 on success.
// With out, *out receives the single top compound read for an embed block.
int readDiagramFile(const char* name, int mode, Node* embed, Node** out);
// As readDiagramFile, for the named file's text already read (line ends
// without '\r'): an embedded file referenced again within one load.
int readDiagramText(const char* name, const char* text, int mode, Node* embed, Node** out);
int parseDiagram(int mode, bool* hasEmbed); // 0 when a line made the load fail
int readParamList(double* buffer);          // values of "(...)" into 30 8-byte slots
void* readTypedFields(int letter, void* cursor, void* base, int count, bool store);
Wart* readConnectionEnd(int which);   // 1: the fed end
void readCompoundGroup(Node* unused); // a G line after its key letter
void readCanvasScroll(short* record); // null: the diagram canvas and the top compound
void setDllBlockWartTypes(Node* node);
int readDiagramTitle(const char* name, char* buffer, int size); // 1 when a title was found
int loadEmbeddedDiagram(Node* embed);
// One load of embedded diagrams, however deep: while a scope is open each
// embedded file is read from disk once, and a limit message shows once.
struct EmbedLoadScope {
    EmbedLoadScope();
    ~EmbedLoadScope();
    EmbedLoadScope(const EmbedLoadScope&) = delete;
    EmbedLoadScope& operator=(const EmbedLoadScope&) = delete;
};
int embeddedFileReads(); // files read from disk for embed blocks since the program started
int checkEmbeddedTop(int firstId, Node* embed, Node** top);
int countNumberList(const char* text);
void parseNumberList(const char* text, DList* vector);

// Block rectangles.
void setNodeRect(Node* node, int x, int y, int width, int height, bool repaint); // 0 keeps a size
int moveNodeRect(Node* node, int x, int y); // y / cell height when snapping, else 0
void sizeNodeRect(Node* node, int width, int height);
void blockCountMsg(); // "Sorry, %s block count exceeded."

// ---- Writing ----
int writeDiagramFile(const char* name);            // the whole diagram on the current stream
void writeDiagramHeader(int blockCount, int full); // full 0: the clipboard text
void writeNode(Node* node);
void writeNodeTree(Node* node);
void writeNodeConnections(Node* node);
void writeConnectionsTree(Node* node);
void writeWartAttributes(Wart* wart);
void writeNodeId(Node* node);
void writeDllParams(const char* layout, void* record);
int formatNodeParams(Node* node, char* buffer); // 0 when the block has no parameters
void getNodeTypeName(Node* node, char* buffer);
const char* nodeTypeNamePtr(Node* node);
const char* formatNumberList(const DList* vector); // the scratch buffer
void writeQuotedString(const char* text, int maxLength, bool newline);
double getTypedField(int letter, void* base, void** cursor);
void setTypedField(int letter, void* base, void** cursor, double value);
int filterWriteDiagram(const char* name, void* filter);

// Saving to disk: the text goes to a temporary file beside the target, every
// write is checked and the file is renamed over the target only when all of
// it reached the disk. 1 on success; on failure the old file is untouched,
// the failure has been shown and the diagram stays marked as changed.
int saveDiagramFile(const char* name);
