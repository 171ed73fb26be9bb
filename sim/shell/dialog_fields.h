// Dialog field tables and the small control routines the parameter dialogs
// share. A table moves the values of a plain record into a dialog's
// controls when it opens (setDlgFields) and back when OK is pressed
// (getDlgFields); the routines and the row layout are exports, declared in
// sim/dravel.h, since the dialogs of add-ons use the same tables.
#pragma once

#include "sim/dravel.h"
