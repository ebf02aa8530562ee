// gzip: every member of the file, one after another (rotated logs are often
// several members). What follows a member must be another one.
//
// The deflate data is inflated by ISA-L's igzip, some three times as fast as
// zlib. The member's header is read here, a byte at a time, and igzip is
// given only the deflate data and the trailer (whose CRC-32 and length it
// checks): its own reading of a header's optional fields (a file name, say)
// goes wrong when the header comes split over several calls.
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

class GzipDecoder : public Decoder {
public:
    GzipDecoder() { isal_inflate_init(&state_); }

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        for (;;) {
            if (part_ != Part::Body) {
                if (in == in_end) return true;
                if (!read_header(in, in_end)) return false;
                if (part_ != Part::Body) return true;  // the header goes on in the next input
                isal_inflate_reset(&state_);
                state_.crc_flag = ISAL_GZIP_NO_HDR_VER;
            }
            const std::uint8_t* const in0 = in;
            std::uint8_t* const out0 = out;
            state_.next_in = const_cast<std::uint8_t*>(in);
            state_.avail_in = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(in_end - in, UINT32_MAX));
            state_.next_out = out;
            state_.avail_out =
                static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(out_end - out, UINT32_MAX));
            const int r = isal_inflate(&state_);
            // At a member's end igzip gives back the bytes it read beyond it.
            in = state_.next_in;
            out = state_.next_out;
            if (r != ISAL_DECOMP_OK) return false;
            if (state_.block_state == ISAL_BLOCK_FINISH) {
                start_header();
                continue;
            }
            if ((in == in0 && out == out0) || out == out_end) return true;
        }
    }

    // Cut short unless the input ended between members (or before the first).
    bool finish(std::uint8_t*&, std::uint8_t*) override { return part_ == Part::Fixed && at_ == 0; }
    std::string name() const override { return "gzip"; }

private:
    // Where in a member the input is. A header is the fixed ten bytes, then
    // the optional fields its flags name, in this order.
    enum class Part { Fixed, ExtraLength, Extra, Name, Comment, HeaderCrc, Body };
    enum Flag : std::uint8_t { kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xe0 };

    void start_header() {
        part_ = Part::Fixed;
        at_ = 0;
        value_ = 0;
        crc_ = 0;
    }

    // Reads header bytes from in until the header ends or the input does;
    // false at a byte no header can have (in is then at it).
    bool read_header(const std::uint8_t*& in, const std::uint8_t* in_end) {
        while (in != in_end && part_ != Part::Body) {
            if (part_ == Part::Extra) {
                // Skipped in bulk: it may be long.
                const auto n = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(in_end - in, value_));
                crc_ = crc32_gzip_refl(crc_, in, n);
                in += n;
                value_ -= n;
                if (value_ == 0) next_part();
                continue;
            }
            if (!header_byte(*in)) return false;
            ++in;
        }
        return true;
    }

    // Takes a byte of any part of the header but the extra field's data.
    bool header_byte(std::uint8_t b) {
        switch (part_) {
            case Part::Fixed:
                // The magic number, deflate, and no flag that is not defined.
                if ((at_ == 0 && b != 0x1f) || (at_ == 1 && b != 0x8b) || (at_ == 2 && b != 8) ||
                    (at_ == 3 && (b & kReserved) != 0))
                    return false;
                if (at_ == 3) flags_ = b;
                crc_ = crc32_gzip_refl(crc_, &b, 1);
                if (++at_ == 10) next_part();
                return true;
            case Part::ExtraLength:
                crc_ = crc32_gzip_refl(crc_, &b, 1);
                value_ |= std::uint32_t{b} << (8 * at_);
                if (++at_ == 2) next_part();
                return true;
            case Part::Name:
            case Part::Comment:
                crc_ = crc32_gzip_refl(crc_, &b, 1);
                if (b == 0) next_part();
                return true;
            case Part::HeaderCrc:
                // The low half of the CRC-32 of the header's bytes before it.
                value_ |= std::uint32_t{b} << (8 * at_);
                if (++at_ == 2) {
                    if (value_ != (crc_ & 0xffff)) return false;
                    next_part();
                }
                return true;
            case Part::Extra:
            case Part::Body:
                break;
        }
        return false;
    }

    // On to the next part the flags say the header has.
    void next_part() {
        const auto has = [this](Part p) {
            switch (p) {
                case Part::ExtraLength:
                    return (flags_ & kExtra) != 0;
                case Part::Extra:
                    return value_ != 0;  // its length, just read
                case Part::Name:
                    return (flags_ & kName) != 0;
                case Part::Comment:
                    return (flags_ & kComment) != 0;
                case Part::HeaderCrc:
                    return (flags_ & kHeaderCrc) != 0;
                default:
                    return true;
            }
        };
        do part_ = static_cast<Part>(static_cast<int>(part_) + 1);
        while (!has(part_));
        at_ = 0;
        if (part_ != Part::Extra) value_ = 0;
    }

    inflate_state state_{};
    Part part_ = Part::Fixed;
    int at_ = 0;  // bytes of the current part read
    // The number being read (the extra field's length, the header's CRC),
    // and in the extra field the bytes of it still to come.
    std::uint32_t value_ = 0;
    std::uint8_t flags_ = 0;
    std::uint32_t crc_ = 0;  // of the header's bytes so far
};

}  // namespace

std::unique_ptr<Decoder> make_gzip_decoder() { return std::make_unique<GzipDecoder>(); }

}  // namespace rummix::search
