/*
 * Decides whether a line closes a sentence record, from the whole line or from marks gathered
 * piece by piece. Both ways share the same flag tests, but the whole-line test leaves the check
 * for a period ending to its caller, while the marks test makes it itself.
 */
#include "core/search/sentence.h"

namespace rummix::search {

namespace {

// The tests of every flag but the period ending itself.
bool ends_record_by_marks(const EndingMarks& m, const SentenceEndings& e) {
    return ((e.fixed_exclamation || e.exclamation) && m.exclamation) ||
           (e.exclamation_quote && m.exclamation_quote) || (e.period_quote && m.period_quote) ||
           (e.question && m.question) || (e.question_quote && m.question_quote);
}

}  // namespace

bool holds_period_ending(std::string_view line) {
    if (line.empty()) return false;
    if (line.back() == '.') return true;
    // A stop with no blank after it, as in "3.5 kg", is passed over and the search goes on.
    for (std::size_t i = line.find('.'); i != std::string_view::npos; i = line.find('.', i + 1))
        if (i + 1 < line.size() && line[i + 1] == ' ') return true;
    return false;
}

bool ends_record(std::string_view line, const SentenceEndings& e) {
    const EndingMarks m = EndingMarks::of(line);
    return e.period || ends_record_by_marks(m, e);
}

void EndingMarks::add(std::string_view piece) {
    for (char c : piece) {
        if (c == ' ' || c == '"') {
            const bool blank = c == ' ';
            if (last == '.') (blank ? period : period_quote) = true;
            if (last == '?') (blank ? question : question_quote) = true;
            if (last == '!') (blank ? exclamation : exclamation_quote) = true;
        }
        // Kept between calls, so a piece that ends in "." and a next one that begins with a blank
        // still set period.
        last = c;
    }
}

void EndingMarks::finish() {
    if (last == '.') period = true;
    if (last == '?') question = true;
    if (last == '!') exclamation = true;
}

EndingMarks EndingMarks::of(std::string_view line) {
    EndingMarks m;
    m.add(line);
    m.finish();
    return m;
}

bool ends_record(const EndingMarks& m, const SentenceEndings& e) {
    // "Wow!" alone gives false even with exclamation on, since it holds no full stop.
    return m.period && (e.period || ends_record_by_marks(m, e));
}

}  // namespace rummix::search
