#pragma once
// Program-wide state: the settings and texts the windows share. One plain
// struct, owned by the main window and handed to every dialog by reference.
#include <array>
#include <cstdint>
#include <string>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/config/settings.h"
#include "core/print/print_job.h"
#include "core/search/sentence.h"

namespace rummix {

// The sentence endings belong to the search; the state keeps the chosen ones.
using search::SentenceEndings;

struct AppState {
    Settings settings;

    std::string program_dir;  // as found; empty when no configuration file was found
    std::string run_dir;      // the directory the program runs from, as found
    std::string config_file;  // program_dir + "\RUMMIX.INI"
    std::string system_temp_dir;
    std::string source_path;
    std::string target_path;
    std::string prompt_text;
    std::string prompt_answer;
    std::string saved_status_text;
    std::string hint_text;

    bool search_running = false;
    bool search_to_end = false;
    bool sentence_mode = false;  // never true together with csv_mode
    bool csv_mode = false;
    SentenceEndings endings;
    bool wrap = false;
    // The face and size print jobs use unless the user picks another font.
    std::string printer_font = "Courier New";
    double printer_font_size = 9;
    // The font chosen in the PRINT dialog for this run; none at first.
    print::ChosenFont chosen_printer_font;
    int last_find_kind = 1;
    // Where the next find within the results begins: 0 from the top, otherwise
    // a one-based position in the results window.
    std::int64_t next_find_start = 0;
    int current_bank = 1;
    std::int64_t results_length = 0;
    std::int64_t lines_found = 0;

    // The directory that holds temp.rmx and temp.bak: the configured temp
    // directory, or the system temp directory when none is configured.
    std::string effective_temp_dir() const {
        return settings.temp_dir.empty() ? system_temp_dir : settings.temp_dir;
    }

    // The results file of the last search that ended normally, and the work
    // file a search writes as it goes: the temp directory as it is on disk
    // (a configured path may differ from it in letter case) and the names as
    // the program always writes them.
    std::string results_file() const { return join_path(map_path(effective_temp_dir()), "temp.rmx"); }
    std::string work_file() const { return join_path(map_path(effective_temp_dir()), "temp.bak"); }
};

}  // namespace rummix
