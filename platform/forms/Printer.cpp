/*
 * Runs a print job from BeginDoc to EndDoc or Abort. Handle_ is the state: non-null exactly while
 * a job is open. The canvas is attached to it only while a page can be drawn on.
 */
#include "platform/forms/Printer.h"

#include "platform/forms/Exception.h"
#include "platform/paths.h"

const TClassInfo& TPrinter::StaticClassInfo() {
    static const TClassInfo info("TPrinter", &TObject::StaticClassInfo());
    return info;
}

TPrinter::TPrinter() : FileName_(settingsDirectory() + "/print.pdf") {}

TPrinter::~TPrinter() {
    // A job still open when the printer is destroyed is dropped, not finished.
    if (Handle_) Abort();
}

void TPrinter::BeginDoc() {
    if (Handle_) throw EInvalidOperation("Printing in progress");
    // 8.5 by 11 inches at 300 dots per inch gives the 2550 by 3300 of PageWidth and PageHeight.
    Handle_ = createPdfPrinterDC(FileName_.c_str(), 8.5, 11, 300);
    if (!Handle_) throw EInvalidOperation("Cannot print to " + FileName_);
    DOCINFO info{int(sizeof(DOCINFO)), Title_.c_str(), FileName_.c_str(), nullptr, 0};
    if (StartDoc(Handle_, &info) <= 0 || StartPage(Handle_) <= 0) {
        DeleteDC(Handle_);
        // Reset before the throw, so Printing() is false and BeginDoc can be tried again.
        Handle_ = nullptr;
        throw EInvalidOperation("Cannot print to " + FileName_);
    }
    PageNumber_ = 1;
    Canvas_.SetHandle(Handle_);
}

void TPrinter::NewPage() {
    if (!Handle_) throw EInvalidOperation("Printer is not printing");
    // The canvas lets go of the device context before the page ends.
    Canvas_.SetHandle(nullptr);
    EndPage(Handle_);
    StartPage(Handle_);
    PageNumber_++;
    Canvas_.SetHandle(Handle_);
}

void TPrinter::EndDoc() {
    if (!Handle_) throw EInvalidOperation("Printer is not printing");
    Canvas_.SetHandle(nullptr);
    EndPage(Handle_);
    int written = ::EndDoc(Handle_);
    DeleteDC(Handle_);
    Handle_ = nullptr;
    PageNumber_ = 0;
    // Thrown only after the cleanup, so a failed write leaves no job open.
    if (written <= 0) throw EInvalidOperation("Cannot write " + FileName_);
}

void TPrinter::Abort() {
    if (!Handle_) return;
    Canvas_.SetHandle(nullptr);
    AbortDoc(Handle_);
    DeleteDC(Handle_);
    Handle_ = nullptr;
    PageNumber_ = 0;
}

TPrinter& Printer() {
    static TPrinter printer;
    return printer;
}
