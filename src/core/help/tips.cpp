#include "core/help/tips.h"

#include <cmath>

#include "core/base/file_write.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/help/line_stream.h"

namespace rummix::help {

namespace {

constexpr int kMaxTipNumber = 32767;
// The most of a tip's line that is kept and shown: a tip is a sentence or
// two, and a line of any length must not cost memory to match.
constexpr std::size_t kMaxTipBytes = 8192;

// The counter's first line, its line end dropped.
bool read_first_line(ByteFile& file, std::string& line) {
    int c;
    while ((c = file.get()) >= 0 && !file.line_end(c)) {
        if (line.size() < 64) line.push_back(static_cast<char>(c));  // a number needs no more
    }
    return !file.error();
}

}  // namespace

std::string tips_file_path(const std::string& program_dir) { return join_path(program_dir, kTipsFileName); }
std::string tip_counter_path(const std::string& program_dir) {
    return join_path(program_dir, kTipCounterFileName);
}

TipChoice choose_tip(const std::string& program_dir) {
    TipChoice choice;
    auto fail = [&choice](const Error& e, const char* location) {
        choice.error = e;
        choice.error.location = location;
        return choice;
    };

    // The counter.
    {
        ByteFile counter;
        if (Error e = counter.open(tip_counter_path(program_dir))) return fail(e, kTipsCounterLocation);
        if (!counter.at_end()) {
            std::string line;
            if (!read_first_line(counter, line)) return fail(counter.error(), kTipsCounterLocation);
            const long long n = round_half_even(leading_number(line));
            if (n < -32768 || n > kMaxTipNumber) return fail(Error::of(err::Overflow), kTipsCounterLocation);
            choice.number = static_cast<int>(n);
        }
        if (counter.error()) return fail(counter.error(), kTipsCounterLocation);
    }

    // The tips, counted line by line from the top.
    ByteFile tips;
    if (Error e = tips.open(tips_file_path(program_dir))) return fail(e, kTipsOpenLocation);
    CaselessFinder end_of_tips("ENDOFTIPS");
    int count = 0;
    bool went_round = false;
    for (;;) {
        if (tips.at_end()) {
            if (tips.error()) return fail(tips.error(), kTipsReadLocation);
            choice.text = kNoTipText;
            return choice;
        }
        ++count;
        const bool wanted = count == choice.number;
        std::string line;
        end_of_tips.reset();
        bool is_end = false;
        int c;
        while ((c = tips.get()) >= 0 && !tips.line_end(c)) {
            if (wanted && line.size() <= kMaxTipBytes) line.push_back(static_cast<char>(c));
            if (!is_end) is_end = end_of_tips.feed(c);
        }
        if (tips.error()) return fail(tips.error(), kTipsReadLocation);
        if (is_end) {
            choice.number = 1;
            if (went_round) {
                // "ENDOFTIPS" is the first line: there is no tip to show.
                choice.text = kNoTipText;
                return choice;
            }
            went_round = true;
            count = 0;
            if (!tips.seek(0)) return fail(tips.error(), kTipsReadLocation);
            continue;
        }
        if (wanted) {
            choice.found = true;
            choice.text = utf8_prefix(line, kMaxTipBytes);
            return choice;
        }
    }
}

int next_tip_number(int number) { return number >= kMaxTipNumber ? 1 : number + 1; }

Error write_tip_counter(const std::string& program_dir, int number) {
    return write_own_file(map_path(tip_counter_path(program_dir)), std::to_string(number) + "\r\n");
}

}  // namespace rummix::help
