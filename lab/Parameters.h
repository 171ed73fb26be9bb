// Unit Parameters: the design parameters of the loaded setup, each bound
// by name to a simulation input, and their editors on the Lab Notebook
// page. The editors and the parameter settings files are still to come;
// the list the engines send from is here.
#pragma once

#include "lab/SimEngine.h"

#include <string>
#include <vector>

class TMemo;
class TScrollBox;
class TStringGrid;

struct TDesignParameter {
    std::string Name;
    double Value = 0;
    TSimVariable Input; // the absent variable when no input has that name
};

std::vector<TDesignParameter>& DesignParameters();
void InitParameters(TScrollBox* box, TMemo* comments);
void BuildParameterEditors(TStringGrid* grid);
void ApplyParameters();
std::string LoadedParameterSettingsName();
void ReadParameterSettings(TStringGrid* grid, const std::string& file);
