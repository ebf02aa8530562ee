#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "core/search/read_ahead.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::search;

namespace {

// A disk that fails every read that reaches at or past fail_from.
std::atomic<off_t> fail_from{-1};
ssize_t failing_pread(int fd, void* buf, std::size_t n, off_t offset) {
    if (fail_from >= 0 && offset + static_cast<off_t>(n) > fail_from) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buf, n, offset);
}

}  // namespace

// A read that fails is reported when its block is due, whichever reader
// read it, and every block before it is handed over whole and in order.
// The run's thread reads blocks 0, 2, 4, ...; the helper 1, 3, 5, ...
TEST(ReadAhead, FailedReadReportedWhenItsBlockIsDue) {
    rummix::test::TempDir d;
    std::string text;
    for (int i = 0; text.size() < 1000; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string path = d.write("src.txt", text);
    constexpr std::size_t kBlock = 100;
    for (off_t failing_block : {4, 5}) {
        SCOPED_TRACE(::testing::Message() << "failing block " << failing_block);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        {
            ReadAhead reader(fd, kBlock, text.size());
            reader.read_with(failing_pread);
            fail_from = failing_block * static_cast<off_t>(kBlock);
            std::uint64_t next = 0;
            for (off_t block = 0; block < failing_block; ++block) {
                ReadAhead::Bytes got;
                Error err;
                ASSERT_TRUE(reader.next(next, {}, got, err)) << "block " << block;
                EXPECT_EQ(got.base, next);
                EXPECT_EQ(std::string(got.data, got.size), text.substr(next, kBlock));
                next += got.size;
            }
            ReadAhead::Bytes got;
            Error err;
            EXPECT_FALSE(reader.next(next, {}, got, err));
            EXPECT_EQ(err.number, error_from_errno(EIO).number);
            fail_from = -1;
        }
        ::close(fd);
    }
}
