// Unit Cluster: the map between the cluster-tool panel and the exchange.
// Before each exchange the control states go straight into the link's
// input buffer; after it the outputs go straight onto the controls. The
// valves and gates work by request: a click records a request, which is
// sent until the exchange library says the model took it (PassToDravel
// 0), and the control then shows the state the model reports in the bits
// of output 0. Nothing is done before InitCluster has bound the unit to
// the main form.
#pragma once

#include "platform/forms/Color.h"

class TMainForm;
class TObject;

void InitCluster(TMainForm* form);
// Forgets the form (it is going).
void ReleaseCluster(TMainForm* form);
void ResetClusterInputs();
void SendClusterInputs();
void DisplayClusterOutputs();
void ClearClusterRequests();
// The CVD wafer's colour for a temperature in degrees C.
TColor ClusterWaferColor(double temperature);

// The handlers of the panel's controls; a class without fields.
class TClusterCallbacks {
public:
    static void ChamberGoLeft(TObject* sender);
    static void ChamberGoRight(TObject* sender);
    static void CVDStateButtonClick(TObject* sender);
};
