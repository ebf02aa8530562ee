// How fast this machine reads a file that is in the page cache and counts its
// line ends: read() into one reused buffer, a vector compare per 32 bytes.
// No search that looks at every line can beat it; the benchmark reports
// rummix-find's times as ratios to it. With THREADS, each thread pread()s its
// own share of the file into its own buffer: the floor of a search that
// reads with that many threads.
//
//   read_floor FILE [BUFFER_KIB [THREADS]]   (default 1024, 1) -> prints the line count
#include <fcntl.h>
#include <immintrin.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

__attribute__((target("avx2"))) static unsigned long long count_ends(const unsigned char* p, long n) {
    const __m256i lf = _mm256_set1_epi8('\n');
    unsigned long long count = 0;
    long i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        count += static_cast<unsigned>(
            __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)))));
    }
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_floor FILE [BUFFER_KIB]\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    const std::size_t size = static_cast<std::size_t>(argc > 2 ? std::atoi(argv[2]) : 1024) << 10;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 1;
    if (threads > 1) {
        struct stat st;
        if (::fstat(fd, &st) != 0) return 2;
        const off_t share = (st.st_size / threads + 4095) & ~off_t{4095};
        std::vector<unsigned long long> counts(static_cast<std::size_t>(threads));
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                std::vector<unsigned char> buffer(size);
                const off_t to = std::min<off_t>((t + 1) * share, st.st_size);
                for (off_t at = t * share; at < to;) {
                    const ssize_t got = ::pread(fd, buffer.data(), std::min<off_t>(to - at, size), at);
                    if (got <= 0) break;
                    counts[static_cast<std::size_t>(t)] += count_ends(buffer.data(), got);
                    at += got;
                }
            });
        unsigned long long lines = 0;
        for (int t = 0; t < threads; ++t) {
            pool[static_cast<std::size_t>(t)].join();
            lines += counts[static_cast<std::size_t>(t)];
        }
        std::printf("%llu\n", lines);
        return 0;
    }
    std::vector<unsigned char> buffer(size);
    unsigned long long lines = 0;
    long got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) lines += count_ends(buffer.data(), got);
    std::printf("%llu\n", lines);
    return got < 0 ? 1 : 0;
}
