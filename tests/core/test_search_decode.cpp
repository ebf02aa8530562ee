// Compressed and UTF-16 sources are searched as the text they hold: the
// same results, counts and results file as the text itself in every mode,
// whatever the read size; damaged data fails the run after what was found
// before it is kept; a source that expands without end streams in bounded
// memory and stops at once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

namespace {

// Runs a shell command over the files of d.
void sh(const TempDir& d, const std::string& cmd) {
    ASSERT_EQ(std::system(("cd '" + d.root + "' && " + cmd).c_str()), 0) << cmd;
}

struct ReadAsSink : RecordingSink {
    std::vector<std::string> read_as_notes;
    void read_as(std::string_view as) override { read_as_notes.emplace_back(as); }
};

struct Outcome {
    State state;
    std::string results, results_file, error;
    std::int64_t searched = 0, found = 0;
    std::vector<std::string> read_as;
    std::string last_percent;
};

Outcome search_file(const TempDir& d, const std::string& source, Mode mode, std::size_t buffer,
                    bool raw = false, const std::string& find = "error") {
    Options o;
    o.source = d.path(source);
    o.work_file = d.path("temp.bak");
    o.results_file = d.path("temp.rmx");
    o.terms.find = find;
    o.live.mode = mode;
    o.read_buffer = buffer;
    o.raw = raw;
    ::unlink(o.results_file.c_str());
    ReadAsSink sink;
    SearchRun run(o, sink);
    Outcome out;
    out.state = run_to_end(run);
    out.results = sink.all();
    out.results_file = read_file(o.results_file);
    out.error = run.error().description;
    out.searched = run.lines_searched();
    out.found = run.lines_found();
    out.read_as = sink.read_as_notes;
    if (!sink.statuses.empty()) out.last_percent = sink.statuses.back().percent;
    return out;
}

// Text with words in every mode's reach, characters beyond ASCII (one
// outside the Basic Multilingual Plane) and all three line ends.
std::string sample_text() {
    std::string t;
    for (int i = 0; i < 400; ++i) {
        t += "line " + std::to_string(i) + (i % 7 == 0 ? " an Error here" : " nothing") + ".\r\n";
        if (i % 50 == 0) t += "caf\xc3\xa9,\xf0\x9d\x84\x9e error,field\n";
        if (i % 90 == 0) t += "A sentence runs on\rand ends with ERROR? Then more\r\n";
    }
    return t + "last error";
}

}  // namespace

TEST(SearchDecode, EveryFormReadsAsItsText) {
    TempDir d;
    const std::string text = sample_text();
    d.write("plain.txt", text);
    d.write("half1", text.substr(0, text.size() / 2));
    d.write("half2", text.substr(text.size() / 2));
    d.write("bom8.txt", "\xEF\xBB\xBF" + text);
    sh(d,
       "gzip -c plain.txt > one.gz && gzip -c half1 > many.gz && gzip -1c half2 >> many.gz"
       " && bzip2 -c half1 > many.bz2 && bzip2 -c half2 >> many.bz2"
       " && xz -c half1 > many.xz && xz -c half2 >> many.xz"
       " && zstd -q -c half1 > many.zst && zstd -q -c half2 >> many.zst"
       " && printf '\\377\\376' > le.txt && iconv -f UTF-8 -t UTF-16LE plain.txt >> le.txt"
       " && printf '\\376\\377' > be.txt && iconv -f UTF-8 -t UTF-16BE plain.txt >> be.txt"
       " && gzip -c le.txt > le.gz");
    struct Case {
        const char* file;
        std::vector<std::string> read_as;
    } cases[] = {
        {"one.gz", {"gzip"}},     {"many.gz", {"gzip"}},         {"many.bz2", {"bzip2"}},
        {"many.xz", {"xz"}},      {"many.zst", {"zstd"}},        {"le.txt", {"UTF-16LE"}},
        {"be.txt", {"UTF-16BE"}}, {"le.gz", {"gzip, UTF-16LE"}}, {"bom8.txt", {}},
    };
    for (Mode mode : {Mode::Text, Mode::Sentence, Mode::Csv})
        for (std::size_t buffer : {std::size_t{5}, std::size_t{1} << 16}) {
            const Outcome plain = search_file(d, "plain.txt", mode, buffer);
            ASSERT_EQ(plain.state, State::Finished);
            ASSERT_GT(plain.found, 3);
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << c.file << " mode " << static_cast<int>(mode) << " buffer " << buffer);
                const Outcome o = search_file(d, c.file, mode, buffer);
                EXPECT_EQ(o.state, State::Finished) << "error: " << o.error;
                EXPECT_EQ(o.results, plain.results);
                EXPECT_EQ(o.results_file, plain.results_file);
                EXPECT_EQ(o.searched, plain.searched);
                EXPECT_EQ(o.found, plain.found);
                EXPECT_EQ(o.read_as, c.read_as);
                EXPECT_EQ(o.last_percent, "100");
            }
        }
    // The first line behind a UTF-8 mark: the mark is no part of it.
    const Outcome first = search_file(d, "bom8.txt", Mode::Text, 4096, false, "line 0 ");
    EXPECT_EQ(first.results, "line 0 an Error here.\r\n");
    // Raw: the bytes as they are, nothing decoded, no note.
    const Outcome raw = search_file(d, "one.gz", Mode::Text, 4096, true);
    EXPECT_EQ(raw.state, State::Finished);
    EXPECT_EQ(raw.found, 0);
    EXPECT_TRUE(raw.read_as.empty());
    const Outcome raw_bom = search_file(d, "bom8.txt", Mode::Text, 4096, true, "line 0 ");
    EXPECT_EQ(raw_bom.results, "\xEF\xBB\xBFline 0 an Error here.\r\n");
}

// Damaged data fails the run with the offset of the damage, after the
// results found before it are kept in the window and the results file;
// the other odd inputs are read whole.
TEST(SearchDecode, DamagedAndOddInputs) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "row " + std::to_string(i) + (i % 100 == 0 ? " error\n" : " fine\n");
    d.write("plain.txt", text);
    sh(d,
       "gzip -c plain.txt > a.gz && bzip2 -1c plain.txt > a.bz2 && xz -c plain.txt > a.xz && zstd -q -c "
       "plain.txt > a.zst"
       " && for f in gz bz2 xz zst; do s=$(stat -c %s a.$f); head -c $((s / 2)) a.$f > cut.$f;"
       " cp a.$f bad.$f; printf 'XXXXXXXXXXXXXXXX' | dd of=bad.$f bs=1 seek=$((s / 2)) conv=notrunc "
       "status=none; done"
       " && cp a.gz tail.gz && printf 'garbage after the member' >> tail.gz && : > empty.gz"
       " && for i in $(seq 300); do echo \"line $i error\" | bzip2 -c; done > streams.bz2"
       " && printf '\\377\\376a\\000b\\000\\n\\000c\\000\\075\\330\\n' > odd.txt"
       " && printf '\\377\\376' > bom16.txt && printf '\\357\\273\\277' > bom8.txt");
    const std::uint64_t gz_size = read_file(d.path("a.gz")).size();
    struct Damaged {
        const char* file;
        const char* form;
        bool before_found;     // some results come before the damage
        std::uint64_t at = 0;  // the offset, when it is known exactly
    } damaged[] = {
        {"cut.gz", "gzip", true},  {"cut.bz2", "bzip2", true}, {"cut.xz", "xz", true},
        {"cut.zst", "zstd", true}, {"bad.gz", "gzip", true},   {"bad.bz2", "bzip2", true},
        {"bad.xz", "xz", true},    {"bad.zst", "zstd", true},  {"tail.gz", "gzip", true, gz_size},
    };
    for (const Damaged& c : damaged)
        for (std::size_t buffer : {std::size_t{61}, std::size_t{1} << 20}) {
            SCOPED_TRACE(::testing::Message() << c.file << " buffer " << buffer);
            const Outcome o = search_file(d, c.file, Mode::Text, buffer);
            EXPECT_EQ(o.state, State::Failed);
            EXPECT_EQ(o.error.rfind(std::string("damaged ") + c.form + " data at offset ", 0), 0u) << o.error;
            if (c.at != 0) {
                EXPECT_EQ(o.error, "damaged gzip data at offset " + std::to_string(c.at));
                EXPECT_EQ(o.found, 1000);  // every line before the damage
            }
            if (c.before_found) {
                EXPECT_GT(o.found, 0);
            }
            EXPECT_EQ(o.results_file.size(), o.results.size());
            EXPECT_EQ(o.results_file, o.results);
        }
    const Outcome empty = search_file(d, "empty.gz", Mode::Text, 4096);
    EXPECT_EQ(empty.state, State::Finished);
    EXPECT_EQ(empty.searched, 0);
    const Outcome streams = search_file(d, "streams.bz2", Mode::Text, 7);
    EXPECT_EQ(streams.state, State::Finished);
    EXPECT_EQ(streams.found, 300);
    // An odd byte at the end and a high surrogate without its low half.
    const Outcome odd = search_file(d, "odd.txt", Mode::Text, 1, false, "c");
    EXPECT_EQ(odd.results, "c\xEF\xBF\xBD\xEF\xBF\xBD\r\n");
    for (const char* bom : {"bom16.txt", "bom8.txt"}) {
        const Outcome o = search_file(d, bom, Mode::Text, 4096, false, "x");
        EXPECT_EQ(o.state, State::Finished);
        EXPECT_EQ(o.searched, 0) << bom;
    }
}

namespace {

// CRC-32 as gzip keeps it.
std::uint32_t crc32_of(std::string_view s) {
    std::uint32_t c = 0xffffffff;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The gzip member `member` with a header that holds every optional field:
// an extra field, a file name, a comment and the header's own CRC.
std::string with_every_field(const std::string& member) {
    std::string h = member.substr(0, 10);
    h[3] = 2 | 4 | 8 | 16;
    const std::string extra("RX\x05\x00hello", 9);
    h += std::string{static_cast<char>(extra.size()), '\0'} + extra;
    h += std::string("system.log\0a comment\0", 21);
    const std::uint32_t crc = crc32_of(h);
    h += static_cast<char>(crc & 0xff);
    h += static_cast<char>((crc >> 8) & 0xff);
    return h + member.substr(10);
}

}  // namespace

// A gzip header may hold optional fields and come split over any number of
// reads; one that breaks the format is damage at the byte that breaks it.
TEST(SearchDecode, GzipHeadersOfEveryShape) {
    TempDir d;
    const std::string text = sample_text();
    d.write("plain.txt", text);
    d.write("part1", text.substr(0, text.size() / 3));
    d.write("part2", text.substr(text.size() / 3));
    sh(d, "gzip -nc part1 > m1.gz && gzip -c part2 > m2.gz");  // m2 names its file
    const std::string m1 = with_every_field(read_file(d.path("m1.gz")));
    const std::string m2 = read_file(d.path("m2.gz"));
    d.write("fields.gz", m1 + m2);
    for (std::size_t buffer : {1, 2, 3, 5, 7, 13, 61, 1 << 16}) {
        SCOPED_TRACE(::testing::Message() << "buffer " << buffer);
        const Outcome plain = search_file(d, "plain.txt", Mode::Text, buffer);
        const Outcome o = search_file(d, "fields.gz", Mode::Text, buffer);
        EXPECT_EQ(o.state, State::Finished) << o.error;
        EXPECT_EQ(o.results, plain.results);
        EXPECT_EQ(o.found, plain.found);
    }
    const std::size_t crc_at = 10 + 2 + 9 + 21 + 1;  // the second byte of m1's header CRC
    std::string bad_crc = m1 + m2;
    bad_crc[crc_at] = static_cast<char>(bad_crc[crc_at] ^ 1);
    std::string reserved = m1 + m2;
    reserved[m1.size() + 3] = static_cast<char>(reserved[m1.size() + 3] | 0x20);
    std::string not_deflate = m1 + m2;
    not_deflate[m1.size() + 2] = 7;
    struct Damaged {
        const char* file;
        std::string bytes;
        std::size_t at;
    } damaged[] = {
        {"crc.gz", bad_crc, crc_at},
        {"reserved.gz", reserved, m1.size() + 3},
        {"method.gz", not_deflate, m1.size() + 2},
        {"header_cut.gz", m1 + m2.substr(0, 5), m1.size() + 5},
    };
    for (const Damaged& c : damaged)
        for (std::size_t buffer : {1, 1 << 16}) {
            SCOPED_TRACE(::testing::Message() << c.file << " buffer " << buffer);
            d.write(c.file, c.bytes);
            const Outcome o = search_file(d, c.file, Mode::Text, buffer);
            EXPECT_EQ(o.state, State::Failed);
            EXPECT_EQ(o.error, "damaged gzip data at offset " + std::to_string(c.at));
        }
}

// A source that expands without end (a few kilobytes to gigabytes) is read
// in bounded memory, and STOP ends it at once.
TEST(SearchDecode, BombStreamsAndStops) {
    TempDir d;
    sh(d,
       "head -c 134217728 /dev/zero | tr '\\0' 'a' | zstd -q -c > one.zst"
       " && for i in $(seq 80); do cat one.zst; done > bomb.zst");
    const auto rss_kib = [] {
        std::ifstream in("/proc/self/status");
        std::string key;
        long kib = 0;
        while (in >> key)
            if (key == "VmRSS:") in >> kib;
        return kib;
    };
    Options o;
    o.source = d.path("bomb.zst");
    o.terms.find = "b";
    RecordingSink sink;
    SearchRun run(o, sink);
    const long before = rss_kib();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until)
        ASSERT_EQ(run.step(std::chrono::milliseconds(20)), State::Running);
    EXPECT_LT(rss_kib() - before, 64 * 1024);
    const auto stop_at = std::chrono::steady_clock::now();
    run.stop();
    EXPECT_EQ(run.step(std::chrono::milliseconds(20)), State::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - stop_at, std::chrono::milliseconds(500));
}
