#pragma once
// The decisions of the program's start-up that need no window: the start
// values of the program-wide state, where the program directory and the
// system temp directory are, the command-line file, the file-button captions,
// the status bar texts, the background colours, the screen-percent geometry
// and the start-up's error message.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/program_dir.h"
#include "core/app/state.h"
#include "core/base/errors.h"

namespace rummix {

inline constexpr const char* kMainCaption = "RUMMIX32 Rev 3.19 ";
// The location text of the start-up: its failures, and those of the
// "File  - Command  Line" item that repeats its command-line step, are
// reported under it.
inline constexpr const char* kLoadLocation = "Load Rummix Main Form";

// The system temp directory named by the environment: the first entry that,
// upper-cased, contains "TEMP=" and not "FULTEMP"; its text after the first
// "=" in its own letter case (a path), leading blanks removed (the whole entry
// when it has no "=").
// Empty when no entry qualifies; the scan ends at the first empty entry.
std::string system_temp_from_environment(const EnvironmentEntry& entry);

// What Where_Is_Rummix found.
struct WhereIsRummix {
    std::string found_dir;        // the program directory chosen (program_dir.h), empty when none
    std::string system_temp_dir;  // the environment's, else the found directory, else the run directory
    std::string message;          // the "Oops !" text to show, empty when the found directory has rummix.ini
};

// Scans the environment and chooses the program directory: run_dir when it
// holds a writable rummix.ini (any letter case); otherwise the per-user
// directory that the environment names, made and seeded from the installed
// data directory beside run_dir (program_dir.h). It reports no failure: what
// cannot be read or made counts as absent.
WhereIsRummix Where_Is_Rummix(const std::string& run_dir, const EnvironmentEntry& entry);

// The "Oops !" message for a run directory without the configuration file.
std::string missing_config_message(const std::string& run_dir);

// The program directory made from the found directory, in its own letter case
// (paths keep theirs, so that they are shown as they are on disk); when it
// holds a "=", only the text after the first "=" with leading blanks removed.
std::string program_directory_from(const std::string& found_dir);

// The note put into the results window when the configuration file is missing.
std::string missing_config_note(const std::string& config_file);

// The command-line file as the start-up takes it: leading blanks removed,
// its letter case kept.
std::string command_line_source(const std::string& command_line);

// The default target file: program directory + "/save.rmx", letter case kept.
std::string default_target_path(const std::string& program_dir);

// A file button's caption at start-up: the name after the last separator
// ("\" or "/", as every path the program handles), cut before its last "."
// (empty when it has no "."), upper-cased, at most ten characters.
std::string startup_caption(const std::string& path);

// The eight status bar panels: start texts and widths in twips.
struct StatusPanel {
    std::string text;
    int width_twips;
};
std::array<StatusPanel, 8> startup_status_panels(const AppState& state);

// The background colour (&H00BBGGRR& as 0x00BBGGRR) of a colour choice;
// a choice outside 7..10 gives the light green of choice 10.
std::uint32_t background_colour(int colour_choice);

// The font family that a screen font face word stands for ("COURIER NEW",
// "ARIAL", "TIMES"; letter case ignored); any other word is used as it stands.
std::string face_family(const std::string& face_word);

// The face kept for the results window from the installed fonts, in their
// order: the last whose name contains "Courier New" (letter case ignored),
// else the first; empty when there are none.
std::string pick_results_face(const std::vector<std::string>& installed);

// Window geometry from a screen percent (all in twips). Applies only when the
// percent is not 0.
struct PercentGeometry {
    int window_left, window_top, window_width, window_height;
    int pad_width, pad_height;
    int header_width, header_height;
};
std::optional<PercentGeometry> percent_geometry(int screen_percent, int screen_width, int screen_height,
                                                int screen_left, int screen_top);

// The message the start-up shows for a failing step, under kLoadLocation.
// stage is the text after "on line#      " (empty before the tips are shown).
std::string startup_error_message(const Error& e, const AppState& state, const std::string& stage = {});

// The message for a command-line file that cannot be found or read: the
// start-up's message, then a line naming the file.
std::string command_line_file_message(const Error& e, const AppState& state, const std::string& path);

// Gives the program-wide state its start values before the configuration file
// is read. Settings that have no start value keep theirs, so that a re-read of
// the configuration carries them over: the temp directory, the browser path,
// the file-button headers, the processing mode and the source path.
void reset_to_start_values(AppState& state);

}  // namespace rummix
