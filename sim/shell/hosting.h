// The shell hosts the model and the engine: it has the engine register its
// block library into the model's type table (sim/engine/block_library.h) and
// fills the tables of what they need from the program (sim/model/host.h,
// sim/engine/engine_host.h) with its windows, wires and frame. startUp does
// it first; a program or test that uses the model and engine without
// starting the shell calls it itself.
#pragma once

void installShellHost();
