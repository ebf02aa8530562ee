#include "files/source_target.h"

#include "base/file_write.h"
#include "base/paths.h"
#include "base/text.h"

namespace rummix::files {

std::vector<FilterEntry> filter_entries(std::string_view filter) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<FilterEntry> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e{std::string(parts[i]), {}};
        std::string_view patterns = parts[i + 1];
        for (std::size_t start = 0; start <= patterns.size();) {
            std::size_t semi = patterns.find(';', start);
            if (semi == std::string_view::npos) semi = patterns.size();
            const std::string p = trim(std::string(patterns.substr(start, semi - start)));
            if (!p.empty()) e.patterns.push_back(p == "*.*" ? "*" : p);
            start = semi + 1;
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<std::string> source_change_rule(AppState& state, const std::string& text) {
    if (state.sentence_mode || !state.settings.auto_detect) return std::nullopt;
    const std::string ending = ascii_upper(text.size() >= 4 ? text.substr(text.size() - 4) : text);
    if (ending == ".CSV") {
        state.sentence_mode = false;
        state.csv_mode = true;
        return "CSV Mode/Auto";
    }
    if (state.csv_mode) {
        state.csv_mode = false;
        return "Text Mode/Auto";
    }
    return std::nullopt;
}

const char* transfer_location(Transfer how) {
    switch (how) {
    case Transfer::CopyButton: return " Cpy2Trgt_Click ";
    case Transfer::CopyMenu: return "MenuFileCopy2Traget";
    case Transfer::AppendButton: return " Command8 - Append File Click";
    case Transfer::AppendMenu: return "in Module File_Append_Click";
    }
    return "";
}

std::string transfer_message(Transfer how, const Error& e) {
    std::string text = e.description + std::string(CRLF);
    if (how != Transfer::CopyButton) text += transfer_location(how);
    return text;
}

Error transfer_results(Transfer how, const std::string& target_path, const std::string& window_text) {
    if (trim(target_path).empty()) return Error::of(err::BadFileNameOrNumber);
    const std::string data = window_text + std::string(CRLF);
    const std::string host = map_path(target_path);
    if (how == Transfer::CopyButton || how == Transfer::CopyMenu) return replace_file(host, data);
    return append_file(host, data);
}

}  // namespace rummix::files
