// xz: every stream of the file, one after another, padding included.
#include <lzma.h>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

// A file that needs more memory than this to decode is refused as damaged
// rather than let the reader grow without bound (xz -9 needs 65 MiB).
constexpr std::uint64_t kMostMemory = std::uint64_t{128} << 20;

class XzDecoder : public Decoder {
public:
    XzDecoder() { ok_ = lzma_stream_decoder(&s_, kMostMemory, LZMA_CONCATENATED) == LZMA_OK; }
    ~XzDecoder() override { lzma_end(&s_); }

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        return ok_ && code(in, in_end, out, out_end, LZMA_RUN);
    }

    bool finish(std::uint8_t*& out, std::uint8_t* out_end) override {
        const std::uint8_t* none = nullptr;
        return ok_ && (ended_ || code(none, none, out, out_end, LZMA_FINISH));
    }

    std::string name() const override { return "xz"; }

private:
    bool code(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out, std::uint8_t* out_end,
              lzma_action action) {
        for (;;) {
            const std::uint8_t* in0 = in;
            std::uint8_t* out0 = out;
            s_.next_in = in;
            s_.avail_in = static_cast<std::size_t>(in_end - in);
            s_.next_out = out;
            s_.avail_out = static_cast<std::size_t>(out_end - out);
            const lzma_ret r = lzma_code(&s_, action);
            in = s_.next_in;
            out = s_.next_out;
            if (r == LZMA_STREAM_END) {
                ended_ = true;
                return true;
            }
            if (r == LZMA_BUF_ERROR && action == LZMA_RUN) return true;
            if (r != LZMA_OK) return false;
            if ((in == in0 && out == out0) || out == out_end) return true;
        }
    }

    lzma_stream s_ = LZMA_STREAM_INIT;
    bool ok_ = false;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_xz_decoder() { return std::make_unique<XzDecoder>(); }

}  // namespace rummix::search
