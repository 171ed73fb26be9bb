// The document state that opening and saving a diagram read and write:
// the diagram's file name and directory, the page margins and print
// options, grid snapping (the cell comes with the font, diagram_font.h),
// the screen size, the canvas scroll state, the diagram password and lock,
// and the file-kind and filter lookups. These hold the values alone;
// nothing here draws.
#pragma once

#include "platform/types.h"
#include "sim/model/diagram_font.h"

#include <cstdint>
#include <string>

struct Node;

// The program's version text, the argument of "Sorry, %s block count exceeded.".
extern const char* const versionText;
// Format version this program writes as PV; a newer file asks before loading.
constexpr double DIAGRAM_FORMAT_VERSION = 2.0;
// Set by the command line's -r (and -re): run after start-up, never ask.
extern bool runOptionGiven;

// Diagram name and directory.
char* getDiagramName();                // "Diagram1" while untitled
void setDiagramName(const char* path); // also remembers its directory
const char* getDiagramDir();           // empty when unknown
bool enterDiagramDir();                // makes it the current directory; false when empty or failed
// While one lives, the directory is that of another file being read into
// the diagram, so the blocks read from it find their libraries and files
// beside it; the diagram's own comes back after.
class ReadingBesideFile {
public:
    explicit ReadingBesideFile(const char* path);
    ~ReadingBesideFile();
    ReadingBesideFile(const ReadingBesideFile&) = delete;
    ReadingBesideFile& operator=(const ReadingBesideFile&) = delete;

private:
    std::string kept;
};

// File kinds by extension: 0 diagram, 4 "mat", 7 "wav", 11 any other (a filter type).
int fileKindOfName(const char* name);

// A diagram filter library and the extension it reads and writes.
struct DiagramFilter {
    void* module;       // the filter library
    char extension[16]; // without the '.'
};
DiagramFilter* findDiagramFilter(const char* name);                 // null: no filter for the extension
int sendFilterEvent(HWND win, int code, int arg, const char* name); // nonzero when a filter took it

// Page margins (the "PM" line) and the four print options.
extern double pageMargins[4]; // left, top, right, bottom in inches
extern int printOptions[4];   // Ppl, Ppp, Ppt, Ppf
void writePageMargins();      // "PM=..." on the current stream
void readPageMargins();       // the four values after "PM="

extern bool snapToGrid; // positions rounded down to the grid and written in grid units
int getScreenWidth();
int getScreenHeight();

// Canvas scroll state: horizontal position, maximum, minimum, then vertical.
void setCanvasScroll(const int16_t values[6]);
const int16_t* getCanvasScroll();
void resetCanvasScroll();
// A block read off the canvas's area is moved back onto it with "Lost block
// repositioned to fit diagram"; the margins are what the frame takes off
// the screen at the right (the vertical scroll bar) and at the bottom
// (caption, menu, status bar and horizontal scroll bar).
void repositionLostNode(Node* node);
void setLostNodeMargins(int right, int bottom);
void resetCompoundScroll(Node* node);

// Password and lock of the diagram.
constexpr int DIAGRAM_PASSWORD_LENGTH = 10; // significant characters
extern char diagramPassword[DIAGRAM_PASSWORD_LENGTH + 1];
extern bool diagramLocked;   // opened locked
extern bool diagramUnlocked; // the right password was typed
void resetDiagramLock();     // no password, neither locked nor unlocked

// Display (presentation) mode of the diagram and the hourglass cursor.
void setDisplayMode(bool on);
void setHourglass(bool on);
bool isPasting();
void setPasting(bool on);
