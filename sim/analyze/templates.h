// The names of the add-on's dialog templates and their registration.
#pragma once

constexpr const char* PREFERENCES_TEMPLATE = "ANL_PREFERENCES";
constexpr const char* BANNER_TEMPLATE = "ANL_BANNER";
constexpr const char* LINEARIZE_TEMPLATE = "LINEARIZE";

void registerAddonTemplates(); // at load
