// Fuzz target: the configuration loader over any bytes. Nothing it reads may
// crash it or make a sanitizer speak; every setting it keeps stays in range.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/config/loader.h"
#include "temp_dir.h"

namespace {

// The configuration file read each time, in a directory removed when the
// fuzzer ends.
const std::string& scratch_file() {
    static const rummix::test::TempDir dir("fuzz-loader");
    static const std::string path = dir.path("RUMMIX.INI");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_file();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    rummix::Settings s;
    const rummix::config::LoadOutcome out = rummix::config::load(path, s, "/tmp");
    if (s.csv_spacing < -32768 || s.csv_spacing > 32767) std::abort();
    if (s.status_interval < 50) std::abort();
    for (const auto& e : out.errors)
        if (e.line < 2 || e.key.empty()) std::abort();
    return 0;
}
