// The lab program's forms: the seventeen forms, each owned by the
// application, made in the order the program has always made them (the
// main form first; the teacher kit, which loads the default setup, after
// most of the others and before the main form is shown).
#pragma once

class TApplication;
class TMainForm;

TMainForm* CreateLabForms(TApplication& application);
