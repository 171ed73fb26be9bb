// The pictures the equipment controls load by resource name, drawn here in
// code at their fixed sizes and registered once, the first time a control
// asks for them:
//  - "FLOWUP", "FLOWDOWN" (100 x 30) and "FLOWLEFT", "FLOWRIGHT" (120 x 25):
//    four valve glyphs side by side (up: the red closed-valve symbol on the
//    transparent colour; disabled, pressed, down: a green arrow on white);
//  - "DOWN" (76 x 19): four round lamps, red, green, blue, green;
//  - "ON", "OFF" (146 x 63): the rocker switch lit on its left or right;
//  - "TURBOPUMP", "ROUGHPUMP" (225 x 75): three 75 x 75 frames of a pump's
//    rotor seen through its casing;
//  - "CHAMBERWINDOW" (75 x 75), "SUBSTRATEHEATER" (100 x 20) and
//    "HEATERGLOW" (100 x 20): the see-through pictures of the vacuum panel.
#pragma once

void RegisterEquipmentPictures();
