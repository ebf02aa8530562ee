// Deterministic benchmark corpora for rummix-find.
//
//   gen_corpus KIND MEGABYTES OUTPUT
//
// KIND is one of
//   log    log-like lines, CR LF ends. "Zanzibar" (any letter case) in about one
//          line in 2000, "timeout" in about one in 5; for the three-term case
//          "error" in about 1 in 12, "disk" in about 1 in 4 and "retry" in
//          about 1 in 3 lines, independently.
//   prose  sentence-like text wrapped at about 72 columns, CR LF ends, with
//          sentences ending in ". ", "? ", "! " and '." '; "Zanzibar" in about
//          one line in 2000.
//   csv    comma-separated records of 12 fields, CR LF ends; "Zanzibar" in
//          about one line in 2000.
// The same arguments always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One instance goes by reference through a whole run, and each draw moves its state on. Adding,
// dropping or moving a draw therefore changes every value drawn after it, and with it the corpus.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {  // splitmix64
        // Only this step changes the state, and it wraps modulo 2^64; the lines below scramble the
        // copy in z.
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must not be 0, since the remainder would divide by it.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
    bool one_in(std::uint32_t n) { return below(n) == 0; }
};

// Words that hold none of the search terms, whatever their letter case.
const char* const kWords[] = {
    "alpha",   "bravo",  "charlie", "delta",    "echo",   "foxtrot", "golf",   "hotel",   "india",  "juliet",
    "kilo",    "lima",   "mike",    "november", "oscar",  "papa",    "quebec", "romeo",   "sierra", "tango",
    "uniform", "victor", "whiskey", "xray",     "yankee", "zulu",    "amber",  "basalt",  "cobalt", "dune",
    "ember",   "fjord",  "granite", "harbor",   "island", "jasper",  "kelp",   "lagoon",  "meadow", "nectar",
    "orchard", "pebble", "quartz",  "river",    "saddle", "thicket", "umber",  "valley",  "willow", "yarrow",
    "zephyr",  "the",    "of",      "and",      "to",     "in",      "was",    "for",     "on",     "with",
    "as",      "by",     "at",      "from",     "his",    "her",     "they",   "we",      "you",    "not",
    "but",     "all",    "when",    "there",    "would",  "so",      "up",     "out",     "if",     "about",
    "who",     "get",    "which",   "go",       "me",     "make",    "can",    "like",    "time",   "no",
    "just",    "him",    "know",    "take",     "people", "into",    "year",   "your",    "good",   "some",
    "could",   "them",   "see",     "other",    "than",   "then",    "now",    "look",    "only",   "come",
    "its",     "over",   "think",   "also",     "back",   "after",   "use",    "two",     "how",    "our",
    "work",    "first",  "well",    "way",      "even",   "new",     "want",   "because", "any",    "these",
    "give",    "day",    "most",    "us",       "is"};
// Taken from the array itself, so the list can grow without a second edit, though a new length
// changes which words the same draws pick.
constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

// The generators pick from this with below(3), so a change in the number of spellings needs a
// change there too.
const char* const kRare[] = {"Zanzibar", "ZANZIBAR", "zanzibar"};
const char* const kTimeout[] = {"timeout", "Timeout", "TIMEOUT"};
// None of these holds "error", so in the log the one_in(12) draw alone decides how often that term
// occurs.
const char* const kLevels[] = {"INFO", "DEBUG", "WARN", "TRACE", "NOTICE"};

// Gathers finished lines in memory and writes them in large blocks. It owns the FILE, so pass it
// by reference: a copy would close the same handle again.
class Out {
public:
    // Binary mode keeps the CR LF written by end_line as it is on platforms that translate line
    // ends in text mode.
    explicit Out(const char* path) : f_(std::fopen(path, "wb")) {
        if (!f_) {
            std::perror(path);
            std::exit(1);
        }
        // buf_ is below kBlock before each line is added, so with this headroom a line of up to
        // 4096 bytes fits without the buffer growing.
        buf_.reserve(kBlock + 4096);
    }
    ~Out() {
        flush();
        // stdio may still hold bytes of its own, so a full disk may show up only when the file is
        // closed.
        if (std::fclose(f_) != 0) {
            std::perror("close");
            std::exit(1);
        }
    }
    // Hands out the same string each time. end_line clears it in place, so a reference stays good
    // from one line to the next, which gen_prose relies on.
    std::string& line() { return line_; }
    void end_line() {
        line_ += "\r\n";
        buf_ += line_;
        // Counts the CR LF too, and counts bytes still waiting in buf_, so the generators can test
        // the size without a flush.
        written_ += line_.size();
        line_.clear();
        if (buf_.size() >= kBlock) flush();
    }
    std::uint64_t written() const { return written_; }

private:
    void flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
            std::perror("write");
            std::exit(1);
        }
        buf_.clear();
    }
    static constexpr std::size_t kBlock = 1 << 22;
    std::FILE* f_;
    std::string buf_, line_;
    std::uint64_t written_ = 0;
};

void number(std::string& s, std::uint64_t n) { s += std::to_string(n); }

void words(std::string& s, Rng& r, int n) {
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += kWords[r.below(kWordCount)];
    }
}

// The size is tested before each line, so the file ends with a whole line and passes the target by
// less than one line; a target of 0 writes nothing.
void gen_log(Out& out, Rng& r, std::uint64_t target) {
    std::uint64_t t = 1700000000;
    while (out.written() < target) {
        std::string& s = out.line();
        t += r.below(3);
        char stamp[64];
        // The fields are plain remainders that stay in range, not a calendar conversion. For t =
        // 1700000000 they give 2024-08-03 22:13:20: day number 19675 % 12 = 7 makes month 8, and
        // hour number 472222 % 28 = 2 makes day 3.
        std::snprintf(stamp, sizeof stamp, "2024-%02u-%02u %02u:%02u:%02u.%03u ",
                      1 + unsigned(t / 86400 % 12), 1 + unsigned(t / 3600 % 28), unsigned(t / 3600 % 24),
                      unsigned(t / 60 % 60), unsigned(t % 60), r.below(1000));
        s += stamp;
        s += r.one_in(12) ? (r.one_in(2) ? "ERROR" : "Error") : kLevels[r.below(5)];
        s += " [worker-";
        number(s, r.below(64));
        s += "] req=";
        number(s, r.next() % 100000000);
        s += " path=/api/v2/";
        s += kWords[r.below(kWordCount)];
        s += '/';
        number(s, r.below(100000));
        s += " status=";
        // Gives 200 to 204, 300 to 304, 400 to 404 or 500 to 504.
        number(s, 200 + r.below(4) * 100 + r.below(5));
        s += " ms=";
        number(s, r.below(5000));
        s += ' ';
        words(s, r, 3 + static_cast<int>(r.below(5)));
        // Each extra has its own draw, so one line can hold several terms: error, disk and retry
        // meet in about 1 of 12 * 4 * 3 = 144 lines.
        if (r.one_in(4)) s += r.one_in(2) ? " disk=/dev/sda1" : " DISK full";
        if (r.one_in(3)) s += " retry=" + std::to_string(r.below(9));
        if (r.one_in(5)) {
            s += ' ';
            s += kTimeout[r.below(3)];
            s += " after 30s";
        }
        if (r.one_in(2000)) {
            s += " host=";
            s += kRare[r.below(3)];
        }
        out.end_line();
    }
}

void gen_prose(Out& out, Rng& r, std::uint64_t target) {
    std::string& s = out.line();
    // The repeated entry is a weight: four sentences in seven end in a full stop alone, and one in
    // seven in each of the others.
    const char* const ends[] = {". ", ". ", ". ", ". ", "? ", "! ", ".\" "};
    while (out.written() < target) {
        // One sentence, wrapped into the current line.
        int n = 6 + static_cast<int>(r.below(18));
        for (int i = 0; i < n; ++i) {
            std::string w = kWords[r.below(kWordCount)];
            // Relies on each entry of kWords starting with a lower-case ASCII letter. It comes
            // before the rare word is put in, so that word keeps its own letter case.
            if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
            if (r.one_in(24000)) w = kRare[r.below(3)];  // about one line in 2000 (12 words a line)
            // The 1 is for the blank after the word. With 66 characters in the line, a word of 5
            // still fits (72) and one of 6 wraps (73). A longer sentence ending is not counted, so
            // a line can reach 73.
            if (s.size() + w.size() + 1 > 72) {
                while (!s.empty() && s.back() == ' ') s.pop_back();
                out.end_line();
            }
            s += w;
            s += i + 1 < n ? " " : ends[r.below(7)];
        }
        if (r.one_in(8)) {  // paragraph end
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.end_line();
            // The line was just cleared, so this writes a bare CR LF, the empty line between
            // paragraphs.
            out.end_line();
        }
    }
    // The size is tested only between sentences, so the loop can stop with a line half filled. The
    // destructor writes buf_ alone, and without this the rest would be lost.
    if (!s.empty()) out.end_line();
}

void gen_csv(Out& out, Rng& r, std::uint64_t target) {
    std::uint64_t id = 0;
    while (out.written() < target) {
        std::string& s = out.line();
        number(s, ++id);
        s += ',';
        s += kWords[r.below(kWordCount)];
        s += ' ';
        s += kWords[r.below(kWordCount)];
        s += ',';
        s += r.one_in(2000) ? kRare[r.below(3)] : kWords[r.below(kWordCount)];
        s += ',';
        char date[16];
        std::snprintf(date, sizeof date, "2023-%02u-%02u", 1 + r.below(12), 1 + r.below(28));
        s += date;
        s += ',';
        number(s, r.below(100000));
        s += '.';
        // Starting at 10 gives two decimals each time, with no zero to pad.
        number(s, 10 + r.below(90));
        s += ',';
        s += kLevels[r.below(5)];
        s += ',';
        number(s, r.below(1000));
        // The quoted field holds only listed words and blanks, so nothing inside it needs
        // escaping.
        s += ",\"";
        words(s, r, 1 + static_cast<int>(r.below(3)));
        s += "\",";
        // Up to ten digits do not fit the 32 bits of below(), hence next().
        number(s, r.next() % 10000000000ull);
        s += ',';
        s += kWords[r.below(kWordCount)];
        s += ',';
        number(s, r.below(50));
        s += ',';
        words(s, r, 2 + static_cast<int>(r.below(4)));
        out.end_line();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_corpus log|prose|csv MEGABYTES OUTPUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    // Megabytes to bytes: 10 becomes 10485760. Text that does not start with a number gives 0.
    const std::uint64_t target = std::strtoull(argv[2], nullptr, 10) << 20;
    // The seed depends only on the length of the kind: log and csv both start from 0x5EED0003,
    // prose from 0x5EED0005. The size plays no part, so a smaller log or csv corpus is the
    // beginning of a larger one.
    Rng r{0x5EED0000u + kind.size()};
    // Lives until main returns; its destructor then writes the last, partly filled block and can
    // still end the program with status 1.
    Out out(argv[3]);
    if (kind == "log")
        gen_log(out, r, target);
    else if (kind == "prose")
        gen_prose(out, r, target);
    else if (kind == "csv")
        gen_csv(out, r, target);
    else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    return 0;
}
