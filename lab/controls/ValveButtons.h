// The open (green) and close (red) buttons the gate valve and the throttle
// valve share: a face colour F and a light colour L, drawn raised (outer
// frame grey over window frame, inner frame L over F) or sunken (outer frame
// window frame over grey, inner F over L), each frame 2 pixels wide.
#pragma once

#include "platform/forms/Canvas.h"

enum class TValveButton { Open, Close };

void DrawValveButton(TCanvas& canvas, TRect r, TValveButton button, bool sunken);
// The centre used for the buttons' symbols: half the sides rounded to the
// nearest integer, halves to even.
TPoint ValveButtonCentre(const TRect& r);
