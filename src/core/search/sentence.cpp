#include "search/sentence.h"

#include <cstring>

namespace rummix::search {

namespace {

// mark followed by a blank, or mark as the last character.
bool mark_ending(std::string_view line, char mark) {
    if (line.empty()) return false;
    if (line.back() == mark) return true;
    for (std::size_t i = line.find(mark); i != std::string_view::npos; i = line.find(mark, i + 1))
        if (i + 1 < line.size() && line[i + 1] == ' ') return true;
    return false;
}

bool mark_quote(std::string_view line, char mark) {
    const char pair[2] = {mark, '"'};
    return line.find(std::string_view(pair, 2)) != std::string_view::npos;
}

}  // namespace

bool holds_period_ending(std::string_view line) { return mark_ending(line, '.'); }

bool ends_record(std::string_view line, const SentenceEndings& e) {
    if (e.fixed_exclamation && mark_ending(line, '!')) return true;
    if (e.exclamation_quote && mark_quote(line, '!')) return true;
    if (e.exclamation && mark_ending(line, '!')) return true;
    if (e.period_quote && mark_quote(line, '.')) return true;
    if (e.question && mark_ending(line, '?')) return true;
    if (e.question_quote && mark_quote(line, '?')) return true;
    return e.period;
}

}  // namespace rummix::search
