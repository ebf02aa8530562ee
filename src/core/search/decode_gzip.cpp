// gzip: every member of the file, one after another (rotated logs are often
// several members). What follows a member must be another one.
#include <zlib.h>

#include <climits>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

class GzipDecoder : public Decoder {
public:
    GzipDecoder() { ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }
    ~GzipDecoder() override {
        if (ok_) inflateEnd(&z_);
    }

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        if (!ok_) return false;
        for (;;) {
            if (!in_member_) {
                // Only another member may follow one.
                if (in == in_end) return true;
                if (in[0] != 0x1f || (in_end - in > 1 && in[1] != 0x8b)) return false;
                inflateReset(&z_);
                in_member_ = true;
            }
            const std::uint8_t* in0 = in;
            std::uint8_t* out0 = out;
            z_.next_in = const_cast<Bytef*>(in);
            z_.avail_in = static_cast<uInt>(std::min<std::ptrdiff_t>(in_end - in, UINT_MAX));
            z_.next_out = out;
            z_.avail_out = static_cast<uInt>(std::min<std::ptrdiff_t>(out_end - out, UINT_MAX));
            const int r = inflate(&z_, Z_NO_FLUSH);
            in = z_.next_in;
            out = z_.next_out;
            if (r == Z_STREAM_END) {
                in_member_ = false;
                continue;
            }
            if (r != Z_OK && r != Z_BUF_ERROR) return false;
            if ((in == in0 && out == out0) || out == out_end) return true;
        }
    }

    bool finish(std::uint8_t*&, std::uint8_t*) override { return ok_ && !in_member_; }
    std::string name() const override { return "gzip"; }

private:
    z_stream z_{};
    bool ok_ = false;
    bool in_member_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_gzip_decoder() { return std::make_unique<GzipDecoder>(); }

}  // namespace rummix::search
