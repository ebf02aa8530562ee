#pragma once
// Comma Delimited records laid out as aligned columns. Every comma separates
// (quotes mean nothing), nothing is trimmed. A measuring pass over the whole
// file finds each column's width (its longest field + 1, counting only fields
// that a comma follows); each line is then laid out with every field padded
// to its column's width plus the spacing and the text after the last comma
// left as it is. Lengths count characters: code points in UTF-8 lines, bytes
// otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rummix::search {

class CsvLayout {
public:
    void clear() { widths_.clear(); }
    void measure(std::string_view line);
    // Measures every line of [p, e), a stretch of whole lines each with its
    // end; the same widths as measure() line by line. With short_line it
    // also tells what record_scan::may_hold_short_line(p, e) would.
    void measure_lines(const char* p, const char* e, bool* short_line = nullptr);
    const std::vector<std::int64_t>& widths() const { return widths_; }
    // Widens each column to at least the given widths.
    void widen(const std::vector<std::int64_t>& widths);

    enum class Result { Laid, Blank, Failed };
    // The most bytes a laid-out line may take: a longer one fails, so that
    // memory stays bounded whatever the widths and the spacing.
    static constexpr std::size_t kMostLaidOut = std::size_t{16} << 20;
    // Blank: fewer than 3 characters. Failed: the spacing would leave a field
    // fewer than zero blanks, or the line would grow past kMostLaidOut. A
    // field with no measured width (or one longer than measured) takes its
    // own length + 1.
    Result lay_out(std::string_view line, int spacing, std::string& out) const;
    // Whether lay_out sets the line aside as blank (fewer than 3 characters).
    static bool is_short(std::string_view line);

private:
    void load_acc(std::size_t columns);
    void store_widths();

    std::vector<std::int64_t> widths_;
    std::vector<std::int64_t> acc_;  // measure_lines' working copy
};

}  // namespace rummix::search
