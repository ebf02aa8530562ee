/*
 * Writes changed settings by adding lines to the end of RUMMIX.INI, which works because the loader
 * lets the last line for a setting win. The *_line functions and engine_lines only build text, in
 * the spelling the loader searches for; append_config puts the line ends on and writes.
 * Update_ButtonKeys joins the steps for one file button: Bak_ini first, then the append.
 */
#include "core/config/writer.h"

#include "core/base/file_write.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/config/loader.h"

namespace rummix::config {

namespace {

const std::string kCrLf(CRLF);

}  // namespace

std::string config_path(const std::string& program_dir) { return join_path(program_dir, "RUMMIX.INI"); }

std::string bak_ini_message(const Error& e) { return common_error_message(e, kBakIniLocation); }

Error Bak_ini(const std::string& program_dir) {
    return copy_own_file(map_path(join_path(program_dir, "rummix.ini")),
                         map_path(join_path(program_dir, "rummix.bak")));
}

// Each text gets a CR LF here, and all of them go out in a single append_file call. A text that
// already ends in CR LF is therefore followed by an empty line, which sets nothing when loaded.
Error append_config(const std::string& program_dir, const std::vector<std::string>& texts) {
    // map_path keeps a name that matches nothing as written, so a new file is RUMMIX.INI.
    std::string data;
    for (const std::string& t : texts) data += t + kCrLf;
    return append_file(map_path(config_path(program_dir)), data);
}

std::string find_file_line(const std::string& nn, const std::string& path) {
    return "Find_File" + nn + " = " + path + kCrLf;
}
std::string help_file_line(const std::string& nn, const std::string& help) {
    // A help text is whatever the user typed: it is cut (at a character
    // boundary) to what fits in a line the loader reads.
    const std::string key = "Help_File" + nn + "_Text= ";
    // The loader's limit counts the key but not the line end. With a two-digit nn the key takes 18
    // bytes, so 65536 - 18 = 65518 bytes are left for the help text.
    return key + utf8_prefix(help, kMaxLineBytes - key.size()) + kCrLf;
}
// No blank follows the "=", because the loader keeps a header's leading blanks and one added here
// would become part of the header.
std::string header_file_line(const std::string& nn, const std::string& header) {
    return "Header_File" + nn + " =" + header + kCrLf;
}
std::string set_temp_line(const std::string& dir) { return "SET TEMP = " + dir + kCrLf; }
// interval is written unchecked; the loader raises a value below 50 to 50.
std::string status_interval_line(int interval) {
    return "STATUSBARCHANGESONLINESEQUAL =" + std::to_string(interval) + kCrLf;
}
// spacing_text is written as given; the loader turns a value that reads as 0 into 5.
std::string csv_spacing_line(const std::string& spacing_text) {
    return "CSV RECORD SPACING = " + spacing_text + kCrLf;
}
std::string sentence_extension_line(const std::string& extension_text) {
    return "SENTENCE MODE FILE EXTENSION = " + extension_text + kCrLf;
}
std::string auto_detect_line(bool on) {
    return std::string("FILE EXTENSION AUTO DETECT MODE = ") + (on ? "TRUE" : "FALSE") + kCrLf;
}
std::string highlight_terms_line(bool on) {
    return std::string("HIGHLIGHT SEARCH TERMS = ") + (on ? "TRUE" : "FALSE") + kCrLf;
}
// This key and EXCEL need exactly one blank on each side of the "=", since the loader searches for
// "WINWORD = " and "EXCEL = " with the blanks included.
std::string winword_line(const std::string& path) { return "WINWORD = " + path + kCrLf; }
std::string excel_line(const std::string& path) { return "EXCEL = " + path + kCrLf; }
std::string webbrowser_line(const std::string& path) { return "WEBBROWSER = " + path + kCrLf; }

// These lines carry no line end of their own, so append_config writes them without empty lines
// between them. The order differs from enum Engine, which is why each key is paired with its
// engine to index on.
std::vector<std::string> engine_lines(const std::array<bool, EngineCount>& on) {
    static const std::pair<const char*, Engine> order[] = {{"SEARCHENGINE_DOGPILE = ", Dogpile},
                                                           {"SEARCHENGINE_YAHOO = ", Yahoo},
                                                           {"SEARCHENGINE_ALTAVISTA = ", Altavista},
                                                           {"SEARCHENGINE_GO2NET = ", Go2net},
                                                           {"SEARCHENGINE_WEBCRAWLER = ", Webcrawler},
                                                           {"SEARCHENGINE_THUNDERSTONE = ", Thunderstone},
                                                           {"SEARCHENGINE_LYCOS = ", Lycos}};
    std::vector<std::string> lines;
    for (const auto& [key, engine] : order)
        lines.push_back(std::string(key) + (on[engine] ? "TRUE" : "FALSE"));
    return lines;
}

// The key alone is the setting here, with no value. Neither of the two keys contains the other, so
// a line switches the tips one way only.
std::string do_not_show_tips_line() { return "Do_notShowTips" + kCrLf; }
std::string do_show_tips_line() { return "Do_ShowTips" + kCrLf; }

std::vector<std::string> button_lines(const std::string& nn, const std::string& path, const std::string& help,
                                      const std::string& prompt_answer, const std::string& pending_header) {
    std::vector<std::string> lines{find_file_line(nn, path), help_file_line(nn, help)};
    // Without an exact, upper-case "YES" and a non-empty header no header line is added, and a
    // header set earlier in the file stays in force.
    if (prompt_answer == "YES" && !pending_header.empty())
        lines.push_back(header_file_line(nn, pending_header));
    return lines;
}

ButtonKeysResult Update_ButtonKeys(const std::string& program_dir, const std::string& nn,
                                   const std::string& filebox_text, const std::string& prompt_text,
                                   const std::string& prompt_answer, const std::string& pending_header) {
    ButtonKeysResult r;
    // The copy has to be made before the append so that it holds the file as it was. A failed
    // backup is recorded but does not hold back the append, so written can be true while
    // backup_error is set.
    r.backup_error = Bak_ini(program_dir);
    r.append_error = append_config(
        program_dir, button_lines(nn, filebox_text, prompt_text, prompt_answer, pending_header));
    r.written = !r.append_error;
    return r;
}

std::string update_button_keys_message(const Error& e) {
    return e.description + " while trying to backup or update rummix's INI file.";
}

}  // namespace rummix::config
