// UTF-16 with a byte-order mark, transcoded to UTF-8: a surrogate pair
// becomes one character, an unpaired half U+FFFD, and so does an odd byte
// at the end. Text without a mark is passed on as it is.
#include <cstring>

#include "core/search/decode.h"

namespace rummix::search {

namespace {

// Collects the first two bytes to settle the order, then either copies or transcodes. Whatever an
// input leaves unfinished (head_, odd_, high_) waits in the object for the next call or for
// finish().
class Utf16Decoder : public Decoder {
public:
    bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                std::uint8_t* out_end) override {
        if (order_ == Order::Undecided) {
            while (head_n_ < 2 && in < in_end) head_[head_n_++] = *in++;
            // Too little to decide yet; finish() decides if no more comes.
            if (head_n_ < 2) return true;
            decide();
        }
        if (order_ == Order::Plain) {
            put_head(out, out_end);
            // Measured after put_head, so when the head fills the output n is 0 and no later byte
            // gets ahead of it.
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(in_end - in),
                                                        static_cast<std::size_t>(out_end - out));
            std::memcpy(out, in, n);
            in += n;
            out += n;
            return true;
        }
        const bool le = order_ == Order::Le;
        // One unit can write six bytes: U+FFFD for a waiting high surrogate, then three for the
        // unit itself. With less room nothing is read, so the caller must offer at least six
        // bytes.
        while (out_end - out >= 6) {
            unsigned unit;
            if (odd_ >= 0) {
                if (in == in_end) break;
                // The kept byte came first: in little-endian, 0x3D kept and 0xD8 now give 0xD83D.
                unit = le ? (static_cast<unsigned>(odd_) | unsigned{*in} << 8) : (unsigned(odd_) << 8 | *in);
                ++in;
                odd_ = -1;
            } else {
                if (in_end - in < 2) {
                    if (in < in_end) odd_ = *in++;
                    break;
                }
                unit = le ? (unsigned{in[0]} | unsigned{in[1]} << 8) : (unsigned{in[0]} << 8 | in[1]);
                in += 2;
            }
            take(unit, out);
        }
        return true;
    }

    // Needs room for six bytes in UTF-16, one U+FFFD for a waiting high surrogate and one for an
    // odd byte, in the order they were read. Both are cleared, so another call adds nothing.
    bool finish(std::uint8_t*& out, std::uint8_t* out_end) override {
        if (order_ == Order::Undecided) decide();  // a lone byte, or nothing
        if (order_ == Order::Plain) {
            put_head(out, out_end);
            return true;
        }
        if (high_ != 0) put(0xFFFD, out);
        if (odd_ >= 0) put(0xFFFD, out);
        high_ = 0;
        odd_ = -1;
        return true;
    }

    std::string name() const override {
        return order_ == Order::Le ? "UTF-16LE" : order_ == Order::Be ? "UTF-16BE" : "";
    }
    // True only once the head bytes are written too, since until then the output still owes bytes
    // that are no longer in the input.
    bool passes_through() const override { return order_ == Order::Plain && head_n_ == 0; }

private:
    enum class Order { Undecided, Plain, Le, Be };

    void decide() {
        if (head_n_ == 2 && head_[0] == 0xFF && head_[1] == 0xFE)
            order_ = Order::Le;
        else if (head_n_ == 2 && head_[0] == 0xFE && head_[1] == 0xFF)
            order_ = Order::Be;
        else {
            // head_n_ stays as it is, so that put_head writes these bytes out as text.
            order_ = Order::Plain;
            return;
        }
        head_n_ = 0;  // the mark is not text
    }

    // The bytes looked at to decide, when they are text.
    void put_head(std::uint8_t*& out, std::uint8_t* out_end) {
        std::size_t k = 0;
        while (k < head_n_ && out < out_end) *out++ = head_[k++];
        // With room for one byte of two, the second moves to the front for the next call.
        if (k == 1 && head_n_ == 2) head_[0] = head_[1];
        head_n_ -= k;
    }

    // Handles one unit with six bytes of room assured by decode(). high_ can use 0 for none, as no
    // surrogate is 0.
    void take(unsigned unit, std::uint8_t*& out) {
        if (high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // For 0xD83D and 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                put(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), out);
                high_ = 0;
                return;
            }
            // Only the waiting half is lost; the unit that broke the pair is still judged on its
            // own below.
            put(0xFFFD, out);
            high_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            put(0xFFFD, out);
        else
            put(unit, out);
    }

    // Writes c as one to four bytes and advances out without checking for room. take() never
    // passes a surrogate. U+20AC becomes E2 82 AC.
    static void put(unsigned c, std::uint8_t*& out) {
        if (c < 0x80) {
            *out++ = static_cast<std::uint8_t>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<std::uint8_t>(0xC0 | c >> 6);
            *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<std::uint8_t>(0xE0 | c >> 12);
            *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<std::uint8_t>(0xF0 | c >> 18);
            *out++ = static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F));
            *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        }
    }

    Order order_ = Order::Undecided;
    std::uint8_t head_[2] = {};
    std::size_t head_n_ = 0;
    int odd_ = -1;       // the first byte of a unit whose second is still to come
    unsigned high_ = 0;  // a high surrogate waiting for its low half
};

}  // namespace

std::unique_ptr<Decoder> make_utf16_decoder() { return std::make_unique<Utf16Decoder>(); }

}  // namespace rummix::search
