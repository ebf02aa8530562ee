/*
 * Turns the command line into a FindArgs, or into a one-line usage error at the first thing wrong,
 * and holds the help text. parse_args goes through the words once, sorting them into options and
 * file names, and hands the values of --mode, --spacing and --endings to helpers that change their
 * target only when the whole value is good. Rules that concern the line as a whole, such as what
 * may go with --show-config, wait until the loop is over, so the order of the options does not
 * matter to them. The words must come without the program name, since the first one is parsed like
 * the rest. Nothing is printed or opened here; the caller acts on the action and the error it gets
 * back.
 */
#include "cli/args.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace rummix::cli {

namespace {

// Parses a whole 16-bit signed number ("-3", "+7", "12"); anything else fails.
bool parse_spacing(const std::string& text, int& value, std::string& error) {
    std::string_view s = text;
    // from_chars takes a minus but no plus, so one plus is dropped first. "+-3", "++3" and a lone
    // "+" still fail, because from_chars then meets a plus.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    long long n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character it can't use, so "12x" leaves end short of the text.
    // For a number too big for long long it still goes past all the digits, and the text counts as
    // whole.
    const bool whole = !s.empty() && end == s.data() + s.size();
    // An overflow is let through here so that it gets the range message below, not the one about a
    // whole number.
    if (!whole || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "--spacing: '" + text + "' is not a whole number";
        return false;
    }
    // "40000" is caught by its value, but "99999999999999999999" only by ec: from_chars leaves n
    // at 0 on overflow, which would pass as a valid spacing.
    if (ec == std::errc::result_out_of_range || n < std::numeric_limits<std::int16_t>::min() ||
        n > std::numeric_limits<std::int16_t>::max()) {
        error = "--spacing: " + text + " is outside the range -32768 to 32767";
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Names must match exactly, in lower case. On false the mode is untouched and the caller words the
// error.
bool parse_mode(const std::string& text, search::Mode& mode) {
    if (text == "text")
        mode = search::Mode::Text;
    else if (text == "sentence")
        mode = search::Mode::Sentence;
    else if (text == "csv")
        mode = search::Mode::Csv;
    else
        return false;
    return true;
}

// A comma-separated subset of the six sentence endings; the fixed exclamation
// ending stays on whatever the list says.
bool parse_endings(const std::string& text, search::SentenceEndings& e, std::string& error) {
    search::SentenceEndings chosen;
    // A SentenceEndings starts with its endings on, so they are cleared before the list turns on
    // the ones it names.
    chosen.period = chosen.period_quote = chosen.question = false;
    chosen.question_quote = chosen.exclamation_quote = chosen.exclamation = false;
    chosen.fixed_exclamation = true;
    std::size_t start = 0;
    // The test is <= so that the last name is handled too when it is empty. "period," runs a
    // second time with start 7, equal to the size, finds an empty name and skips it; start then
    // becomes 8 and the loop ends. An empty list passes the same way and leaves only the fixed
    // ending on.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string name = text.substr(start, comma - start);
        if (name == "period")
            chosen.period = true;
        else if (name == "period-quote")
            chosen.period_quote = true;
        else if (name == "question")
            chosen.question = true;
        else if (name == "question-quote")
            chosen.question_quote = true;
        else if (name == "exclamation-quote")
            chosen.exclamation_quote = true;
        else if (name == "exclamation")
            chosen.exclamation = true;
        else if (!name.empty()) {
            error = "--endings: unknown ending '" + name +
                    "' (choose from period, period-quote, question, question-quote, "
                    "exclamation-quote, exclamation)";
            return false;
        }
        start = comma + 1;
    }
    e = chosen;
    return true;
}

}  // namespace

ParseOutcome parse_args(const std::vector<std::string>& argv) {
    FindArgs a;
    // Lets --show-config be refused together with a search option, whichever comes first.
    bool search_options = false;  // any option that only a search uses
    bool have_find = false, have_not = false, have_results = false, have_mode = false, have_spacing = false,
         have_endings = false, have_config = false;
    std::vector<std::string> positional;
    auto fail = [](std::string message) { return ParseOutcome{std::nullopt, std::move(message)}; };

    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg == "--") {
            // After "--" even words that begin with a dash are file names, so a source called -x
            // can be given.
            positional.insert(positional.end(), argv.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              argv.end());
            break;
        }
        // A lone "-" is shorter than two characters and so counts as a source, which the help
        // gives as standard input. An empty word lands here too and is refused after the loop.
        if (arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        // Returns at once, so words after it are not checked, while an error in a word before it
        // has already been returned.
        if (arg == "-h" || arg == "--help") {
            a.action = FindArgs::Action::Help;
            return {a, {}};
        }
        if (arg == "--version") {
            a.action = FindArgs::Action::Version;
            return {a, {}};
        }

        // --name VALUE or --name=VALUE
        std::string name = arg;
        std::optional<std::string> inline_value;
        // Splits at the first equals sign only: "--find=a=b" looks for "a=b". Short options are
        // not split, so "-q=1" is reported as unknown under its full text.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        // A new option must be added to one of these two lists and get its own branch below. A
        // flag listed here without a branch would fall into the last else and set quiet.
        const bool is_flag = name == "--count" || name == "--quiet" || name == "-q" || name == "--raw";
        const bool takes_value = name == "--find" || name == "--and" || name == "--not" ||
                                 name == "--results" || name == "--mode" || name == "--spacing" ||
                                 name == "--endings" || name == "--show-config";
        if (!is_flag && !takes_value) return fail("unknown option '" + name + "'");
        if (is_flag) {
            if (inline_value) return fail("option '" + name + "' takes no value");
            if (name == "--count")
                a.count = true;
            else if (name == "--raw")
                a.raw = true;
            else
                a.quiet = true;
            // --quiet is left out, so it may go together with --show-config.
            if (name == "--count" || name == "--raw") search_options = true;
            continue;
        }
        std::string value;
        if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < argv.size()) {
            // The next word is taken whatever it looks like, which makes "--spacing -3" work and
            // "--find --help" a search for "--help". The increment keeps the loop from reading
            // that word again as an option.
            value = argv[++i];
        } else {
            return fail("option '" + name + "' needs a value");
        }
        // Repeats are tracked by flags and not by looking at the stored value, because an empty
        // value such as "--find=" is accepted and would look like one not given.
        auto once = [&](bool& seen) {
            if (seen) return false;
            seen = true;
            return true;
        };
        // Handled before search_options is set below; otherwise --show-config would count as a
        // search option and refuse itself.
        if (name == "--show-config") {
            if (!once(have_config)) return fail("option '--show-config' given twice");
            a.config_file = value;
            continue;
        }
        search_options = true;
        if (name == "--find") {
            if (!once(have_find)) return fail("option '--find' given twice");
            a.terms.find = value;
        } else if (name == "--and") {
            // and_terms is both the count and the next free slot: 0 fills and1, 1 fills and2, and
            // a third --and stops here.
            if (a.and_terms == 2) return fail("at most two '--and' terms");
            (a.and_terms == 0 ? a.terms.and1 : a.terms.and2) = value;
            ++a.and_terms;
        } else if (name == "--not") {
            if (!once(have_not)) return fail("option '--not' given twice");
            a.terms.not_term = value;
        } else if (name == "--results") {
            if (!once(have_results)) return fail("option '--results' given twice");
            // An empty results_file means that no file is wanted, so an empty name has to be
            // refused here or the option would be dropped without a word.
            if (value.empty()) return fail("--results: empty file name");
            a.results_file = value;
        } else if (name == "--mode") {
            if (!once(have_mode)) return fail("option '--mode' given twice");
            if (!parse_mode(value, a.mode))
                return fail("--mode: '" + value + "' is not one of text, sentence, csv");
        } else if (name == "--spacing") {
            if (!once(have_spacing)) return fail("option '--spacing' given twice");
            std::string error;
            if (!parse_spacing(value, a.csv_spacing, error)) return fail(error);
        } else if (name == "--endings") {
            if (!once(have_endings)) return fail("option '--endings' given twice");
            std::string error;
            if (!parse_endings(value, a.endings, error)) return fail(error);
        }
    }

    // Comes before the checks on SOURCE, because --show-config needs no source and allows none.
    if (have_config) {
        if (search_options || !positional.empty()) return fail("--show-config takes no other arguments");
        if (a.config_file.empty()) return fail("--show-config: empty file name");
        a.action = FindArgs::Action::ShowConfig;
        return {a, {}};
    }
    if (positional.empty()) return fail("no SOURCE file given");
    // With more than two names the message still shows only the second.
    if (positional.size() > 1) return fail("one SOURCE file only (got '" + positional[1] + "' as well)");
    a.source = positional[0];
    if (a.source.empty()) return fail("empty SOURCE file name");
    // The action is still Search, its initial value. No term is required: a search without terms
    // is allowed.
    return {a, {}};
}

// One string literal made of adjacent pieces, so the pointer stays valid for the whole run and
// must not be freed. Nothing ties the text to the parser: a change to the options or to a default
// has to be made here as well.
const char* usage_text() {
    return "Usage: rummix-find [OPTION]... SOURCE\n"
           "       rummix-find --show-config INI\n"
           "Print every line (record) of SOURCE that holds the FIND and AND terms and not the\n"
           "NOT term, letter case ignored, exactly as the results file holds it (CR LF line ends).\n"
           "\n"
           "  --find TEXT         term that must occur\n"
           "  --and TEXT          term that must occur as well (up to two)\n"
           "  --not TEXT          term that must not occur\n"
           "                      Terms are taken as typed: blanks count, nothing is special.\n"
           "                      With no terms at all every record is a result.\n"
           "  --results FILE      also write the results to FILE; FILE is replaced only when\n"
           "                      the search ends normally or at damaged compressed data\n"
           "  --count             print only the number of results\n"
           "  --quiet, -q         no status line, progress line or notes on stderr\n"
           "  --raw               search the bytes of SOURCE as they are: a compressed or\n"
           "                      UTF-16 source is not decoded\n"
           "  --mode MODE         text (a line is a record), sentence (lines gathered up to a\n"
           "                      sentence ending) or csv (comma-separated fields laid out as\n"
           "                      aligned columns); default text\n"
           "  --spacing N         csv: blanks after each column beyond its width (default 5;\n"
           "                      0 means 5)\n"
           "  --endings LIST      sentence: which endings close a record, a comma-separated\n"
           "                      subset of period,period-quote,question,question-quote,\n"
           "                      exclamation-quote,exclamation (default all; an exclamation\n"
           "                      mark followed by a blank or at the line's end always ends one)\n"
           "  --show-config INI   load the configuration file INI and print the settings in\n"
           "                      force, one KEY = value line each\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "\n"
           "SOURCE may be a pipe, a FIFO or a device, read to its end; - is standard input.\n"
           "A SOURCE compressed with gzip, bzip2, xz or zstd, or UTF-16 text with a byte-order\n"
           "mark, is searched as the text it holds (told by its content, not its name).\n"
           "\n"
           "Exit status: 0 when something was found, 1 when nothing was, 2 on an error,\n"
           "130 when interrupted.\n";
}

}  // namespace rummix::cli
