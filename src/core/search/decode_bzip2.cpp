// bzip2: every stream of the file, one after another (parallel compressors
// write many).
#include <bzlib.h>

#include <climits>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

// Holds one bz_stream, set up afresh for each stream in the file; in_stream_ says whether the
// input is inside a stream, open_ whether the library holds memory that end() must free.
class Bzip2Decoder : public Decoder {
public:
    ~Bzip2Decoder() override { end(); }

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        for (;;) {
            if (!in_stream_) {
                // Input that ends between streams is complete, so a new stream is opened only when
                // a byte of it is there.
                if (in == in_end) return true;
                end();
                if (BZ2_bzDecompressInit(&s_, 0, 0) != BZ_OK) return false;
                open_ = in_stream_ = true;
            }
            const std::uint8_t* in0 = in;
            std::uint8_t* out0 = out;
            s_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
            // The library counts in unsigned int, so a longer span is handed over in parts by the
            // loop.
            s_.avail_in = static_cast<unsigned>(std::min<std::ptrdiff_t>(in_end - in, UINT_MAX));
            s_.next_out = reinterpret_cast<char*>(out);
            s_.avail_out = static_cast<unsigned>(std::min<std::ptrdiff_t>(out_end - out, UINT_MAX));
            const int r = BZ2_bzDecompress(&s_);
            in = reinterpret_cast<const std::uint8_t*>(s_.next_in);
            out = reinterpret_cast<std::uint8_t*>(s_.next_out);
            if (r == BZ_STREAM_END) {
                in_stream_ = false;
                continue;
            }
            if (r != BZ_OK) return false;
            // No movement on either side means that more input is needed.
            if ((in == in0 && out == out0) || out == out_end) return true;
        }
    }

    bool finish(std::uint8_t*&, std::uint8_t*) override { return !in_stream_; }
    std::string name() const override { return "bzip2"; }

private:
    void end() {
        if (open_) BZ2_bzDecompressEnd(&s_);
        open_ = false;
        // Zeroed allocator fields make the next BZ2_bzDecompressInit use the library's own malloc
        // and free.
        s_ = bz_stream{};
    }

    bz_stream s_{};
    bool open_ = false;
    bool in_stream_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_bzip2_decoder() { return std::make_unique<Bzip2Decoder>(); }

}  // namespace rummix::search
