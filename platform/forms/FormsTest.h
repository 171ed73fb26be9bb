// What tests use to drive forms as a person would: a component found by
// its path from the application ("MainForm.ControlBar.QuitButton"),
// clicks at its middle through the platform's injected input (so the real
// hit testing decides who gets them), typing, the test clock, scripted
// message boxes, dialogs and modal forms, and a form's pixels as PNG.
#pragma once

#include "platform/dialog_test.h"
#include "platform/forms/Control.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "platform/window_test.h"

#include <functional>
#include <string>

class TCustomForm;
class TWinControl;

// The first part names a form of the application (or the application's
// own component); each further part a component it owns or a child
// control of it. Throws std::runtime_error naming the part not found.
TComponent* ComponentByPath(const std::string& path);
TControl* ControlByPath(const std::string& path);

// Takes and handles every message that is waiting, painting included.
void PumpMessages();
// Input at a control's client point (its middle by default), then pumped.
void ClickControl(TControl* control, TMouseButton button = TMouseButton::mbLeft);
void ClickControlAt(TControl* control, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void ClickPath(const std::string& path);
// Focus to the control, then the characters as typed.
void TypeInto(TWinControl* control, const std::string& text);
void PressKey(int virtualKey, TShiftState shift = 0);
// Holds the test clock and moves it on in steps, pumping after each.
void AdvanceClock(DWORD milliseconds, DWORD step = 10);

// Run on the next form that ShowModal shows, once it is on the screen
// (first in, first out). A script that leaves ModalResult unset ends the
// form with mrCancel, so a test never hangs in a modal loop.
void QueueModalScript(std::function<void(TCustomForm* form)> script);
void ClearModalScripts();

// The form's whole window (frame, caption, menu bar, controls) once
// everything pending is painted.
PixelImage FormImage(TCustomForm* form);
bool SaveFormAsPng(TCustomForm* form, const std::string& path);
// Pixel-for-pixel comparison; the text says where the first difference is.
bool SameImage(const PixelImage& a, const PixelImage& b, std::string* difference);
