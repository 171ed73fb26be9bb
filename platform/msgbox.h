// Message boxes. Every box is logged and answered first from a queue that a
// test fills. With nothing queued, where a person sees the windows the box
// is a modal dialog that waits for an answer; headless it prints "caption:
// text" to standard error and takes its default button, so a headless run
// shows what a person would have seen.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// Button sets (low four bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
// Default button and modality.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_HELP = 0x4000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
void MessageBeep(UINT type);

// What a test sees of the boxes shown so far.
struct MessageBoxEntry {
    std::string caption; // title bar text
    std::string text;    // the message
    UINT type = 0;       // MB_* bits as passed
    int answer = 0;      // the button that closed it
};

// Queues answers for the next boxes, first in first out. A queued answer that
// the box does not offer is still returned, so a test sees its own mistake.
void queueMessageBoxAnswers(const std::vector<int>& answers);
const std::vector<MessageBoxEntry>& messageBoxLog();
void clearMessageBoxLog(); // also drops answers still queued
int messageBeepCount();    // MessageBeep calls so far
