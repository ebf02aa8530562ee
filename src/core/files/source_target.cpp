/*
 * Splits a dialog filter into entries, switches the comma-delimited mode by the ending of the
 * source name, and moves the results to the target file. window_bytes rebuilds the bytes paragraph
 * by paragraph; transfer_results takes the finished bytes, compares the two paths through
 * target_is_source, and only then replaces or extends the file. transfer_message words a returned
 * Error and needs the same Transfer value to pick its location text.
 */
#include "core/files/source_target.h"

#include "core/base/file_write.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/search/out_file.h"
#include "core/search/result_text.h"
#include "core/search/search_run.h"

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
    // Parts are taken in pairs: "A|*.a|" splits into "A", "*.a" and an empty third part, so the
    // loop ends at i = 2 and the trailing bar adds no entry.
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
    // A name under four characters is compared whole, because size() - 4 would wrap round to a
    // huge start and substr would throw.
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
        case Transfer::CopyButton:
            return " Cpy2Trgt_Click ";
        case Transfer::CopyMenu:
            return "MenuFileCopy2Traget";
        case Transfer::AppendButton:
            return " Command8 - Append File Click";
        case Transfer::AppendMenu:
            return "in Module File_Append_Click";
    }
    return "";
}

std::string transfer_message(Transfer how, const Error& e) {
    std::string text = e.description + std::string(CRLF);
    if (how != Transfer::CopyButton) text += transfer_location(how);
    return text;
}

namespace {

// Whether the paragraph text is what the origin's bytes show.
bool shows(const ParagraphOrigin& origin, const std::string& text) {
    std::string shown;
    append_display_utf8(shown, origin.bytes);
    return shown == text;
}

}  // namespace

std::string window_bytes(const std::vector<WindowParagraph>& paragraphs) {
    std::string out;
    const ParagraphOrigin* carried = nullptr;  // an origin left above its paragraph
    const ParagraphOrigin* before = nullptr;   // the origin the paragraph before was written from
    // Example: Enter at the start of "ab" leaves an empty upper paragraph holding the origin and a
    // lower "ab" holding none. The upper one does not show the origin's bytes, so the origin is
    // carried; the lower one does, so it is written from those bytes.
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const WindowParagraph& p = paragraphs[i];
        const ParagraphOrigin* used = nullptr;
        if (p.origin && shows(*p.origin, p.text))
            used = p.origin;
        else if (carried && shows(*carried, p.text))
            used = carried;
        // A paragraph's own unused origin replaces the carried one. A carried origin that was used
        // is cleared, so it is not written twice; plain typed text leaves it waiting for a later
        // paragraph.
        if (p.origin && used != p.origin)
            carried = p.origin;
        else if (used)
            carried = nullptr;
        if (i > 0) {
            // Serials 7 and 8 in a row are joined by what ended 7; 7 and 9, or typed text between
            // them, get CR LF.
            const bool in_results_order = before && used && used->serial == before->serial + 1;
            out += in_results_order ? before->after : std::string(CRLF);
        }
        out += used ? used->bytes : p.text;
        before = used;
    }
    return out;
}

bool target_is_source(const std::string& source_path, const std::string& target_path) {
    if (trim(source_path).empty()) return false;
    return search::is_same_file(map_path(source_path), map_target_path(target_path));
}

Error transfer_results(Transfer how, const std::string& target_path, const std::string& source_path,
                       const std::string& window_data) {
    if (trim(target_path).empty()) return Error::of(err::BadFileNameOrNumber);
    // Must come before both writes: a copy would replace the source and an append would change it.
    if (target_is_source(source_path, target_path))
        return Error{err::PathFileAccess, target_path + ": " + search::kSourceIsOutput};
    const std::string data = window_data + std::string(CRLF);
    const std::string host = map_target_path(target_path);
    if (how == Transfer::CopyButton || how == Transfer::CopyMenu) return replace_file(host, data);
    return append_file(host, data);
}

}  // namespace rummix::files
