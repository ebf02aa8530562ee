/*
 * Turns the results text into printable pages and words the failures of printing. spool_text
 * brings line ends to one form, write_spool stores such text, and lay_out splits it into lines,
 * picks the orientation from the longest one, and fills pages that each begin with the header from
 * add_header. Text is measured and cut in decoded characters rather than bytes, and becomes UTF-8
 * again when it is put on a page.
 */
#include "core/print/print_job.h"

#include <algorithm>

#include "core/base/file_write.h"
#include "core/base/text.h"
#include "core/search/text_case.h"

namespace rummix::print {

namespace {

constexpr int kZone = 14;           // print zones of the time stamp line
constexpr int kPortraitLimit = 55;  // source lines per page
constexpr int kLandscapeLimit = 48;
constexpr std::string_view kContinuationIndent = "     ";  // after the margin: 9 blanks in all

// The lines of a text: each ends at CR LF, CR or LF; text after the last
// line end is a line of its own.
std::vector<std::string_view> split_lines(std::string_view text) {
    // The views point into text, which must outlive them. "a", CR LF, CR LF, "b" gives "a", an
    // empty line and "b"; a line end that closes the text adds no further line, and an empty text
    // gives none.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// The characters of a line: code points of valid UTF-8, else Windows-1252.
std::u32string characters(std::string_view line) {
    std::u32string out;
    out.reserve(line.size());
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // The line is judged as a whole: one invalid sequence makes every byte of it a Windows-1252
    // character, so its length is then its byte count.
    if (search::is_valid_utf8(line)) {
        for (std::size_t i = 0; i < n;) {
            char32_t c = 0;
            const int len = search::decode_utf8(p + i, n - i, c);
            out.push_back(c);
            // Moves on by at least one byte, so the loop ends even if nothing was decoded.
            i += static_cast<std::size_t>(len > 0 ? len : 1);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) out.push_back(search::cp1252_char(p[i]));
    }
    return out;
}

// Printable characters of every script are kept, and backspace, tab, line
// feed and carriage return; other control characters (C0, DEL, C1) go.
bool printable(char32_t c) {
    if (c == 8 || c == 9 || c == 10 || c == 13) return true;
    return c >= 32 && c != 127 && !(c >= 0x80 && c < 0xA0);
}

std::string utf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    char buf[4];
    for (char32_t c : chars) out.append(buf, static_cast<std::size_t>(search::encode_utf8(c, buf)));
    return out;
}

std::size_t char_count(std::string_view utf8_text) { return characters(utf8_text).size(); }

// "    Printed On: mm-dd-yyyy", then blanks to the next print zone and on to
// the zone after it, where "TimeStamped: " begins (column 43 for a date of
// ten characters).
std::string time_stamp_line(const JobInput& in) {
    std::string line = std::string(kMargin) + "Printed On: " + in.date;
    const std::size_t at = char_count(line);
    // For a ten-character date the line so far has 26 characters: 26 / 14 is 1, plus 2 is 3, times
    // 14 is 42, so 16 blanks are added.
    const std::size_t zone = (at / kZone + 2) * kZone;
    line.append(zone - at, ' ');
    return line + "TimeStamped: " + in.time;
}

void add_header(Page& page, const JobInput& in, const std::string& rule, bool first_page) {
    const std::string margin(kMargin);
    page.lines.push_back("");
    page.lines.push_back(margin + "Page " + number_text(page.number));
    page.lines.push_back(time_stamp_line(in));
    page.lines.push_back(margin + "Printed from File: " + in.source_path);
    page.lines.push_back(margin + in.header_bar);
    // The rule is set in by the margin on the first page and starts at the left edge on later
    // ones.
    page.lines.push_back(first_page ? margin + rule : rule);
}

}  // namespace

ChosenFont font_choice(const ChosenFont& old, const std::string& name, double size, bool bold, bool italic) {
    // Too short a name keeps the old choice whole, its size and style included. Otherwise the size
    // is rounded half to even: 10.5 becomes 10 and 11.5 becomes 12.
    if (char_count(name) < 5) return old;
    return {name, bold, static_cast<int>(round_half_even(size)), italic};
}

std::string spool_text(std::string_view window_text) {
    std::string out;
    out.reserve(window_text.size() + window_text.size() / 32 + 2);
    for (std::size_t i = 0; i < window_text.size(); ++i) {
        const char c = window_text[i];
        if (c == '\r') {
            if (i + 1 < window_text.size() && window_text[i + 1] == '\n') ++i;
            out.append(CRLF);
        } else if (c == '\n') {
            out.append(CRLF);
        } else {
            out.push_back(c);
        }
    }
    // Added even when the text already ends with a line end, so "a" with LF spools as "a" and an
    // empty line. An empty window still gives one empty line.
    out.append(CRLF);
    return out;
}

Job lay_out(const JobInput& in) {
    const std::vector<std::string_view> raw = split_lines(in.spool);
    std::vector<std::u32string> lines;
    lines.reserve(raw.size());
    std::size_t longest = 0;
    for (std::string_view r : raw) {
        lines.push_back(characters(r));
        longest = std::max(longest, lines.back().size());  // measured before the filter
    }

    Job job;
    // One long line turns the whole job to landscape; a line of exactly kPortraitWidth characters
    // does not.
    const bool landscape = longest > static_cast<std::size_t>(kPortraitWidth);
    job.width = landscape ? kLandscapeWidth : kPortraitWidth;
    job.orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
    job.line_limit = landscape ? kLandscapeLimit : kPortraitLimit;
    if (!in.chosen.name.empty()) {
        job.font.bold = in.chosen.bold;
        job.font.italic = in.chosen.italic;
    }
    const std::string rule(static_cast<std::size_t>(job.width), '-');
    const std::string margin(kMargin);

    int counter = 0;
    for (std::u32string& line : lines) {
        std::erase_if(line, [](char32_t c) { return !printable(c); });
        const std::size_t length = line.size();
        // Can only happen in landscape: in portrait the longest line fits the width, and the
        // filter can only shorten lines.
        if (!in.wrap && length > static_cast<std::size_t>(job.width)) job.warn_truncation = true;
        // Characters past kHardLimit are dropped, wrapped or not. The first kCutLength of the rest
        // form the printed line, and what remains is printed only when wrapping.
        const std::u32string_view kept = std::u32string_view(line).substr(0, kHardLimit);
        const std::u32string_view printed = kept.substr(0, kCutLength);
        const std::u32string_view continuation =
            length > static_cast<std::size_t>(kCutLength) ? kept.substr(kCutLength) : std::u32string_view();

        if (job.pages.empty()) {
            job.pages.push_back(Page{1, {}});
            add_header(job.pages.back(), in, rule, true);
        }
        if (++counter == job.line_limit) {
            counter = 0;
            job.pages.push_back(Page{job.pages.back().number + 1, {}});
            add_header(job.pages.back(), in, rule, false);
        }
        // Taken after the page break above, so that a line that opened a page goes onto that page.
        Page& page = job.pages.back();
        // An empty line has been counted towards the limit but adds nothing to the page, while a
        // continuation adds a line that is not counted.
        if (!printed.empty()) {
            page.lines.push_back(margin + utf8(printed));
            if (in.wrap && !continuation.empty())
                page.lines.push_back(margin + std::string(kContinuationIndent) + utf8(continuation));
        }
    }
    // Reached only for an empty spool; text from spool_text holds at least one line end and so
    // gives a page in the loop.
    if (job.pages.empty()) {  // a spool text without a line: the header alone
        job.pages.push_back(Page{1, {}});
        add_header(job.pages.back(), in, rule, true);
    }
    return job;
}

Error write_spool(const std::string& host_path, std::string_view spool) {
    return write_own_file(host_path, spool);
}

int step_number(Stage stage) {
    switch (stage) {
        case Stage::Spool:
            return 0;
        case Stage::PrinterStart:
            return 210;
        case Stage::PageBreak:
            return 20;
        case Stage::PrinterEnd:
            return 25;
    }
    return 0;
}

std::string failure_message(const Error& e, std::string_view location, int step) {
    return common_error_message(e, std::string(location)) + std::string(CRLF) + "on line# " +
           number_text(step);
}

}  // namespace rummix::print
