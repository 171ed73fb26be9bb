// Help requests: the contents, a key of the help file, help on help.
#pragma once

void helpCommand(int command, const char* key); // key null for the contents
constexpr int HELP_CONTENTS = 3;
constexpr int HELP_KEY = 0x101;
constexpr int HELP_HELPONHELP = 4;
