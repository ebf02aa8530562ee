/*
 * Serves the file buttons: the texts and date a click shows, and the binding of a file to a slot.
 * assign_file_button runs the probe first, then changes the slot's header and help, then appends
 * to the configuration file, and sets the path and caption only once that append has succeeded.
 */
#include "core/files/file_buttons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace rummix::files {

std::string slot_number(int n) {
    char nn[8];
    std::snprintf(nn, sizeof nn, "%02d", n);
    return nn;
}

std::string click_location(int n) {
    switch (n) {
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
            return "File Button_Click ";
        default:
            return "File" + slot_number(n) + " Button_Click ";
    }
}

std::string click_error_message(const Error& e, const std::string& location) {
    return common_error_message(e, location) + std::string(CRLF) + kCheckSetting;
}

std::string header_to_show(const std::string& header) {
    return header.find("NO HEADER") == std::string::npos ? header : std::string();
}

std::string Button_Caption(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The cut to 10 comes before the search for the dot: "report.v2.txt" becomes "REPORT.V2." and
    // then "REPORT".
    std::string caption = utf8_prefix(ascii_upper(name), 10);
    const auto dot = caption.find('.');
    if (dot != std::string::npos) caption.resize(dot);
    return caption;
}

std::string fold_to_one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Dropping the carriage return makes a CR LF pair one blank, not two.
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

std::string readable_file_date(const std::string& path, Error& err) {
    const std::string date = file_date_text(path, err);
    if (err) return {};
    // A date can be had for a file that may not be read, so the open is the real test; O_NONBLOCK
    // keeps it from waiting on a pipe that has no writer.
    const int fd = ::open(map_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = error_from_errno(errno);
        return {};
    }
    struct stat st;
    // Opening a directory read-only succeeds, so it has to be told apart here.
    const bool directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    if (directory) {
        err = Error::of(err::PathFileAccess);
        return {};
    }
    return date;
}

Assignment assign_file_button(AppState& state, int n, const std::string& filebox_text) {
    Assignment a;
    // Slots count from 1 and the array from 0, so n must be at least 1.
    FileButton& slot = state.settings.buttons[n - 1];
    const std::string name = trim(filebox_text);
    const bool take_header = state.prompt_answer == "YES";

    std::string header;
    if (take_header) {
        a.probe = Probe_Header(name);
        header = a.probe->header;
        // This return comes before any change to the slot or the configuration file.
        if (header == kBadFile) {
            a.bad_file = true;
            return a;
        }
    }

    std::string pending_header;
    // An empty probe result keeps the slot's earlier header and leaves pending_header empty, so no
    // header line is stored.
    if (take_header && !header.empty()) {
        slot.header = header;
        a.header_bar = header;
        pending_header = header;
    }
    slot.help = state.prompt_text.empty() ? kNoDescription : state.prompt_text;

    a.keys = config::Update_ButtonKeys(state.program_dir, slot_number(n), fold_to_one_line(filebox_text),
                                       fold_to_one_line(state.prompt_text), state.prompt_answer,
                                       fold_to_one_line(pending_header));
    if (!a.keys.written) return a;
    a.caption = Button_Caption(name);
    slot.path = name;
    return a;
}

}  // namespace rummix::files
