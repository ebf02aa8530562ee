#include "core/config/loader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace rummix::config {

namespace {

// Thrown inside one line's processing when a number does not fit 16 bits;
// the line is abandoned and loading goes on with the next one.
struct LineOverflow {
    const char* key;
};

// What the keys of one line see: the line as written, and the line
// upper-cased with its blanks removed at both ends.
struct Line {
    std::string_view raw;
    std::string up;
    // The key whose value is free text that the line begins with, if any:
    // then that key alone is looked for (see text_key_at_start).
    std::string alone;

    // Whether the line holds key; a line that begins with a free-text key
    // holds that key only, whatever its text says.
    bool has(std::string_view key) const { return alone.empty() ? holds(key) : key == alone; }

    // Whether a fixed word of a value (ARIAL, LIGHT BLUE, TRUE, SYSTEM) occurs
    // anywhere in the line.
    bool holds(std::string_view word) const { return up.find(word) != std::string::npos; }

    // The text after the first "=" of the upper-cased line; the whole line
    // when it holds no "=".
    std::string value() const {
        size_t eq = up.find('=');
        return eq == std::string::npos ? up : up.substr(eq + 1);
    }

    // The same, taken from the line as written (letter case kept).
    std::string raw_value() const {
        size_t eq = raw.find('=');
        return std::string(eq == std::string_view::npos ? raw : raw.substr(eq + 1));
    }

    std::string text() const { return trim(value()); }

    // A path or program name: trimmed, in the letter case it was written in,
    // so that of two files whose names differ only in case the one named is
    // the one used.
    std::string path() const { return trim(raw_value()); }

    // The leading number of the value of key, halves to even, as a 16-bit integer.
    int number(const char* key) const {
        double v = std::nearbyint(leading_number(value()));
        if (!(v >= -32768.0 && v <= 32767.0)) throw LineOverflow{key};
        return static_cast<int>(v);
    }
};

std::string two_digits(int n) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The key a line begins with when that key's value is free text (a path, a
// program name, a help text, a header, an address), or "" when the line
// begins otherwise. Such a line sets that key alone, so that text stored for
// the user ("Dataset temperatures 2023" as a help text, a path holding
// "excel = ") is never read back as another setting; every other line is
// searched for every key, as hand-written files expect.
std::string text_key_at_start(const std::string& up) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            "WEBBROWSER", "SENTENCE MODE FILE EXTENSION", "EXCEL = ", "WINWORD = ", "TEXT EDITOR NAME",
            "SET TEMP"};
        for (int e = 0; e < EngineCount; ++e) k.emplace_back(host_key(Engine(e)));
        for (int p = 0; p < WebPageCount; ++p) k.emplace_back(page_key(WebPage(p)));
        for (int i = 1; i <= kFileButtons; ++i) {
            k.push_back("FIND_FILE" + two_digits(i));
            k.push_back("HELP_FILE" + two_digits(i) + "_TEXT");
            k.push_back("HEADER_FILE" + two_digits(i));
        }
        return k;
    }();
    for (const std::string& key : keys)
        if (up.starts_with(key)) return key;
    return {};
}

// Whether a file can be made in dir: a new file of a name of its own
// (trash.txt and a unique ending), made exclusively and removed again, so
// that nothing already there, a link planted in a shared directory say, is
// opened or emptied.
bool probe_temp_dir(const std::string& dir) {
    std::string host = map_path(join_path(dir, "trash.txt")) + ".XXXXXX";
    int fd = ::mkostemp(host.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::unlink(host.c_str());
    return ::close(fd) == 0;
}

std::string probe_failure_message(const std::string& dir) {
    return dir +
           " is specified in this INI file as your Temp directory  but does not exist, the disk is "
           "full, it is write protected, or you do not have priviledge to access that folder. " +
           "\r\n\r\n" + "Please correct the problem and re-start Rummix." + "\r\n\r\n" +
           " You may want to try SET TEMP = SYSTEM ";
}

class Loader {
public:
    Loader(Settings& s, const std::string& system_temp_dir, LoadOutcome& out)
        : s_(s), system_temp_(system_temp_dir), out_(out) {}

    // Applies one line; false when loading must stop. Every line after the
    // first counts, the file's last line included, with or without a line
    // end after it: the seven engine lines are appended without an empty
    // line after them, and the last of them must win at the next start like
    // any other appended setting.
    bool line(std::string_view raw) {
        bool first = line_no_++ == 0;
        if (first) return true;
        Line l{raw, trim(ascii_upper(raw)), {}};
        if (!l.up.empty() && l.up[0] == '/') return true;
        l.alone = text_key_at_start(l.up);
        try {
            return apply(l);
        } catch (const LineOverflow& o) {
            out_.errors.push_back({Error::of(err::Overflow), line_no_, o.key});
            return true;
        }
    }

private:
    bool apply(const Line& l) {
        if (l.has("DEFAULT_FONT")) {
            // Looked for in this order; the last one found is taken.
            for (const char* face : {"COURIER NEW", "ARIAL", "TIMES"})
                if (l.holds(face)) s_.font_face = face;
        }
        if (l.has("BACKGROUND_COLOR_CHOICE")) {
            static const std::pair<const char*, int> colours[] = {
                {"LIGHT GREEN", 10}, {"LIGHT BLUE", 9}, {"LIGHT YELLOW", 8}, {"LIGHT ORANGE", 7}};
            for (const auto& [word, choice] : colours)
                if (l.holds(word)) s_.colour_choice = choice;
        }
        if (l.has("DO_NOTSHOWTIPS")) s_.show_tips = false;
        if (l.has("DO_SHOWTIPS")) s_.show_tips = true;
        if (l.has("WEBBROWSER")) s_.browser_path = l.path();
        if (l.has("SENTENCE MODE FILE EXTENSION")) s_.sentence_extension = l.text();
        if (l.has("DEFAULT_FONT_SIZE")) s_.font_size = l.number("DEFAULT_FONT_SIZE");
        if (l.has("EXCEL = ")) s_.excel_path = l.path();
        if (l.has("WINWORD = ")) s_.word_path = l.path();
        if (l.has("CSV RECORD SPACING")) {
            int n = l.number("CSV RECORD SPACING");
            if (n == 0) {
                n = 5;
                out_.notes +=
                    "CSV RECORD SPACING value was either zero or indeterminate in rummix.ini. The value "
                    "will be set to 5. \r\n\r\n";
            }
            s_.csv_spacing = n;
        }
        if (l.has("TEXT EDITOR NAME")) s_.editor_name = ltrim(l.value());
        if (l.has("STATUSBARCHANGESONLINESEQUAL")) {
            int n = l.number("STATUSBARCHANGESONLINESEQUAL");
            if (n < 50) n = 50;
            if (n > 1000)
                out_.notes +=
                    "Showing Search status every " + l.value() + " line increment as set in Rummix.ini\r\n";
            s_.status_interval = n;
        }
        if (l.has("PERCENT_SCREENSIZE")) s_.screen_percent = l.number("PERCENT_SCREENSIZE");
        if (l.has("SCREEN_TOPEDGE")) s_.screen_top = l.number("SCREEN_TOPEDGE");
        if (l.has("SCREEN_LEFTEDGE")) s_.screen_left = l.number("SCREEN_LEFTEDGE");
        if (l.has("FILE EXTENSION AUTO DETECT MODE")) {
            if (l.holds("TRUE")) s_.auto_detect = true;
            if (l.holds("FALSE")) s_.auto_detect = false;
        }
        if (l.has("HIGHLIGHT SEARCH TERMS")) {
            if (l.has("TRUE")) s_.highlight_terms = true;
            if (l.has("FALSE")) s_.highlight_terms = false;
        }
        static const char* engine_keys[EngineCount] = {"SEARCHENGINE_THUNDERSTONE", "SEARCHENGINE_LYCOS",
                                                       "SEARCHENGINE_DOGPILE",      "SEARCHENGINE_YAHOO",
                                                       "SEARCHENGINE_ALTAVISTA",    "SEARCHENGINE_GO2NET",
                                                       "SEARCHENGINE_WEBCRAWLER"};
        for (int e = 0; e < EngineCount; ++e) {
            if (!l.has(engine_keys[e])) continue;
            if (l.holds("FALSE")) s_.engines[e] = false;
            if (l.holds("TRUE")) s_.engines[e] = true;
        }
        for (int e = 0; e < EngineCount; ++e)
            if (l.has(host_key(Engine(e)))) s_.engine_hosts[e] = trim(l.raw_value());
        for (int p = 0; p < WebPageCount; ++p)
            if (l.has(page_key(WebPage(p)))) s_.web_pages[p] = trim(l.raw_value());
        if (l.has("SET TEMP")) {
            if (l.holds("SYSTEM")) {
                s_.temp_dir = system_temp_;
            } else if (l.up.find('=') != std::string::npos) {
                s_.temp_dir = l.path();
                if (!probe_temp_dir(s_.temp_dir)) {
                    out_.fatal = true;
                    out_.fatal_message = probe_failure_message(s_.temp_dir);
                    return false;
                }
            }
        }
        for (int i = 0; i < kFileButtons; ++i) {
            const std::string nn = two_digits(i + 1);
            FileButton& b = s_.buttons[i];
            if (l.has("FIND_FILE" + nn)) b.path = l.path();
            if (l.has("HELP_FILE" + nn + "_TEXT")) b.help = ltrim(l.raw_value());
            if (l.has("HEADER_FILE" + nn)) b.header = l.value();
        }
        return true;
    }

    Settings& s_;
    const std::string& system_temp_;
    LoadOutcome& out_;
    long long line_no_ = 0;
};

}  // namespace

std::string long_line_note(long long line) {
    return "Line " + std::to_string(line) + " of RUMMIX.INI is longer than " + std::to_string(kMaxLineBytes) +
           " bytes: reading stopped there, and the lines from it on were not read. \r\n\r\n";
}

LoadOutcome load(const std::string& config_file, Settings& s, const std::string& system_temp_dir,
                 const std::function<bool()>& stop) {
    LoadOutcome out;
    std::string host = map_path(config_file);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.read_error = error_from_errno(errno);
        return out;
    }

    Loader loader(s, system_temp_dir, out);
    std::string pending;    // the line read so far
    long long line_no = 1;  // the number of the line in pending
    bool after_cr = false;  // the last byte seen was a CR (an LF right after it belongs to it)
    bool stopped = false;
    char buf[65536];
    // Adds the bytes of the current line to pending; false (and loading ends)
    // when the line grows too long.
    auto keep = [&](const char* bytes, size_t n) {
        if (pending.size() + n <= kMaxLineBytes) {
            pending.append(bytes, n);
            return true;
        }
        out.long_line = line_no;
        return false;
    };
    while (!stopped) {
        if (stop && stop()) {
            out.interrupted = true;
            break;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.read_error = error_from_errno(errno);
            break;
        }
        if (n == 0) break;
        size_t start = 0;
        for (size_t i = 0; i < static_cast<size_t>(n) && !stopped; ++i) {
            char c = buf[i];
            if (c == '\n' && after_cr) {
                after_cr = false;
                start = i + 1;
                continue;
            }
            after_cr = false;
            if (c == '\r' || c == '\n') {
                stopped = !keep(buf + start, i - start) || !loader.line(pending);
                pending.clear();
                ++line_no;
                after_cr = c == '\r';
                start = i + 1;
            }
        }
        if (!stopped) stopped = !keep(buf + start, static_cast<size_t>(n) - start);
    }
    // A last line without a line end is a line all the same.
    if (!stopped && !out.interrupted && !pending.empty()) loader.line(pending);
    ::close(fd);
    return out;
}

}  // namespace rummix::config
