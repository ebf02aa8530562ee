/*
 * Recognises compressed or UTF-16 input by its leading bytes and builds the decoder that turns it
 * into text. Detection compares the bytes on hand with a table of signatures, plus a separate
 * bzip2 test, and can ask for more bytes before it settles. A compressed form gets two decoders
 * joined by a buffer, so a byte-order mark is looked for in the decompressed text; UTF-16 input
 * gets the second decoder alone.
 */
#include "core/search/decode.h"

#include <cstring>
#include <vector>

namespace rummix::search {

namespace {

struct Magic {
    Form form;
    const char* bytes;
    std::size_t size;
};

// gzip with deflate; bzip2 "BZh" and a block size digit; xz; a zstd frame;
// the two UTF-16 byte-order marks.
bool is_bzip2(const std::uint8_t* p, std::size_t n) {
    return n >= 4 && p[0] == 'B' && p[1] == 'Z' && p[2] == 'h' && p[3] >= '1' && p[3] <= '9';
}

// Sizes are given because the xz signature ends in a zero byte that counts. Its literal is split
// since a hex escape would otherwise take in the 7 that follows.
constexpr Magic kMagic[] = {
    {Form::Gzip, "\x1f\x8b\x08", 3},
    {Form::Xz,
     "\xfd"
     "7zXZ\0",
     6},
    {Form::Zstd, "\x28\xb5\x2f\xfd", 4},
    {Form::Utf16, "\xff\xfe", 2},
    {Form::Utf16, "\xfe\xff", 2},
};

// A decompressor followed by a second decoder (the UTF-16 check), with a
// buffer between them. Once the second passes its input on as it is, the
// decompressor writes straight to the output.
class Chain : public Decoder {
public:
    Chain(std::unique_ptr<Decoder> a, std::unique_ptr<Decoder> b)
        : a_(std::move(a)), b_(std::move(b)), mid_(1 << 16) {}

    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        for (;;) {
            // Bytes still waiting must go out before the buffer is refilled, as a refill starts at
            // its beginning and would overwrite them.
            if (!drain(out, out_end)) return true;  // the output is full
            // What came before damage is passed on first.
            if (damaged_) return false;
            // Reached only with the buffer empty, so writing straight to the output cannot
            // overtake earlier bytes.
            if (b_->passes_through()) return a_->decode(in, in_end, out, out_end);
            std::uint8_t* q = mid_.data();
            const std::uint8_t* in0 = in;
            damaged_ = !a_->decode(in, in_end, q, mid_.data() + mid_.size());
            mb_ = 0;
            me_ = static_cast<std::size_t>(q - mid_.data());
            // Input taken without output, as with a header, is still progress and goes round
            // again; only a round that does neither ends the call.
            if (me_ == 0 && in == in0 && !damaged_) return true;
        }
    }

    bool finish(std::uint8_t*& out, std::uint8_t* out_end) override {
        for (;;) {
            std::uint8_t* const out0 = out;
            // Returns as soon as something came out, since the caller calls again until nothing
            // does.
            if (!drain(out, out_end) || out != out0) return true;
            if (damaged_) return false;
            if (a_done_) return b_->finish(out, out_end);
            std::uint8_t* q = mid_.data();
            damaged_ = !a_->finish(q, mid_.data() + mid_.size());
            mb_ = 0;
            me_ = static_cast<std::size_t>(q - mid_.data());
            // The second decoder is finished only after the first has nothing left, as it may
            // still be fed until then.
            if (me_ == 0) a_done_ = true;
        }
    }

    std::string name() const override {
        const std::string b = b_->name();
        return b.empty() ? a_->name() : a_->name() + ", " + b;
    }

private:
    // Passes what waits between the two on; false while some still waits.
    bool drain(std::uint8_t*& out, std::uint8_t* out_end) {
        if (mb_ == me_) return true;
        const std::uint8_t* p = mid_.data() + mb_;
        b_->decode(p, mid_.data() + me_, out, out_end);
        mb_ = static_cast<std::size_t>(p - mid_.data());
        return mb_ == me_;
    }

    std::unique_ptr<Decoder> a_, b_;
    std::vector<std::uint8_t> mid_;
    std::size_t mb_ = 0, me_ = 0;  // waiting: mid_[mb_, me_)
    bool a_done_ = false;
    bool damaged_ = false;
};

}  // namespace

Form form_of(const std::uint8_t* p, std::size_t n, bool at_end) {
    if (n == 0) return at_end ? Form::Plain : Form::Undecided;
    bool could_be = false;
    for (const Magic& m : kMagic) {
        // Compares only what is there: with 2 bytes 1f 8b, k is 2 of gzip's 3, so the answer is
        // Undecided, or Plain at the end of the source.
        const std::size_t k = std::min(n, m.size);
        if (std::memcmp(p, m.bytes, k) != 0) continue;
        if (k == m.size) return m.form;
        could_be = true;
    }
    if (is_bzip2(p, n)) return Form::Bzip2;
    // From 4 bytes on the digit is known, so a failed bzip2 test is final.
    if (n < 4 && std::memcmp(p, "BZh", std::min<std::size_t>(n, 3)) == 0) could_be = true;
    return could_be && !at_end ? Form::Undecided : Form::Plain;
}

const char* form_name(Form f) {
    switch (f) {
        case Form::Gzip:
            return "gzip";
        case Form::Bzip2:
            return "bzip2";
        case Form::Xz:
            return "xz";
        case Form::Zstd:
            return "zstd";
        default:
            return "";
    }
}

std::unique_ptr<Decoder> make_decoder(Form f) {
    std::unique_ptr<Decoder> d;
    switch (f) {
        case Form::Gzip:
            d = make_gzip_decoder();
            break;
        case Form::Bzip2:
            d = make_bzip2_decoder();
            break;
        case Form::Xz:
            d = make_xz_decoder();
            break;
        case Form::Zstd:
            d = make_zstd_decoder();
            break;
        case Form::Utf16:
            return make_utf16_decoder();
        case Form::Undecided:
        case Form::Plain:
            return nullptr;
    }
    return std::make_unique<Chain>(std::move(d), make_utf16_decoder());
}

}  // namespace rummix::search
