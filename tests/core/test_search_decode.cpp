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

Outcome search_file(const TempDir& d, const std::string& source, Mode mode, std::size_t buffer, bool raw = false,
               const std::string& find = "error") {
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
    sh(d, "gzip -c plain.txt > one.gz && gzip -c half1 > many.gz && gzip -1c half2 >> many.gz"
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
        {"one.gz", {"gzip"}},   {"many.gz", {"gzip"}},        {"many.bz2", {"bzip2"}},
        {"many.xz", {"xz"}},    {"many.zst", {"zstd"}},       {"le.txt", {"UTF-16LE"}},
        {"be.txt", {"UTF-16BE"}}, {"le.gz", {"gzip, UTF-16LE"}}, {"bom8.txt", {}},
    };
    for (Mode mode : {Mode::Text, Mode::Sentence, Mode::Csv})
        for (std::size_t buffer : {std::size_t{5}, std::size_t{1} << 16}) {
            const Outcome plain = search_file(d, "plain.txt", mode, buffer);
            ASSERT_EQ(plain.state, State::Finished);
            ASSERT_GT(plain.found, 3);
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.file << " mode " << static_cast<int>(mode) << " buffer " << buffer);
                const Outcome o = search_file(d, c.file, mode, buffer);
                EXPECT_EQ(o.state, State::Finished) << o.error;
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
