#pragma once
// The configuration writer. The program never rewrites RUMMIX.INI: a changed
// setting is stored by appending lines, and because the loader lets the last
// line win, an appended line overrides every earlier one at the next start.
// Before most appends the file is copied to rummix.bak beside it.
//
// Nothing here shows a message: each routine returns the error, and the
// window that called it reports it in its own way.
#include <array>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/config/settings.h"

namespace rummix::config {

// The configuration file of a program directory: program_dir + "\RUMMIX.INI".
std::string config_path(const std::string& program_dir);

// Where Bak_ini's failures are reported, and the message box text its callers
// show when it fails (the common error message under that location). A caller
// whose own step fails after the backup ran reports under it too.
inline constexpr const char* kBakIniLocation = "Function Bak_ini() in Rummix's Main ";
std::string bak_ini_message(const Error& e);

// Copies program_dir\rummix.ini (found whatever the letter case of its name)
// to program_dir\rummix.bak, the program's own file (copy_own_file): written
// to a new file beside it, flushed and renamed over the backup, so a failure
// leaves the previous backup whole, and never through a link or over a file
// of another user. 53 when the configuration file is missing.
Error Bak_ini(const std::string& program_dir);

// Appends each text followed by CR LF to the configuration file of
// program_dir in one open, flushed to the disk before the file is closed.
// The file is found whatever the letter case of its name; when there is none
// a new one named RUMMIX.INI is created. When a write fails part-way the file
// is cut back to its former length, so nothing already in it is lost and no
// half line is left.
Error append_config(const std::string& program_dir, const std::vector<std::string>& texts);

// The exact text of each writer. A text that ends in CR LF leaves an empty
// line after the setting once appended (append_config adds the line's own
// CR LF); the seven engine lines are written without one.
std::string find_file_line(const std::string& nn, const std::string& path);
std::string help_file_line(const std::string& nn, const std::string& help);
std::string header_file_line(const std::string& nn, const std::string& header);
std::string set_temp_line(const std::string& dir);
std::string status_interval_line(int interval);
std::string csv_spacing_line(const std::string& spacing_text);
std::string sentence_extension_line(const std::string& extension_text);
std::string auto_detect_line(bool on);
// "HIGHLIGHT SEARCH TERMS = TRUE" or "= FALSE", from the Format menu's check item.
std::string highlight_terms_line(bool on);
std::string winword_line(const std::string& path);
std::string excel_line(const std::string& path);
std::string webbrowser_line(const std::string& path);
// DOGPILE, YAHOO, ALTAVISTA, GO2NET, WEBCRAWLER, THUNDERSTONE, LYCOS, each
// "SEARCHENGINE_X = TRUE" or "= FALSE" as the flag (indexed by Engine) says.
std::vector<std::string> engine_lines(const std::array<bool, EngineCount>& on);
std::string do_not_show_tips_line();
std::string do_show_tips_line();

// The lines that store one file button nn ("01" … "40"): its path, its help
// text, and its header only when a header was chosen (prompt answer "YES")
// and the pending header is not empty.
std::vector<std::string> button_lines(const std::string& nn, const std::string& path, const std::string& help,
                                      const std::string& prompt_answer, const std::string& pending_header);

// Stores one file button: Bak_ini, then the button's lines appended.
// backup_error is for the caller to report with bak_ini_message; it does not
// stop the append. written is false when the append failed (append_error).
struct ButtonKeysResult {
    Error backup_error;
    Error append_error;
    bool written = false;
};
ButtonKeysResult Update_ButtonKeys(const std::string& program_dir, const std::string& nn,
                                   const std::string& filebox_text, const std::string& prompt_text,
                                   const std::string& prompt_answer, const std::string& pending_header);

// The message shown when Update_ButtonKeys could not append.
std::string update_button_keys_message(const Error& e);

}  // namespace rummix::config
