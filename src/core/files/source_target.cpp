#include "files/source_target.h"

#include "base/file_write.h"
#include "base/paths.h"
#include "base/text.h"

namespace rummix::files {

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
    const std::string host = map_target_path(target_path);
    if (how == Transfer::CopyButton || how == Transfer::CopyMenu) return replace_file(host, data);
    return append_file(host, data);
}

}  // namespace rummix::files
