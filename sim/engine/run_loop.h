// The run loop: runSimulation runs a prepared diagram from t0 to the end of
// the range on the user-interface thread, keeping the window system alive
// by taking at most one message per step, pacing to the wall clock when
// asked, repeating for Auto Restart and reporting the end.
#pragma once

struct Node;

void runSimulation(double t0); // the caller has run buildExecutionOrder(true)
// Takes one message off the queue and dispatches it; false when the queue
// was empty or the message was the quit request, which a run keeps and
// posts again once it has ended.
bool pumpMessages();
int canCloseWhileRunning();          // 0: a running simulation refuses to close
const char* getRunStartTimeText();   // date and time of the last start initialisation
int getRunStartTick();               // millisecond tick at which the steps began
double blockOutputValue(Node* node); // the value the fixed-point solver compares
