// What a run reads and what it may write: a source that is one of its own
// output files is refused before anything is touched, the run's own work
// file never takes another file's name, and every kind of source (pipes,
// FIFOs, /proc files) is read to its end without holding up the caller.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "core/search/csv_layout.h"
#include "core/search/source_reader.h"
#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

namespace {

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes bytes into a FIFO from another thread after a pause (the writer
// opens it only then, so the run meets a FIFO without a writer first).
std::thread write_fifo_later(const std::string& fifo, std::string bytes, int delay_ms) {
    return std::thread([fifo, bytes = std::move(bytes), delay_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        ::close(fd);
    });
}

}  // namespace

// The source named as the work or results file, directly, through a link or
// through another spelling of its path: the run fails at once and every
// file keeps its bytes.
TEST(SearchSources, SourceThatIsAnOutputFileIsRefused) {
    TempDir d;
    ::mkdir(d.path("Sub").c_str(), 0755);
    struct Case {
        const char* source;
        const char* work;
        const char* results;
    } cases[] = {
        {"temp.bak", "temp.bak", "temp.rmx"},
        {"temp.rmx", "temp.bak", "temp.rmx"},
        {"link.txt", "temp.bak", "temp.rmx"},         // a symbolic link to temp.rmx
        {"Sub/../TEMP.RMX", "temp.bak", "temp.rmx"},  // mapped without regard to case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        d.write("temp.bak", "a1 work\r\n");
        d.write("temp.rmx", "a1 results\r\n");
        ::unlink(d.path("link.txt").c_str());
        ASSERT_EQ(::symlink(d.path("temp.rmx").c_str(), d.path("link.txt").c_str()), 0);
        Options o;
        o.source = d.path(c.source);
        o.work_file = d.path(c.work);
        o.results_file = d.path(c.results);
        o.terms.find = "a1";
        RecordingSink sink;
        SearchRun run(o, sink);
        EXPECT_EQ(run_to_end(run), State::Failed);
        EXPECT_EQ(run.error().number, err::PathFileAccess);
        EXPECT_EQ(run.error().description, kSourceIsOutput);
        EXPECT_EQ(read_file(d.path("temp.bak")), "a1 work\r\n");
        EXPECT_EQ(read_file(d.path("temp.rmx")), "a1 results\r\n");
        EXPECT_TRUE(sink.results.empty());
    }
}

// The run's own work file takes a name of its own beside the results file:
// a file already called like it stays, and nothing of the run is left over
// however it ends.
TEST(SearchSources, OwnWorkFileTakesNoOtherFilesName) {
    TempDir d;
    d.write("src.txt", "a1\r\nb2\r\na3\r\n");
    d.write("out.txt.part", "someone else's\r\n");
    auto options = [&d](const std::string& source) {
        Options o;
        o.source = source;
        o.work_file = d.path("out.txt.part");
        o.own_work_file = true;
        o.results_file = d.path("out.txt");
        o.terms.find = "a";
        o.read_buffer = 4;
        return o;
    };
    {
        RecordingSink sink;
        SearchRun run(options(d.path("src.txt")), sink);
        EXPECT_EQ(run_to_end(run), State::Finished);
    }
    EXPECT_EQ(read_file(d.path("out.txt")), "a1\r\na3\r\n");
    {
        RecordingSink sink;
        SearchRun run(options(d.path("src.txt")), sink);
        while (run.lines_found() < 1) ASSERT_EQ(run.step(std::chrono::nanoseconds(0)), State::Running);
        run.stop();
        EXPECT_EQ(run.step(std::chrono::milliseconds(1)), State::Stopped);
    }
    {
        RecordingSink sink;
        SearchRun run(options(d.path("missing.txt")), sink);
        EXPECT_EQ(run_to_end(run), State::Failed);
    }
    {
        RecordingSink sink;
        SearchRun run(options(d.path("out.txt.part")), sink);  // the name given is no output
        EXPECT_EQ(run_to_end(run), State::Finished);
    }
    EXPECT_EQ(read_file(d.path("out.txt.part")), "someone else's\r\n");
    EXPECT_EQ(names_in(d.root), (std::vector<std::string>{"out.txt", "out.txt.part", "src.txt"}));
}

// Sources that are not regular files, or regular files whose size says 0,
// are read to their end in every mode; the note of an empty file is for a
// regular file without a byte only.
TEST(SearchSources, StreamsAreReadToTheirEnd) {
    TempDir d;
    const std::string text = "first x error\r\nsecond\r\nab,error,c\r\nlast error.";
    struct Case {
        Mode mode;
        std::vector<std::string> results;
    } cases[] = {
        {Mode::Text, {"first x error\r\n", "ab,error,c\r\n", "last error.\r\n"}},
        {Mode::Sentence, {"Line = 1\r\nFIRST X ERROR\r\nSECOND\r\nAB,ERROR,C\r\nLAST ERROR.\r\n\r\n"}},
        {Mode::Csv, {"first x error\r\n", "ab      error      c\r\n", "last error.\r\n"}},
    };
    ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0600), 0);
    for (const Case& c : cases)
        for (std::size_t buffer : {3, 1 << 20}) {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " buffer " << buffer);
            Options o;
            o.source = d.path("fifo");
            o.work_file = d.path("temp.bak");
            o.results_file = d.path("temp.rmx");
            o.terms.find = "error";
            o.live.mode = c.mode;
            o.read_buffer = buffer;
            std::thread writer = write_fifo_later(o.source, text, 20);
            RecordingSink sink;
            SearchRun run(o, sink);
            EXPECT_EQ(run_to_end(run, std::chrono::milliseconds(5)), State::Finished);
            writer.join();
            EXPECT_EQ(sink.results, c.results);
            EXPECT_EQ(read_file(d.path("temp.rmx")), sink.all());
            EXPECT_TRUE(sink.notes.empty());
        }
    // A /proc file: regular, its size 0, its lines many.
    Options o;
    o.source = "/proc/self/status";
    o.terms.find = "pid";
    RecordingSink sink;
    SearchRun run(o, sink);
    EXPECT_EQ(run_to_end(run), State::Finished);
    EXPECT_GE(sink.results.size(), 2u);
    EXPECT_TRUE(sink.notes.empty());
    // A FIFO whose writer gives nothing: no note, nothing found.
    std::thread writer = write_fifo_later(d.path("fifo"), "", 0);
    Options e;
    e.source = d.path("fifo");
    e.terms.find = "x";
    RecordingSink empty;
    SearchRun none(e, empty);
    EXPECT_EQ(run_to_end(none), State::Finished);
    writer.join();
    EXPECT_TRUE(empty.notes.empty());
    EXPECT_EQ(none.lines_searched(), 0);
}

// A FIFO without a writer holds no step beyond its budget, and STOP ends
// the run at once.
TEST(SearchSources, SilentWriterHoldsUpNothing) {
    TempDir d;
    ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0600), 0);
    for (Mode mode : {Mode::Text, Mode::Csv}) {
        Options o;
        o.source = d.path("fifo");
        o.live.mode = mode;
        o.terms.find = "x";
        RecordingSink sink;
        SearchRun run(o, sink);
        for (int i = 0; i < 5; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(run.step(std::chrono::milliseconds(10)), State::Running);
            EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
        }
        const auto t0 = std::chrono::steady_clock::now();
        run.stop();
        EXPECT_EQ(run.step(std::chrono::milliseconds(10)), State::Stopped);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    }
}

// A line whose layout would pass 16 MiB goes through the hard-error path
// like a line that cannot be laid out, and the run goes on after it.
TEST(SearchSources, HugeLayoutIsAHardError) {
    TempDir d;
    std::string wide;
    for (int i = 0; i < 600; ++i) wide += "f,";
    wide += "end";
    Options o;
    o.source = d.write("w.csv", "a,b,c\r\n" + wide + "\r\nx,y,z\r\n");
    o.live.mode = Mode::Csv;
    o.live.csv_spacing = 32767;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::HardError);
    EXPECT_EQ(run.hard_error_line(), wide);
    run.resume_after_hard_error();
    EXPECT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.results.size(), 2u);
    EXPECT_EQ(sink.blanks, std::vector<std::int64_t>{1});
}

// A Comma Delimited line longer than any layout may be is neither measured
// nor held whole: it is a hard error with its start shown, the run goes on
// after it, and the other lines are laid out by their own widths.
TEST(SearchSources, LineTooLongToLayOutIsAHardError) {
    TempDir d;
    const std::string huge = "wide," + std::string(CsvLayout::kMostLaidOut + 100, 'w');
    Options o;
    o.source = d.write("w.csv", "a,b\r\n" + huge + "\r\nlonger,z\r\n");
    o.live.mode = Mode::Csv;
    o.live.csv_spacing = 1;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::HardError);
    EXPECT_EQ(run.hard_error_line(), huge.substr(0, 64 * 1024));
    run.resume_after_hard_error();
    EXPECT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.all(), "a       b\r\nlonger  z\r\n");
    EXPECT_EQ(run.lines_searched(), 2);
}

// A file that is written between the measuring pass and the search (a line
// in its middle changed in place, more lines added): the notes of the
// measuring pass no longer hold, and the quick passage gives what the plain
// path gives over the same events.
TEST(SearchSources, FileAppendedAfterMeasuringIsSearchedWhole) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "f" + std::to_string(i % 7) + ",field,x\r\n";
    auto run_with_append = [&](bool fast) {
        Options o;
        o.source = d.write("grow.csv", text);
        o.terms.find = "zebra";
        o.live.mode = Mode::Csv;
        o.read_buffer = 4096;
        o.fast_path = fast;
        RecordingSink sink;
        SearchRun run(o, sink);
        while (sink.measuring_calls.size() < 2)
            EXPECT_EQ(run.step(std::chrono::nanoseconds(0)), State::Running);
        {
            std::fstream f(o.source, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(text.size() / 2));  // a line start (lines of 12 bytes)
            f << "zebra,fd,x\r\n";
        }
        std::ofstream(o.source, std::ios::app) << "a zebra,crossing,x\r\n" << text << "last zebra,y\r\n";
        EXPECT_EQ(run_to_end(run), State::Finished);
        return std::pair{sink.all(), run.lines_searched()};
    };
    const auto plain = run_with_append(false);
    EXPECT_EQ(plain.second, 6002);
    EXPECT_EQ(std::count(plain.first.begin(), plain.first.end(), '\n'), 3);
    EXPECT_EQ(run_with_append(true), plain);
}

// A UTF-8 byte-order mark that arrives over several reads: the reader passes
// over it when its third byte comes, and still finds the line end that came
// with it (it used to look past the end of what it had read).
TEST(SearchSources, MarkSplitOverReadsKeepsTheLineEnds) {
    TempDir d;
    const std::string path = d.write("bom.txt", "\xEF\xBB\xBF\nab\r\ncd\r");
    for (std::size_t read_size : {1, 2, 3, 4, 5}) {
        SourceReader r;
        ASSERT_FALSE(r.open(path, read_size));
        std::vector<std::string> lines;
        std::string_view line;
        std::uint64_t end = 0;
        Error e;
        while (r.next_line(line, end, e, 1 << 20)) lines.emplace_back(line);
        EXPECT_FALSE(e);
        EXPECT_EQ(lines, (std::vector<std::string>{"", "ab", "cd"})) << "read size " << read_size;
    }
}
