// Fuzz target: one search in every mode, run through the plain path (line by
// line) and through the fast paths (one and two threads), and with records
// held whole or streamed. Every run must give the
// same results byte for byte and the same counts; nothing may crash or make a
// sanitizer speak.
//
// The input: byte 0 chooses the mode, the sentence endings and the spacing,
// byte 1 the read buffer size; then the four terms, each ended by a 0x00
// byte; the rest is the source file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/search_run.h"

using namespace rummix::search;

namespace {

const std::string& scratch_dir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/rummix-fuzz-search-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        if (d == nullptr) std::abort();
        return std::string(d);
    }();
    return dir;
}

struct Sink final : rummix::search::Sink {
    std::string results;
    std::vector<std::int64_t> blanks;
    rummix::search::Flow result(std::string_view text) override {
        results.append(text);
        return rummix::search::Flow::Go;
    }
    void blank_line(std::int64_t n) override { blanks.push_back(n); }
};

struct Outcome {
    State state;
    std::string results;
    std::vector<std::int64_t> blanks;
    std::int64_t lines, found;
};

Outcome run_once(Options o) {
    Sink sink;
    SearchRun run(std::move(o), sink);
    State s;
    for (;;) {
        s = run.step(std::chrono::hours(1));
        if (s == State::HardError) {
            run.resume_after_hard_error();
            continue;
        }
        if (s == State::Running) continue;
        break;
    }
    return {s, sink.results, sink.blanks, run.lines_searched(), run.lines_found()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choice = data[0];
    const std::size_t buffer = 1 + data[1] % 64;
    std::size_t at = 2;
    std::string terms[4];
    for (std::string& t : terms) {
        while (at < size && data[at] != 0 && t.size() < 16) t += static_cast<char>(data[at++]);
        if (at < size && data[at] == 0) ++at;
    }
    const std::string source = scratch_dir() + "/src.txt";
    FILE* f = std::fopen(source.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > at && std::fwrite(data + at, 1, size - at, f) != size - at) std::abort();
    std::fclose(f);

    Options base;
    base.source = source;
    base.terms = {terms[0], terms[1], terms[2], terms[3]};
    base.live.mode = choice % 3 == 0 ? Mode::Text : choice % 3 == 1 ? Mode::Sentence : Mode::Csv;
    base.live.endings.period = (choice & 0x04) != 0;
    base.live.endings.period_quote = (choice & 0x08) != 0;
    base.live.endings.question = (choice & 0x10) != 0;
    base.live.endings.exclamation_quote = (choice & 0x20) != 0;
    base.live.csv_spacing = (choice & 0x40) ? 1 : (choice & 0x80) ? -1 : 5;
    base.live.status_interval = 7;
    base.read_buffer = buffer;
    base.clock = [] { return 0.0; };

    Options plain = base;
    plain.fast_path = false;
    const Outcome want = run_once(plain);
    for (int variant = 0; variant < 4; ++variant) {
        Options fast = base;
        fast.fast_path = variant != 3;
        fast.parallel_min = variant == 1 ? 64 : 0;
        // Records longer than a few bytes tested as they stream (see LongRecord).
        if (variant >= 2) fast.most_held = variant == 2 ? 3 : 17;
        const Outcome got = run_once(fast);
        if (got.state != want.state || got.results != want.results || got.blanks != want.blanks ||
            got.lines != want.lines || got.found != want.found) {
            std::fprintf(stderr, "variant %d differs: lines %lld/%lld found %lld/%lld results %zu/%zu bytes\n", variant,
                         static_cast<long long>(got.lines), static_cast<long long>(want.lines),
                         static_cast<long long>(got.found), static_cast<long long>(want.found), got.results.size(),
                         want.results.size());
            std::abort();
        }
    }
    return 0;
}
