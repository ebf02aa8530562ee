/*
 * Decides whether a record holds the required terms and lacks the NOT term, without regard to
 * case. The constructor turns the terms into upper-case match text and prepares cheap searches
 * over raw bytes: a finder for one whole required term, or else a few candidate bytes. may_match()
 * uses these to drop records that cannot match, and test() converts only the others and compares
 * them in full. When record and terms are all ASCII, test() skips the conversion and lets one
 * finder per term decide. choose_finder_by_sample() can replace the guess behind the finder with
 * counts from real text.
 */
#include "core/search/match.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/search/scan.h"
#include "core/search/text_case.h"

namespace rummix::search {

namespace {

bool contains(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    return ::memmem(hay.data(), hay.size(), needle.data(), needle.size()) != nullptr;
}

// How often a byte turns up in text and logs, roughly, per mille; the rarest
// byte of a term makes the best candidate.
int byte_weight(unsigned char b) {
    // Holds all 26 letters, so the strchr below always finds one. Each place costs 7: e at 1
    // weighs 193, z at 26 weighs 18.
    static const char* const kOrder = " etaoinsrhldcumfpgwybvkxjqz";  // most to least common
    // A capital counts as about an eighth of its small letter: E is 193 / 8 + 1 = 25.
    if (b >= 'A' && b <= 'Z') return byte_weight(static_cast<unsigned char>(b + 32)) / 8 + 1;
    if (b >= 'a' && b <= 'z') {
        const char* at = std::strchr(kOrder, b);
        return 200 - static_cast<int>(at - kOrder) * 7;
    }
    if (b == ' ') return 400;
    if (b >= '0' && b <= '9') return 60;
    if (b == '.' || b == ',' || b == ':' || b == '-' || b == '/' || b == '=' || b == '_') return 40;
    if (b < 0x80) return 10;
    return 5;
}

}  // namespace

Matcher::Matcher(const Terms& terms) {
    // The order matters everywhere below: 0 to 2 are required, 3 must be absent.
    const std::string* src[4] = {&terms.find, &terms.and1, &terms.and2, &terms.not_term};
    for (int i = 0; i < 4; ++i) {
        terms_[i] = match_text(*src[i]);
        if (!src[i]->empty()) empty_ = false;
    }
    choose_candidates();
    choose_finder();
}

int Matcher::terms_given() const {
    return static_cast<int>(
        std::count_if(std::begin(terms_), std::end(terms_), [](const std::string& t) { return !t.empty(); }));
}

namespace {

// The finder for a term in ASCII records, where a letter's two cases differ only in bit 0x20: E
// gives lower e and fold 0x20, while 5 stays 5 with fold 0. No extras are set, so it does not
// serve records with other bytes.
scan::TermFinder ascii_finder(const std::string& term) {
    scan::TermFinder f;
    for (char ch : term) {
        auto b = static_cast<unsigned char>(ch);
        bool letter = b >= 'A' && b <= 'Z';
        f.lower += static_cast<char>(letter ? b + 32 : b);
        f.fold += static_cast<char>(letter ? 0x20 : 0);
    }
    f.o1 = 0;
    f.o2 = term.empty() ? 0 : term.size() - 1;
    return f;
}

}  // namespace

void Matcher::choose_finder() {
    all_ascii_ = true;
    for (int t = 0; t < 4; ++t) {
        if (!is_ascii(terms_[t])) all_ascii_ = false;
        ascii_[t] = ascii_finder(terms_[t]);
    }
    int best = 0;
    // The NOT term is left out: a record without it may well match, so its absence rules nothing
    // out.
    for (int t = 0; t < 3; ++t) {
        const std::string& term = terms_[t];
        // A term with a line end in it never fits in a line (a stretch may be
        // cut at any line start), and is left to the full test.
        if (term.empty() || !is_ascii(term) || term.find_first_of("\r\n") != std::string::npos) continue;
        scan::TermFinder f;
        std::set<unsigned char> extras;
        for (char ch : term) {
            auto b = static_cast<unsigned char>(ch);
            bool letter = b >= 'A' && b <= 'Z';
            f.lower += static_cast<char>(letter ? b + 32 : b);
            f.fold += static_cast<char>(letter ? 0x20 : 0);
            // Non-ASCII characters can upper-case to an ASCII letter, and the raw record holds
            // them in another form. Their lead bytes go into extras; for U+017F, say, that is
            // 0xC5.
            for (char32_t p : code_points_upper_to(b)) {
                if (p < 0x80) continue;
                char enc[4];
                encode_utf8(p, enc);
                extras.insert(static_cast<unsigned char>(enc[0]));
            }
        }
        // Too many lead bytes for a finder; choose_candidates() still considers the term.
        if (extras.size() > 4) continue;
        f.extras.assign(extras.begin(), extras.end());
        // The two rarest positions, the farther apart the better on a tie.
        std::size_t a = 0;
        for (std::size_t i = 1; i < term.size(); ++i)
            if (byte_weight(static_cast<unsigned char>(f.lower[i])) <
                byte_weight(static_cast<unsigned char>(f.lower[a])))
                a = i;
        // b == a means that no second position is chosen yet, and a term of one byte keeps it so.
        // For "error" a is 1, the first r; b goes from 0 to 2 and then to 4, an r as rare but
        // farther off, which gives o1 = 1 and o2 = 4.
        std::size_t b = a;
        for (std::size_t i = 0; i < term.size(); ++i) {
            if (i == a) continue;
            auto wi = byte_weight(static_cast<unsigned char>(f.lower[i]));
            if (b == a || wi < byte_weight(static_cast<unsigned char>(f.lower[b])) ||
                (wi == byte_weight(static_cast<unsigned char>(f.lower[b])) &&
                 (i > a ? i - a : a - i) > (b > a ? b - a : a - b)))
                b = i;
        }
        f.o1 = std::min(a, b);
        f.o2 = std::max(a, b);
        // Lower is better. Common bytes and each extra lead byte make a term dearer, and length
        // makes it cheaper up to 12 bytes. "error" without extras scores 144 + 144 - 20 = 268.
        int score = byte_weight(static_cast<unsigned char>(f.lower[a])) +
                    byte_weight(static_cast<unsigned char>(f.lower[b])) +
                    40 * static_cast<int>(extras.size()) -
                    4 * static_cast<int>(std::min<std::size_t>(term.size(), 12));
        // Copied before f is moved from below; choose_finder_by_sample() picks among these.
        finder_choices_.push_back(f);
        if (!has_finder_ || score < best) {
            best = score;
            finder_ = std::move(f);
            has_finder_ = true;
        }
    }
}

void Matcher::choose_candidates() {
    // For each character of a required term, the first bytes of everything
    // that upper-cases to it, in UTF-8 and in Windows-1252: a record without
    // any of them cannot hold the term.
    int best_weight = 0;
    for (int t = 0; t < 3; ++t) {
        const std::string& term = terms_[t];  // valid UTF-8 (match_text)
        const auto* s = reinterpret_cast<const unsigned char*>(term.data());
        std::size_t i = 0;
        while (i < term.size()) {
            char32_t c;
            int len = decode_utf8(s + i, term.size() - i, c);
            if (len == 0) {
                ++i;
                continue;
            }
            std::set<unsigned char> leads;
            std::vector<char32_t> forms = code_points_upper_to(c);
            forms.push_back(c);
            for (char32_t p : forms) {
                char enc[4];
                encode_utf8(p, enc);
                leads.insert(static_cast<unsigned char>(enc[0]));
                // The raw record may be in either encoding, so the character's Windows-1252 byte
                // counts beside its UTF-8 lead byte.
                if (int b = cp1252_byte(p); b >= 0) leads.insert(static_cast<unsigned char>(b));
            }
            i += static_cast<std::size_t>(len);
            if (leads.size() > 4) continue;
            // The set is as common as its bytes together: z and Z weigh 18 + 3 = 21, e and E 193 +
            // 25 = 218, so a Z in a term is preferred to an E. One character's set is enough, as
            // every required term must be there.
            int weight = 0;
            for (unsigned char b : leads) weight += byte_weight(b);
            if (candidates_.empty() || weight < best_weight) {
                best_weight = weight;
                candidates_.assign(leads.begin(), leads.end());
            }
        }
    }
}

// Counts each choice's finds in the sample and takes the one with the fewest, as each find costs a
// full test. On a tie the earlier term stays.
void Matcher::choose_finder_by_sample(std::string_view sample) {
    if (finder_choices_.size() < 2) return;
    const char* e = sample.data() + sample.size();
    std::size_t best_count = 0;
    const scan::TermFinder* best = nullptr;
    // What was decided on finder_ignores_blanks() stays true.
    const bool blank_free = finder_ignores_blanks();
    for (const scan::TermFinder& f : finder_choices_) {
        // A finder with a blank in its term would change that answer, so it is out.
        if (blank_free && f.lower.find(' ') != std::string::npos) continue;
        std::size_t count = 0;
        for (const char* p = sample.data(); p < e; ++p) {
            p = scan::find_term(f, p, e);
            if (p == e) break;
            // This choice can no longer win, so the rest of the sample need not be searched.
            if (++count >= best_count && best != nullptr) break;
        }
        if (best == nullptr || count < best_count) {
            best = &f;
            best_count = count;
        }
    }
    if (best != nullptr) finder_ = *best;
}

// r must already be match text, like the terms; raw record bytes would miss finds.
bool Matcher::test_upper(std::string_view r) const {
    if (empty_) return true;
    if (!terms_[0].empty() && !contains(r, terms_[0])) return false;
    if (!terms_[1].empty() && !contains(r, terms_[1])) return false;
    if (!terms_[2].empty() && !contains(r, terms_[2])) return false;
    if (!terms_[3].empty() && contains(r, terms_[3])) return false;
    return true;
}

// False is certain, true only means that the full test is worth its cost. With nothing but a NOT
// term there is neither finder nor candidate, and every record passes.
bool Matcher::may_match(std::string_view record) const {
    const char* e = record.data() + record.size();
    if (has_finder_) return scan::find_term(finder_, record.data(), e) != e;
    if (candidates_.empty()) return true;
    return scan::find_any(record.data(), e, candidates_.data(), static_cast<int>(candidates_.size())) != e;
}

bool Matcher::test(std::string_view record) {
    if (empty_) return true;
    // Both sides must be ASCII: the finders in ascii_ know only the two cases of ASCII letters.
    if (all_ascii_ && scan::all_ascii(record.data(), record.data() + record.size())) {
        // No byte of an ASCII record changes length when upper-cased, and only
        // ASCII letters change at all: the finders decide.
        const char* b = record.data();
        const char* e = b + record.size();
        for (int t = 0; t < 3; ++t)
            if (!terms_[t].empty() && scan::find_term(ascii_[t], b, e) == e) return false;
        return terms_[3].empty() || scan::find_term(ascii_[3], b, e) == e;
    }
    if (!may_match(record)) return false;
    // Cleared but kept between calls, so its memory is used again; this is also why test() is not
    // const.
    scratch_.clear();
    append_match_text(record, scratch_);
    return test_upper(scratch_);
}

// Fills upper for the caller and, where append_upper() returns true, tests that same text and
// saves a second conversion. Otherwise upper is not used for the test and the record goes through
// test() as it was read.
bool Matcher::upper_and_test(std::string_view record, std::string& upper) {
    upper.clear();
    if (append_upper(record, upper)) return test_upper(upper);
    return test(record);
}

}  // namespace rummix::search
