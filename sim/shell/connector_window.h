// The connector window, class "SimWart": a small child of its block's window
// that paints the connector, lets the user drag a wire from it to another
// connector, toggles the sign of a summing junction's input with the right
// button, and shows the connector's value in a pop-up while a run goes on.
// Also the "Connector Properties" dialog's logic.
#pragma once

#include "platform/dialogs.h"
#include "platform/types.h"
#include "sim/dravel.h"

#include <string>
#include <vector>

struct Node;
struct Wart;

constexpr const char* WART_CLASS_NAME = "SimWart";
constexpr UINT_PTR WART_VALUE_TIMER = 2; // refreshes the value pop-up every 500 ms
constexpr unsigned WART_VALUE_TIMER_MS = 500;
constexpr unsigned long WART_POPUP_COLOUR = 0x28FFFF;

void registerWartClass();                              // once; later calls do nothing
HWND createWartWindowIn(Wart* wart, HWND blockWindow); // the connector's window, placed on its side
void destroyWartWindow(Wart* wart); // before the connector is freed; ends a wire dragged from it
LRESULT WartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void drawWart(HDC dc, Wart* wart);

// Labels beside connectors, when connector labels are shown (the view mode's bit).
bool connectorLabelsShown();
void drawWartLabel(Wart* wart, int highlighted);
void eraseWartLabel(Wart* wart);
void eraseNodeInputLabels(Node* node);

// A release farther than this from every connector connects nothing.
void setAutoConnectRadius(double inches); // 0.5 at start
// The connector nearest to a canvas point within the radius that a wire
// dragged from the given connector may end on, or null.
Wart* findNearestWart(Wart* from, POINT canvasPoint);

// The value pop-up.
void showWartValue(Wart* wart);
std::string wartValueText(Wart* wart); // " 1.5", or "Not executed"; " (double)" added in the data-type view
void closeWartValue();

// "Connector Properties" (resource 272): the logic over its two combo
// boxes, "Name:" (1212) and "Color:" (1211), for one connector.
constexpr int CONNECTOR_DIALOG_ID = 272;
constexpr int IDC_CONNECTOR_NAME = 1212;
constexpr int IDC_CONNECTOR_COLOUR = 1211;
struct ConnectorDialogFields {
    std::vector<std::string> names;   // the name combo's list: entries 1 to n - 1
    std::vector<std::string> colours; // the colour combo's list: the 17 colour names
    std::string name;                 // the name combo's text
    std::string colour;               // the colour combo's text
};
ConnectorDialogFields initConnectorDialog(Wart* wart);
std::string connectorDialogColourFor(const std::string& name); // the colour shown for a chosen name
void applyConnectorDialog(Wart* wart, const ConnectorDialogFields& fields); // OK
INT_PTR openConnectorDialog(Wart* wart); // modal over the connector's window; IDOK or IDCANCEL
