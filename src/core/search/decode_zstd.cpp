// zstd: every frame of the file, one after another (skippable frames
// included).
#include <zstd.h>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

// One ZSTD_DStream serves the whole file: after a frame's end the next call begins the next frame
// by itself.
class ZstdDecoder : public Decoder {
public:
    // Creation can fail and leave null, which decode() and finish() both report as false.
    ZstdDecoder() : d_(ZSTD_createDStream()) {}
    ~ZstdDecoder() override { ZSTD_freeDStream(d_); }

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        if (d_ == nullptr) return false;
        for (;;) {
            ZSTD_inBuffer ib{in, static_cast<std::size_t>(in_end - in), 0};
            ZSTD_outBuffer ob{out, static_cast<std::size_t>(out_end - out), 0};
            const std::size_t r = ZSTD_decompressStream(d_, &ob, &ib);
            in += ib.pos;
            out += ob.pos;
            if (ZSTD_isError(r)) return false;
            // A result of 0 means a frame is decoded and flushed. A call that moved nothing is not
            // counted: after a frame's end it asks for the next header with a nonzero result,
            // which would make a complete file look cut short.
            if (ib.pos != 0 || ob.pos != 0) frame_ended_ = r == 0;
            if ((ib.pos == 0 && ob.pos == 0) || out == out_end) return true;
        }
    }

    // Input that held no frame at all fails too, as frame_ended_ starts false.
    bool finish(std::uint8_t*&, std::uint8_t*) override { return d_ != nullptr && frame_ended_; }
    std::string name() const override { return "zstd"; }

private:
    ZSTD_DStream* d_;
    bool frame_ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_zstd_decoder() { return std::make_unique<ZstdDecoder>(); }

}  // namespace rummix::search
