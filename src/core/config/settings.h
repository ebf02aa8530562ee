#pragma once
// The settings that last across runs: their start values, as the start-up
// gives them before the configuration file is read, and the fields that the
// configuration loader overwrites. Plain data, shared by the program's windows.
#include <array>
#include <optional>
#include <string>

namespace rummix {

inline constexpr int kFileButtons = 40;
inline constexpr const char* kUnassignedHelp =
    "This is key is not assigned - EDIT Rummix's INI file to Change or use the Drag/Drop "
    "Feature from the source file box to This button to redefine the button and redefine the "
    "help text information. See help on Drag/Drop.";

// One favourite file button: the file, the help text shown on a right click,
// and the header line shown above the results.
struct FileButton {
    std::string path;
    std::string help = kUnassignedHelp;
    std::string header;
};

// The seven web search engines, in the order of the configuration keys.
enum Engine { Thunderstone, Lycos, Dogpile, Yahoo, Altavista, Go2net, Webcrawler, EngineCount };

// The configuration key that names an engine's host.
inline const char* host_key(Engine e) {
    static const char* const keys[EngineCount] = {
        "WEBHOST_THUNDERSTONE", "WEBHOST_LYCOS",  "WEBHOST_DOGPILE",   "WEBHOST_YAHOO",
        "WEBHOST_ALTAVISTA",    "WEBHOST_GO2NET", "WEBHOST_WEBCRAWLER"};
    return keys[e];
}

// The program's own pages opened in the browser: the home page, the
// "Searchables" page, and the web help page as the Help menu and as the help
// window reach it.
enum WebPage { HomePage, SearchablesPage, WebHelpMenuPage, WebHelpWindowPage, WebPageCount };

// The configuration key that gives a page's address.
inline const char* page_key(WebPage p) {
    static const char* const keys[WebPageCount] = {"HOMEPAGE_ADDRESS", "SEARCHABLES_ADDRESS",
                                                   "WEBHELP_MENU_ADDRESS", "WEBHELP_WINDOW_ADDRESS"};
    return keys[p];
}

struct Settings {
    std::string font_face = "COURIER NEW";  // COURIER NEW, ARIAL or TIMES
    int colour_choice = 10;                 // 10 light green, 9 blue, 8 yellow, 7 orange
    bool show_tips = true;
    std::string browser_path;  // kept across a re-read unless set
    std::string sentence_extension;
    std::optional<int> font_size;  // DEFAULT_FONT_SIZE, applied at once
    std::string excel_path;
    std::string word_path;
    int csv_spacing = 5;
    std::string editor_name = "WINWORD";
    int status_interval = 50;
    int screen_percent = 0;  // 0: not set
    int screen_top = 10;     // twips
    int screen_left = 10;    // twips
    bool auto_detect = false;
    bool highlight_terms = true;  // the results window marks the search terms
    std::array<bool, EngineCount> engines{true, true, true, true, true, true, true};
    // Each engine's search host and each page's address, as configured (letter
    // case kept); empty means the built-in default (web/web_search.h, web/pages.h).
    std::array<std::string, EngineCount> engine_hosts;
    std::array<std::string, WebPageCount> web_pages;
    std::string temp_dir;  // kept across a re-read unless set
    std::array<FileButton, kFileButtons> buttons = default_buttons();

    static std::array<FileButton, kFileButtons> default_buttons() {
        std::array<FileButton, kFileButtons> b;
        for (int i = 0; i < kFileButtons; ++i) b[i].path = (i < 9 ? "File0" : "File") + std::to_string(i + 1);
        return b;
    }
};

}  // namespace rummix
