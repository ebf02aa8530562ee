// Fuzz target: one search in every mode, run through the plain path (line by
// line) and through the fast paths (one and two threads), and with records
// held whole or streamed. Every run must give the
// same results byte for byte and the same counts; nothing may crash or make a
// sanitizer speak.
//
// The input: byte 0 chooses the mode, the sentence endings and the spacing,
// byte 1 the read buffer size (low six bits) and the form of the source
// file (high two bits); then the four terms, each ended by a 0x00 byte; the
// rest is the source's text. The source file is that text as it is; or
// gzipped, when the results must also be those of the text itself; or
// behind a UTF-16 byte-order mark; or behind gzip's magic bytes (damaged
// data, mostly).
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/search/decode.h"
#include "core/search/search_run.h"
#include "temp_dir.h"

using namespace rummix::search;

namespace {

// The run's scratch directory, removed when the fuzzer ends.
const std::string& scratch_dir() {
    static const rummix::test::TempDir dir("fuzz-search");
    return dir.root;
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

// The bytes gzipped, as one member.
std::string gzipped(const std::uint8_t* p, std::size_t n) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&z, static_cast<uLong>(n)), '\0');
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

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
    const std::string text(reinterpret_cast<const char*>(data) + std::min(at, size),
                           size - std::min(at, size));
    const int form = data[1] >> 6;
    write_file(source, form == 0   ? text
                       : form == 1 ? gzipped(data + std::min(at, size), text.size())
                       : form == 2 ? "\xff\xfe" + text
                                   : "\x1f\x8b\x08" + text);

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
    plain.two_readers_min = 0;  // one reader
    const Outcome want = run_once(plain);
    // A decoded source is not looked into for another archive, so a text
    // that is itself one (it begins with gzip or xz bytes, say) is not what
    // its gzipped form holds.
    const auto* head = reinterpret_cast<const std::uint8_t*>(text.data());
    const Form text_form = form_of(head, text.size(), true);
    const bool text_is_archive = text_form != Form::Plain && text_form != Form::Utf16;
    if (form == 1 && !text_is_archive) {
        // Gzipped: the results of the text itself.
        const std::string as_text = scratch_dir() + "/text.txt";
        write_file(as_text, text);
        Options of_text = plain;
        of_text.source = as_text;
        const Outcome t = run_once(of_text);
        if (t.state != want.state || t.results != want.results || t.lines != want.lines ||
            t.found != want.found) {
            std::fprintf(stderr, "gzipped source differs from its text\n");
            std::abort();
        }
    }
    for (int variant = 0; variant < 6; ++variant) {
        Options fast = base;
        fast.fast_path = variant != 3 && variant != 5;
        fast.parallel_min = variant == 1 ? 64 : 0;
        // Two readers, a read's worth each in turn, on both paths.
        fast.two_readers_min = variant >= 4 ? 1 : 0;
        // Records longer than a few bytes tested as they stream (see LongRecord).
        if (variant >= 2) fast.most_held = variant == 2 ? 3 : 17;
        const Outcome got = run_once(fast);
        if (got.state != want.state || got.results != want.results || got.blanks != want.blanks ||
            got.lines != want.lines || got.found != want.found) {
            std::fprintf(stderr,
                         "variant %d differs: lines %lld/%lld found %lld/%lld results %zu/%zu bytes\n",
                         variant, static_cast<long long>(got.lines), static_cast<long long>(want.lines),
                         static_cast<long long>(got.found), static_cast<long long>(want.found),
                         got.results.size(), want.results.size());
            std::abort();
        }
    }
    return 0;
}
