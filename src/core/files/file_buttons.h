#pragma once
// The forty favourite file buttons: what a click shows, the caption a button
// gets when a file is bound to it, and the binding itself.
#include <optional>
#include <string>

#include "core/app/state.h"
#include "core/base/errors.h"
#include "core/config/writer.h"
#include "core/files/header_probe.h"

namespace rummix::files {

inline constexpr const char* kNoDescription =
    "A file description has not been User defined - Edit RUMMIX.INI";
inline constexpr const char* kCheckSetting = "Check the setting in  the rummix.ini file.";

// Slot n (1..40) as two digits, "01" to "40".
std::string slot_number(int n);

// The location text of a click on slot n's button.
std::string click_location(int n);

// The message of a failed click: the common error message and the advice to
// check the configuration file.
std::string click_error_message(const Error& e, const std::string& location);

// The header a click puts into the header bar: empty when the header holds
// "NO HEADER" (exact case) anywhere.
std::string header_to_show(const std::string& header);

// The caption a button gets when a file is bound to it: the name after the
// last separator ("\" or "/"), upper-cased, at most 10 characters, cut before
// its first "."; empty for a name that is empty or begins with a dot.
std::string Button_Caption(const std::string& path);

// A typed text made one line: carriage returns removed, each line feed
// replaced by one blank.
std::string fold_to_one_line(const std::string& text);

// The last-modified date and time of a file that is to be read, as a click on
// a file button shows it. Sets err for a name that is no readable file: 53
// for a missing one, 75 for a directory, 70 when reading is refused.
std::string readable_file_date(const std::string& path, Error& err);

// What binding the SOURCE box's file to slot n did, for the window to show.
struct Assignment {
    // The header probe ran (header box checked); its window texts.
    std::optional<ProbeResult> probe;
    // The probe refused the file: nothing else happened.
    bool bad_file = false;
    // The header bar's new text, when a header was taken.
    std::optional<std::string> header_bar;
    // The configuration writer's outcome (backup and append errors).
    config::ButtonKeysResult keys;
    // The button's new caption, when the configuration was written.
    std::optional<std::string> caption;
};

// Binds the file named in the SOURCE box (filebox_text) to slot n, with the
// help text in state.prompt_text and the header choice ("YES"/"NO") in
// state.prompt_answer, as the assignment dialog left them: probes the header
// when asked, updates the slot's record, appends its lines to the
// configuration file (after the backup) and, when that worked, gives the slot
// the file. Line breaks in the texts written are folded, so each setting
// stays one line of the configuration file.
Assignment assign_file_button(AppState& state, int n, const std::string& filebox_text);

}  // namespace rummix::files
