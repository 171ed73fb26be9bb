// The "Connector Properties" dialog's logic, over the texts of its two
// combo boxes: the connection type is chosen (or made) by its exact name and
// the colour by its first matching colour name. The colour belongs to the
// type, so every wire of that type changes with it.
#include "sim/model/connection_types.h"
#include "sim/model/wart.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/node_windows.h"

namespace {

std::string colourNameOf(COLORREF colour) {
    int row = colourRowOf(colour);
    return row < 0 ? std::string() : connectionColours[row].name;
}

} // namespace

ConnectorDialogFields initConnectorDialog(Wart* wart) {
    ConnectorDialogFields fields;
    for (unsigned i = 1; i < connectionTypeList.curSize; i++)
        fields.names.push_back(getConnectionType(int(i))->name);
    for (const ConnectionColour& row : connectionColours)
        fields.colours.push_back(row.name);
    const ConnectionType* type = getConnectionType(wart->typeIndex);
    fields.name = type->name;
    fields.colour = colourNameOf(type->colour);
    return fields;
}

std::string connectorDialogColourFor(const std::string& name) {
    int index = findConnectionType(name.c_str());
    return colourNameOf(getConnectionType(index < 0 ? 0 : index)->colour);
}

void applyConnectorDialog(Wart* wart, const ConnectorDialogFields& fields) {
    std::string name = fields.name.substr(0, CONNECTION_TYPE_NAME_LIMIT);
    int index = name.empty() ? 0 : findConnectionType(name.c_str());
    if (index < 0) index = addConnectionType(name.c_str(), 0, 0);
    wart->typeIndex = index;
    int row = findConnectionColour(fields.colour.c_str());
    getConnectionType(index)->colour = row < 0 ? 0 : connectionColours[row].value;
    invalidateWin(wart->win);
}
