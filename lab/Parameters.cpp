/*
 * Holds the program's single list of design parameters, handed out by reference, so a caller's
 * changes are seen by everyone who reads it afterwards.
 */
#include "lab/Parameters.h"

#include "platform/forms/StringGrid.h"

#include <string>

namespace {

std::vector<TDesignParameter> parameters;
std::string loadedName;

} // namespace

std::vector<TDesignParameter>& DesignParameters() {
    return parameters;
}

void InitParameters(TScrollBox*, TMemo*) {}

void BuildParameterEditors(TStringGrid*) {}

void ApplyParameters() {}

std::string LoadedParameterSettingsName() {
    return loadedName;
}

void ReadParameterSettings(TStringGrid*, const std::string&) {}
