// The block library of the engine: each file of block kinds registers the
// evaluation functions of its rows (and its kinds' hooks) into the model's
// block-type table; registerBlockLibrary does them all, and gives the model
// the run services it asks for. The program calls it once at start-up,
// before any block is made.
#pragma once

void registerBlockLibrary();

void registerDisplayBlocks();    // display_blocks.cpp
void registerRoutingBlocks();    // routing_blocks.cpp
void registerArithBlocks();      // arith_blocks.cpp
void registerLogicBlocks();      // logic_blocks.cpp
void registerStateBlocks();      // state_blocks.cpp
void registerNonlinearBlocks();  // nonlinear_blocks.cpp
void registerMapBlocks();        // map_blocks.cpp
void registerSourceBlocks();     // source_blocks.cpp
void registerExportBlocks();     // data_export.cpp
void registerImportBlocks();     // data_import.cpp
void registerConversionBlocks(); // signals.cpp
