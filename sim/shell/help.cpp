// Help. The help file "dravel.hlp" is looked for in the current directory,
// then in the start-up directory; there is no help viewer on this system,
// so a found file is not shown and a missing one is reported.
#include "sim/shell/help.h"

#include "sim/model/messages.h"
#include "sim/model/services.h"

#include <string>
#include <unistd.h>

void helpCommand(int, const char*) {
    std::string startUp = std::string(getStartUpDir()) + "/dravel.hlp";
    if (access("dravel.hlp", R_OK) != 0 && access(startUp.c_str(), R_OK) != 0)
        alertMsg("Can not find 'dravel.hlp'");
}
