/*
 * Paints a button's face and two nested frames, and finds the point its symbol is centred on.
 */
#include "lab/controls/ValveButtons.h"

#include "platform/forms/NumberText.h"

void DrawValveButton(TCanvas& canvas, TRect r, TValveButton button, bool sunken) {
    TColor face = button == TValveButton::Open ? clGreen : clRed;
    TColor light = button == TValveButton::Open ? TColor(0x00C000) : TColor(0x7171FF);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(face);
    canvas.FillRect(r);
    if (sunken) {
        // Frame3D shrinks r by the frame's width, so the second call draws inside the first.
        Frame3D(&canvas, r, clWindowFrame, clGray, 2);
        Frame3D(&canvas, r, face, light, 2);
    } else {
        Frame3D(&canvas, r, clGray, clWindowFrame, 2);
        Frame3D(&canvas, r, light, face, 2);
    }
}

TPoint ValveButtonCentre(const TRect& r) {
    // A side of 25 gives 12.5 and so 12; one of 27 gives 13.5 and so 14.
    return Point(r.left + int(Round((r.right - r.left) / 2.0)), r.top + int(Round((r.bottom - r.top) / 2.0)));
}
