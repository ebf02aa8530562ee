#pragma once
// Sources that hold text in another form: compressed (gzip, bzip2, xz,
// zstd) or UTF-16 with a byte-order mark. They are told by their first
// bytes, never by their name, and turned into the UTF-8 text they hold as
// they stream, a buffer at a time, so memory stays bounded whatever the
// text expands to.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rummix::search {

// One step of decoding: bytes in, bytes out.
class Decoder {
public:
    virtual ~Decoder() = default;
    // Takes bytes from [in, in_end) and puts what they decode to at
    // [out, out_end), moving both, until no more can be done with the input
    // and room given (bytes it holds back from an earlier call come out
    // first, even without input). The output needs room for at least
    // kLeastRoom bytes. False: the input is damaged (in is then about where).
    virtual bool decode(const std::uint8_t*& in, const std::uint8_t* in_end, std::uint8_t*& out,
                        std::uint8_t* out_end) = 0;
    // The input has ended: puts out what is still held back, as decode does,
    // and is called again until it puts nothing out. False: the input ended
    // inside a stream (it was cut short).
    virtual bool finish(std::uint8_t*& out, std::uint8_t* out_end) = 0;
    // What the input was read as ("gzip", "UTF-16LE", "gzip, UTF-16LE"),
    // "" for text passed on as it is; known once output has come.
    virtual std::string name() const = 0;
    // Decoded bytes are passed on as they are from now on.
    virtual bool passes_through() const { return false; }

    static constexpr std::size_t kLeastRoom = 8;
};

// A failure on damaged data is described as "damaged gzip data at offset
// 1234" (the offset counts the source's own bytes); whoever shows it names
// the file.
inline constexpr std::string_view kDamaged = "damaged ";
inline bool is_damage_description(std::string_view d) { return d.starts_with(kDamaged); }

// What the first bytes of a source say it is.
enum class Form { Undecided, Plain, Gzip, Bzip2, Xz, Zstd, Utf16 };

// The form told by the first n bytes of a source; Undecided while more
// bytes could still change it (at_end: there are no more).
Form form_of(const std::uint8_t* p, std::size_t n, bool at_end);
// "gzip", "bzip2", "xz", "zstd"; "" for the others.
const char* form_name(Form f);
// The most bytes form_of needs to decide.
inline constexpr std::size_t kFormBytes = 6;

// The decoder for a form other than Plain: the decompressor, followed by the
// UTF-16 check of what it puts out; or the UTF-16 check alone.
std::unique_ptr<Decoder> make_decoder(Form f);

// Each form's decoder (decode_*.cpp).
std::unique_ptr<Decoder> make_gzip_decoder();
std::unique_ptr<Decoder> make_bzip2_decoder();
std::unique_ptr<Decoder> make_xz_decoder();
std::unique_ptr<Decoder> make_zstd_decoder();
// Text that may begin with a UTF-16 byte-order mark: with one, transcoded
// to UTF-8 without it; without, passed on as it is.
std::unique_ptr<Decoder> make_utf16_decoder();

}  // namespace rummix::search
