/*
 * Copies one marked block out of the help file in a single forward pass with one step back.
 * read_help_topic first scans lines without keeping them, then returns to the start of the marker
 * line and collects lines until the end marker, the end of the file or an error.
 */
#include "core/help/topics.h"

#include "core/base/paths.h"
#include "core/help/line_stream.h"

namespace rummix::help {

std::string help_file_path(const std::string& program_dir) { return join_path(program_dir, kHelpFileName); }

TopicText read_help_topic(const std::string& help_file, std::string_view marker,
                          std::string_view end_marker) {
    TopicText out;
    ByteFile file;
    if ((out.error = file.open(help_file))) return out;
    if (file.at_end()) {
        out.error = file.error() ? file.error() : Error::of(err::InputPastEnd);
        return out;
    }

    CaselessFinder find_marker(marker);
    CaselessFinder find_end(end_marker);
    bool copying = false;
    for (;;) {
        if (!copying) {
            // Looked through without keeping it; a line that holds the marker
            // is read again from its start, to be kept.
            const std::int64_t line_start = file.tell();
            // Without a reset at each line, a partial match at the end of one line could be
            // completed by the start of the next.
            find_marker.reset();
            bool found = false;
            int c;
            while ((c = file.get()) >= 0 && !file.line_end(c))
                if (find_marker.feed(c)) {
                    found = true;
                    break;
                }
            if (!found) {
                if (file.error()) break;
                if (file.at_end()) break;
                continue;
            }
            // The bytes before the match were not kept, so the line is read again. A failed seek
            // sets the file's error, which is picked up after the loop.
            if (!file.seek(line_start)) break;
            copying = true;
        }
        // A line of the block: kept, unless it holds the end marker.
        const size_t kept = out.text.size();
        find_end.reset();
        bool ends = false;
        int c;
        while ((c = file.get()) >= 0 && !file.line_end(c)) {
            out.text.push_back(static_cast<char>(c));
            if (!ends) ends = find_end.feed(c);
        }
        // A line cut short by a read error is dropped; the whole lines before it stay in the text.
        if (file.error()) {
            out.text.resize(kept);
            break;
        }
        if (ends) {
            out.text.resize(kept);
            break;
        }
        out.text += "\r\n";
        // Tested here so that a line end closing the file does not start another round, which
        // would add an empty line to the block.
        if (file.at_end()) break;
    }
    if (file.error()) out.error = file.error();
    return out;
}

std::string help_failure_message(const Error& e, const std::string& program_dir) {
    if (e.number == err::FileNotFound)
        return "Missing RUMMIXHP.TXT file in directory " + program_dir +
               "\r\nReplace this file- Extract from  RUMMIX.ZIP file.";
    return common_error_message(e, kHelpLocation);
}

}  // namespace rummix::help
