/*
 * Builds one string from a Settings object. show_settings fixes the order of the lines and hands
 * each value, already turned into text, to put, which gives every line the same form. The values
 * come from memory and not from the configuration file, so they show what the loader made of it: a
 * status interval written as 20 appears as 50.
 */
#include "core/config/show.h"

#include <cstdio>

namespace rummix::config {

namespace {

void put(std::string& out, const std::string& key, const std::string& value) {
    out += key;
    out += " = ";
    out += value;
    out += '\n';
}

std::string flag(bool b) { return b ? "TRUE" : "FALSE"; }

// Pads to two digits, so buttons[0], passed as 1, gives "01"; buf has room for the numbers up to
// kFileButtons and the closing zero.
std::string nn(int i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02d", i);
    return buf;
}

}  // namespace

std::string show_settings(const Settings& s) {
    std::string out;
    put(out, "DEFAULT_FONT", s.font_face);
    put(out, "BACKGROUND_COLOR_CHOICE", std::to_string(s.colour_choice));
    put(out, "DO_SHOWTIPS", flag(s.show_tips));
    put(out, "WEBBROWSER", s.browser_path);
    put(out, "SENTENCE MODE FILE EXTENSION", s.sentence_extension);
    // An unset size must not be dereferenced; it prints as empty, which keeps it apart from a size
    // of 0.
    put(out, "DEFAULT_FONT_SIZE", s.font_size ? std::to_string(*s.font_size) : std::string());
    put(out, "EXCEL", s.excel_path);
    put(out, "WINWORD", s.word_path);
    put(out, "CSV RECORD SPACING", std::to_string(s.csv_spacing));
    put(out, "TEXT EDITOR NAME", s.editor_name);
    put(out, "STATUSBARCHANGESONLINESEQUAL", std::to_string(s.status_interval));
    put(out, "PERCENT_SCREENSIZE", std::to_string(s.screen_percent));
    put(out, "SCREEN_TOPEDGE", std::to_string(s.screen_top));
    put(out, "SCREEN_LEFTEDGE", std::to_string(s.screen_left));
    put(out, "FILE EXTENSION AUTO DETECT MODE", flag(s.auto_detect));
    put(out, "HIGHLIGHT SEARCH TERMS", flag(s.highlight_terms));
    // Has to follow the order of enum Engine, because e picks both the key here and the flag in
    // s.engines.
    static const char* engines[EngineCount] = {
        "SEARCHENGINE_THUNDERSTONE", "SEARCHENGINE_LYCOS",  "SEARCHENGINE_DOGPILE",   "SEARCHENGINE_YAHOO",
        "SEARCHENGINE_ALTAVISTA",    "SEARCHENGINE_GO2NET", "SEARCHENGINE_WEBCRAWLER"};
    for (int e = 0; e < EngineCount; ++e) put(out, engines[e], flag(s.engines[e]));
    put(out, "SET TEMP", s.temp_dir);
    for (int i = 0; i < kFileButtons; ++i) put(out, "FIND_FILE" + nn(i + 1), s.buttons[i].path);
    for (int i = 0; i < kFileButtons; ++i) put(out, "HELP_FILE" + nn(i + 1) + "_TEXT", s.buttons[i].help);
    for (int i = 0; i < kFileButtons; ++i) put(out, "HEADER_FILE" + nn(i + 1), s.buttons[i].header);
    return out;
}

}  // namespace rummix::config
