/*
 * Builds the clock window around one centred label, whose text UpdateClock replaces with the time
 * it is given.
 */
#include "lab/ClockForm.h"

#include "platform/forms/NumberText.h"

TClockForm* ClockForm = nullptr;

const TClassInfo& TClockForm::StaticClassInfo() {
    static const TClassInfo info("TClockForm", &TForm::StaticClassInfo());
    return info;
}

TClockForm::TClockForm(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName("ClockForm");
    SetCaption("Sim Time");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientWidth(104);
    SetClientHeight(21);
    ClockTime = new TLabel(this);
    ClockTime->SetName("ClockTime");
    ClockTime->SetParent(this);
    // Automatic sizing is off so that the label can fill the window and centre its text there.
    ClockTime->SetAutoSize(false);
    ClockTime->SetAlign(TAlign::alClient);
    ClockTime->SetAlignment(TAlignment::taCenter);
    ClockTime->Font().SetName("Courier New");
    ClockTime->Font().SetHeight(-16);
    ClockTime->Font().SetStyle(fsBold);
    // The same text UpdateClock gives for 0.
    ClockTime->SetCaption("0.0");
    EndLoading();
    ClockForm = this;
}

TClockForm::~TClockForm() {
    // A later instance keeps its place in the global.
    if (ClockForm == this) ClockForm = nullptr;
}

// A time of 12.34 shows as 12.3.
void TClockForm::UpdateClock(double time) {
    ClockTime->SetCaption(FloatToStrF(time, TFloatFormat::ffFixed, 10, 1));
}
