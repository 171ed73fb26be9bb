// TPrinter: print jobs on the platform's PDF printer. BeginDoc opens a job
// of Letter pages at 300 dots per inch going to FileName; Canvas draws on
// the current page; NewPage starts the next; EndDoc writes the file.
#pragma once

#include "platform/forms/Canvas.h"

#include <string>

class TPrinter : public TObject {
public:
    FORMS_CLASS
    TPrinter();
    ~TPrinter() override;

    std::string FileName() const { return FileName_; } // default: "print.pdf" in the settings directory
    void SetFileName(const std::string& name) { FileName_ = name; }
    std::string Title() const { return Title_; }
    void SetTitle(const std::string& title) { Title_ = title; }
    bool Printing() const { return Handle_ != nullptr; }
    int PageWidth() const { return 2550; } // pixels of a Letter page at 300 dots per inch
    int PageHeight() const { return 3300; }
    int PageNumber() const { return PageNumber_; }
    TCanvas& Canvas() { return Canvas_; }

    void BeginDoc(); // EInvalidOperation when a job runs or the file cannot be made
    void NewPage();
    void EndDoc(); // EInvalidOperation when the file cannot be written
    void Abort();

private:
    std::string FileName_;
    std::string Title_;
    HDC Handle_ = nullptr;
    int PageNumber_ = 0;
    TCanvas Canvas_;
};

// The program's printer.
TPrinter& Printer();
