// TOpenDialog: the platform's file dialog for choosing a file to open.
// Execute says whether the user chose one (OK) rather than cancelled;
// FileName is then its full path.
#pragma once

#include "platform/forms/Component.h"

#include <string>

class TOpenDialog : public TComponent {
public:
    FORMS_CLASS
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
    virtual bool Execute();

    std::string FileName() const { return FileName_; }
    void SetFileName(const std::string& name) { FileName_ = name; }
    // "Description|patterns|Description|patterns", as the forms write it.
    std::string Filter() const { return Filter_; }
    void SetFilter(const std::string& filter) { Filter_ = filter; }
    int FilterIndex() const { return FilterIndex_; }
    void SetFilterIndex(int index) { FilterIndex_ = index; }
    std::string InitialDir() const { return InitialDir_; }
    void SetInitialDir(const std::string& dir) { InitialDir_ = dir; }
    std::string Title() const { return Title_; }
    void SetTitle(const std::string& title) { Title_ = title; }
    std::string DefaultExt() const { return DefaultExt_; }
    void SetDefaultExt(const std::string& ext) { DefaultExt_ = ext; }

protected:
    bool Run(bool save, unsigned flags);

private:
    std::string FileName_, Filter_, InitialDir_, Title_, DefaultExt_;
    int FilterIndex_ = 1;
};
