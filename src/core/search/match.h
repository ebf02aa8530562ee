#pragma once
// The match test: a record is a result when it holds the FIND term and both
// AND terms that were given and does not hold the NOT term; letter case is
// ignored (see text_case.h) and no character has a special meaning. With all
// four terms empty every record is a result. Terms and records are compared
// as match text (append_match_text): a term typed in UTF-8 finds its letters
// in a UTF-8 line and in a Windows-1252 line alike.
#include <string>
#include <string_view>
#include <vector>

#include "core/search/scan.h"

namespace rummix::search {

// The four terms as typed; the run upper-cases them once when it starts.
struct Terms {
    std::string find, and1, and2, not_term;
};

class Matcher {
public:
    explicit Matcher(const Terms& terms);

    bool empty_terms() const { return empty_; }
    // How many of the four terms were given.
    int terms_given() const;

    // Tests a record as read (puts its match text into a scratch buffer).
    bool test(std::string_view record);
    // Tests a record's match text (see append_match_text).
    bool test_upper(std::string_view match_text) const;
    // Tests a record as read and puts its upper case, in the record's own
    // encoding, into upper (Sentence mode shows that).
    bool upper_and_test(std::string_view record, std::string& upper);

    // Bytes of which every matching record holds at least one (1 to 4 of
    // them), so that records without any can be passed over unread; empty when
    // the terms give no such set.
    const std::vector<unsigned char>& candidates() const { return candidates_; }
    // A finder for one required ASCII term, when one is given: a record that
    // matches holds a position that it finds.
    const scan::TermFinder* finder() const { return has_finder_ ? &finder_ : nullptr; }
    // Among the required terms that can have a finder, takes the one whose
    // finder finds least in a sample of the text (the first choice is by byte
    // frequency alone). Which finder is used never changes a result, and
    // finder_ignores_blanks() stays as it was.
    void choose_finder_by_sample(std::string_view sample);

    // False only when the record cannot match: it holds no candidate byte, or
    // the finder finds nothing in it.
    bool may_match(std::string_view record) const;
    // Whether a record that holds no find of the finder can be passed over even
    // when its blanks are widened (the finder's term holds no blank).
    bool finder_ignores_blanks() const { return has_finder_ && finder_.lower.find(' ') == std::string::npos; }

    const std::string& term(int i) const { return terms_[i]; }

private:
    void choose_candidates();
    void choose_finder();

    std::string terms_[4];  // FIND, AND, AND, NOT, upper case
    bool empty_ = true;
    std::vector<unsigned char> candidates_;
    scan::TermFinder finder_;
    bool has_finder_ = false;
    std::vector<scan::TermFinder> finder_choices_;
    // A finder for each term when every given term is ASCII: in an ASCII
    // record they decide the test without upper-casing it.
    scan::TermFinder ascii_[4];
    bool all_ascii_ = false;
    std::string scratch_;
};

}  // namespace rummix::search
