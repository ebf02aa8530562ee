#pragma once
// The settings in force, as text: what a user reads to learn which of many
// appended configuration lines won.
#include <string>

#include "core/config/settings.h"

namespace rummix::config {

// One line "KEY = value\n" per setting, in the order of the configuration
// keys: DEFAULT_FONT, BACKGROUND_COLOR_CHOICE, DO_SHOWTIPS (TRUE/FALSE),
// WEBBROWSER, SENTENCE MODE FILE EXTENSION, DEFAULT_FONT_SIZE (empty when
// unset), EXCEL, WINWORD, CSV RECORD SPACING, TEXT EDITOR NAME,
// STATUSBARCHANGESONLINESEQUAL, PERCENT_SCREENSIZE, SCREEN_TOPEDGE,
// SCREEN_LEFTEDGE, FILE EXTENSION AUTO DETECT MODE, the seven SEARCHENGINE_*,
// SET TEMP, then FIND_FILE01..40, HELP_FILE01..40_TEXT and HEADER_FILE01..40.
// Values are exactly as held (numbers as plain digits); a setting without a
// value prints with nothing after " = ".
std::string show_settings(const Settings& s);

}  // namespace rummix::config
