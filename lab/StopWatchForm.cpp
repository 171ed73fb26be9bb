/*
 * Measures time as the sum of finished stretches plus the one now counting, in milliseconds from
 * GetTickCount. Starting zeroes the sum and then continues; stopping adds the current stretch. The
 * timer only refreshes the label, so late ticks do not spoil the count. The form's buttons and the
 * main form's run control use the same methods.
 */
#include "lab/StopWatchForm.h"

#include "platform/window.h"

#include <cmath>
#include <cstdio>

TStopWatchForm* StopWatchForm = nullptr;

const TClassInfo& TStopWatchForm::StaticClassInfo() {
    static const TClassInfo info("TStopWatchForm", &TForm::StaticClassInfo());
    return info;
}

TStopWatchForm::TStopWatchForm(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName("StopWatchForm");
    SetCaption("Stop Watch");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientWidth(159);
    SetClientHeight(38);
    ElapsedTime = new TLabel(this);
    ElapsedTime->SetName("ElapsedTime");
    ElapsedTime->SetParent(this);
    ElapsedTime->SetBounds(8, 10, 60, 18);
    ElapsedTime->Font().SetName("Courier New");
    ElapsedTime->Font().SetHeight(-16);
    ElapsedTime->Font().SetStyle(fsBold);
    ElapsedTime->SetCaption("00:00");
    StartButton = new TButton(this);
    StartButton->SetName("StartButton");
    StartButton->SetParent(this);
    StartButton->SetBounds(72, 7, 42, 25);
    StartButton->SetCaption("Start");
    StartButton->OnClick = [this](TObject*) { StartWatch(); };
    StopButton = new TButton(this);
    StopButton->SetName("StopButton");
    StopButton->SetParent(this);
    StopButton->SetBounds(114, 7, 42, 25);
    StopButton->SetCaption("Stop");
    StopButton->OnClick = [this](TObject*) { StopWatch(); };
    Timer = new TTimer(this);
    Timer->SetName("Timer");
    Timer->SetOnTimer([this](TObject*) { UpdateWatch(); });
    EndLoading();
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    Initialize();
    StopWatchForm = this;
}

TStopWatchForm::~TStopWatchForm() {
    if (StopWatchForm == this) StopWatchForm = nullptr;
}

void TStopWatchForm::Initialize() {
    Timer->SetEnabled(false);
    StartButton->SetEnabled(true);
    StopButton->SetEnabled(false);
}

void TStopWatchForm::StartWatch() {
    Accumulated_ = 0;
    ContinueWatch();
}

void TStopWatchForm::ContinueWatch() {
    Timer->SetEnabled(true);
    // A new stretch begins here; earlier ones must already be in Accumulated_, where StopWatch
    // puts them. A run of 5000 ms, a pause and another 2000 ms give 7000, shown as "00:07".
    StartInstant_ = double(GetTickCount());
    Counting_ = true;
    // This also renews LastUpdate_, without which Elapsed would subtract the new start from an
    // older reading.
    UpdateWatch();
    StartButton->SetCaption("Restart");
    StartButton->SetEnabled(false);
    StopButton->SetEnabled(true);
}

void TStopWatchForm::StopWatch() {
    Timer->SetEnabled(false);
    StartButton->SetEnabled(true);
    StopButton->SetEnabled(false);
    // A second stop, or one before any start, has no stretch to add.
    if (!Counting_) return;
    // Up to the moment of the stop, not only to the last tick shown.
    Accumulated_ += double(GetTickCount()) - StartInstant_;
    Counting_ = false;
    ElapsedTime->SetCaption(FormatElapsed(Accumulated_));
}

double TStopWatchForm::Elapsed() const {
    // While counting, this is the time at the last update, not at the moment of the call.
    return Accumulated_ + (Counting_ ? LastUpdate_ - StartInstant_ : 0);
}

void TStopWatchForm::UpdateWatch() {
    LastUpdate_ = double(GetTickCount());
    ElapsedTime->SetCaption(FormatElapsed(Elapsed()));
}

void TStopWatchForm::FormClose() {
    Timer->SetEnabled(false);
    // The current stretch is dropped, not added, so the watch reopens at zero.
    Counting_ = false;
    Accumulated_ = 0;
    ElapsedTime->SetCaption("00:00");
    StartButton->SetCaption("Start");
    StartButton->SetEnabled(true);
    StopButton->SetEnabled(false);
}

std::string TStopWatchForm::FormatElapsed(double milliseconds) {
    // Part seconds are cut off and negative spans show as zero. Minutes run past the hour: 3725900
    // ms is 3725 s, shown as "62:05".
    long long seconds = milliseconds > 0 ? (long long)(std::floor(milliseconds / 1000)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}
