/*
 * Computes start-up values and message texts from a run directory, an environment reader, the
 * shared AppState and plain numbers, for the caller to show or store. Where_Is_Rummix joins the
 * environment scan to the choice of program directory, and it may make the per-user directory on
 * disk on the way. Only reset_to_start_values changes AppState; the panel and error texts just
 * read it, so startup_status_panels shows the start values only when called after the reset.
 */
#include "core/app/startup.h"

#include <cmath>

#include "core/app/display.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/search/processing_options.h"

namespace rummix {

// Entries are numbered from 1 and nothing else bounds the loop, so when none matches, entry has to
// return an empty string past the last one. "Temp=  D:\Work" gives "D:\Work".
std::string system_temp_from_environment(const EnvironmentEntry& entry) {
    for (int i = 1;; ++i) {
        const std::string e = entry(i);
        if (e.empty()) return {};
        const std::string up = ascii_upper(e);
        if (up.find("TEMP=") == std::string::npos || up.find("FULTEMP") != std::string::npos) continue;
        const auto eq = e.find('=');
        return eq == std::string::npos ? ltrim(e) : ltrim(e.substr(eq + 1));
    }
}

std::string missing_config_message(const std::string& run_dir) {
    std::string crlf(CRLF);
    return "Oops ! No RUMMIX.INI file in directory:   " + run_dir + crlf +
           "You are missing important settings and file locations. " + crlf +
           "Some operations will not work properly." + crlf + crlf +
           "rummix.ini should be in the directory with the program's EXE.";
}

WhereIsRummix Where_Is_Rummix(const std::string& run_dir, const EnvironmentEntry& entry) {
    WhereIsRummix out;
    out.system_temp_dir = system_temp_from_environment(entry);

    ProgramDirFacts facts;
    facts.run_has_config = has_config(run_dir);
    // The write test runs only once a configuration is known to be there, so run_writable implies
    // run_has_config.
    facts.run_writable = facts.run_has_config && config_writable(run_dir);
    std::string user_dir;
    if (!facts.run_writable) {
        user_dir = user_program_directory(entry);
        const std::string data_dir = installed_data_directory(run_dir);
        // Beside a read-only configuration the per-user directory serves only
        // when it holds or gets one of its own: it is not made for nothing.
        const bool wanted = !facts.run_has_config || Folder_Exists(user_dir) || has_config(data_dir);
        // The order matters: an empty name or an unwanted directory stops before
        // seed_user_directory runs, and has_config looks only after the seeding, so it sees a file
        // just put there.
        facts.user_dir_exists = !user_dir.empty() && wanted && seed_user_directory(user_dir, data_dir);
        facts.user_has_config = facts.user_dir_exists && has_config(user_dir);
    }
    switch (choose_program_directory(facts)) {
        case ProgramDirChoice::Run:
            out.found_dir = run_dir;
            break;
        case ProgramDirChoice::User:
            out.found_dir = user_dir;
            break;
        case ProgramDirChoice::None:
            break;
    }
    // A chosen directory may still lack a configuration, so it is looked at again here.
    if (out.found_dir.empty() || !has_config(out.found_dir))
        out.message = missing_config_message(out.found_dir.empty() ? run_dir : out.found_dir);
    // This waits until found_dir is settled, since that is the first fallback.
    if (out.system_temp_dir.empty()) out.system_temp_dir = out.found_dir.empty() ? run_dir : out.found_dir;
    return out;
}

std::string program_directory_from(const std::string& found_dir) {
    std::string dir = found_dir;
    const auto eq = dir.find('=');
    if (eq != std::string::npos) dir = ltrim(dir.substr(eq + 1));
    return dir;
}

std::string missing_config_note(const std::string& config_file) {
    return "Missing initialization file: " + config_file + "  While loading. " + std::string(CRLF);
}

std::string command_line_source(const std::string& command_line) { return ltrim(command_line); }

std::string default_target_path(const std::string& program_dir) { return join_path(program_dir, "save.rmx"); }

// The dot is sought in the name alone: "C:\v1.2\tool" gives an empty caption, while
// "C:\bin\longfilename.old.exe" is cut to "longfilename.old" and then to "LONGFILENA".
std::string startup_caption(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return ascii_upper(name.substr(0, dot)).substr(0, 10);
}

std::array<StatusPanel, 8> startup_status_panels(const AppState& state) {
    // Panel 5 names the mode in force. A re-read keeps a Sentence or Comma
    // Delimited mode chosen before it, named as the options dialog names it.
    std::string mode = state.settings.auto_detect ? "Mode: Text/Auto" : "Mode: Text/Normal";
    if (state.sentence_mode || state.csv_mode)
        mode = processing_mode_text(state.sentence_mode, state.csv_mode, state.settings.auto_detect);
    return {{
        {"Lines: ", 1500},
        {"%Done: ", 1000},
        {"Time: ", 1200},
        {"Found:", 1700},
        {mode, 1800},
        {"Bank " + std::to_string(state.current_bank), 800},
        {"Path: " + state.program_dir, 4200},
        {"Temp: " + state.settings.temp_dir, 4200},
    }};
}

std::uint32_t background_colour(int colour_choice) {
    switch (colour_choice) {
        case 9:
            return 0x00FFFFC0;  // light blue
        case 8:
            return 0x00C0FFFF;  // light yellow
        case 7:
            return 0x00C0E0FF;  // light orange
        default:
            return 0x00C0FFC0;  // light green
    }
}

// Trimming and upper-casing serve only the comparison: " times " gives "Times New Roman", but an
// unlisted word comes back with its blanks.
std::string face_family(const std::string& face_word) {
    const std::string w = ascii_upper(trim(face_word));
    if (w == "COURIER NEW") return "Courier New";
    if (w == "ARIAL") return "Arial";
    if (w == "TIMES") return "Times New Roman";
    return face_word;
}

std::string pick_results_face(const std::vector<std::string>& installed) {
    if (auto face = pick_font(installed, "Courier New")) return *face;
    return installed.empty() ? std::string() : installed.front();
}

std::optional<PercentGeometry> percent_geometry(int screen_percent, int screen_width, int screen_height,
                                                int screen_left, int screen_top) {
    if (screen_percent == 0) return std::nullopt;
    PercentGeometry g{};
    // The window size comes first because the pad and header are fitted to it, not to the screen.
    const WindowSize size = percent_window_size(screen_percent, screen_width, screen_height);
    g.window_width = size.width;
    g.window_height = size.height;
    const FittedSizes fitted = fitted_sizes(size.width, size.height, kPadOffsetAtStartUp);
    g.pad_height = fitted.pad_height;
    g.pad_width = fitted.pad_width;
    g.header_width = fitted.header_width;
    g.header_height = fitted.header_height;
    g.window_left = screen_left;
    g.window_top = screen_top;
    return g;
}

std::string startup_error_message(const Error& e, const AppState& state, const std::string& stage) {
    const std::string crlf(CRLF);
    // This text replaces the usual one entirely: the error's own description and the stage are
    // left out, and the two directories are shown instead.
    if (e.number == err::PathNotFound)
        return "Path to INI file does not match environment parameter " + state.program_dir + "." + crlf +
               "or possibly a bad INI file. " + crlf + "calling path was: " + state.run_dir + crlf;
    return common_error_message(e, kLoadLocation) + crlf + "on line#      " + stage;
}

// The stage is left empty here. For PathNotFound the start-up text already ends in a line break,
// so a blank line precedes "File: ".
std::string command_line_file_message(const Error& e, const AppState& state, const std::string& path) {
    return startup_error_message(e, state) + std::string(CRLF) + "File: " + path;
}

void reset_to_start_values(AppState& state) {
    // What must survive is copied into fresh before it overwrites the old settings as a whole. A
    // Settings field not copied here falls back to its default, including everything in a button
    // but its header.
    Settings fresh;
    fresh.temp_dir = state.settings.temp_dir;
    fresh.browser_path = state.settings.browser_path;
    for (int i = 0; i < kFileButtons; ++i) fresh.buttons[i].header = state.settings.buttons[i].header;
    state.settings = fresh;

    // Fields of AppState not assigned below keep their values, among them sentence_mode and
    // csv_mode, which startup_status_panels reads afterwards, and next_find_start and lines_found.
    state.last_find_kind = 1;
    state.search_running = false;
    state.search_to_end = false;
    state.results_length = 0;
    state.wrap = false;
    state.printer_font = "Courier New";
    state.printer_font_size = 9;
    state.endings = SentenceEndings{};
    state.current_bank = 1;
}

}  // namespace rummix
