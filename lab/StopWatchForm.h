// TStopWatchForm (unit StopWatch): a wall-clock stop watch beside the run.
// Run control restarts, continues and stops it with the simulation while
// it is shown. It counts the time between each start (or continue) and
// the following stop, on the platform's tick count, and shows it as
// minutes and seconds ("mm:ss", the minutes going on past 59) in a format
// of its own that touches no other time text of the program.
#pragma once

#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

#include <string>

class TStopWatchForm : public TForm {
public:
    FORMS_CLASS
    explicit TStopWatchForm(TComponent* owner);
    ~TStopWatchForm() override;

    TLabel* ElapsedTime;
    TButton* StartButton;
    TButton* StopButton;
    TTimer* Timer;

    void Initialize();
    void StartWatch();
    void ContinueWatch();
    void StopWatch();
    void UpdateWatch();
    void FormClose();
    // Whole seconds as "mm:ss".
    static std::string FormatElapsed(double milliseconds);
    double Elapsed() const; // milliseconds counted so far

private:
    double StartInstant_ = 0, LastUpdate_ = 0, Accumulated_ = 0;
    bool Counting_ = false;
};

extern TStopWatchForm* StopWatchForm;
