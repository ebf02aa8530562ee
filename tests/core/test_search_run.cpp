#include <gtest/gtest.h>

#include "search/search_run.h"
#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

TEST(SearchRun, TextModeFindsLinesAndRefreshesResultsFile) {
    TempDir d;
    Options o;
    o.source = d.write("src.txt", "a cat\r\ndog\ncatalog\rnone\r\nlast Cat");
    o.terms.find = "cat";
    o.work_file = d.path("temp.bak");
    o.results_file = d.path("temp.rmx");
    o.read_buffer = 3;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.all(), "a cat\r\ncatalog\r\nlast Cat\r\n");
    EXPECT_EQ(read_file(d.path("temp.rmx")), sink.all());
    EXPECT_EQ(run.lines_searched(), 5);
    EXPECT_EQ(run.lines_found(), 3);
}
