/*
 * Converts pixels and samples to PNG and WAV files in memory and back. libpng and libsndfile do
 * the coding, and small callbacks give them a vector or a span in place of a file. For a PNG, an
 * outer function makes libpng's structs, an inner one holds the setjmp and does the work, and the
 * outer one then frees the structs however the work ended. The results sit in a job struct of the
 * outer function, so they outlast a jump out of libpng.
 */
#include "xwfile/media_codecs.h"

#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace xwfile {

namespace {

// ---- libpng, to and from memory; its errors come back by longjmp.

struct png_sink {
    std::vector<uint8_t> bytes;
};

// The pointer is the one given to png_set_write_fn, here the job's sink, and the bytes are
// appended in the order libpng hands them over.
void png_write_to(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<png_sink*>(png_get_io_ptr(png));
    s->bytes.insert(s->bytes.end(), data, data + n);
}
// With a null flush function libpng would use its own, which expects a stdio file behind the
// pointer.
void png_flush_none(png_structp) {}

struct png_source {
    std::span<const uint8_t> bytes;
    // The offset of the next unread byte. It does not pass bytes.size(), which keeps the
    // subtraction in png_read_from from wrapping.
    size_t at = 0;
};

void png_read_from(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<png_source*>(png_get_io_ptr(png));
    // png_error does not return: it ends in the longjmp of png_fail, so the copy below runs only
    // when n bytes are left.
    if (s->bytes.size() - s->at < n) png_error(png, "the file ends inside the picture");
    std::memcpy(data, s->bytes.data() + s->at, n);
    s->at += n;
}

struct png_failure {
    std::string text;
};
// Keeps libpng's message for the caller, then jumps to the setjmp that write_png or read_png_into
// has set. libpng requires that an error handler does not return.
void png_fail(png_structp png, png_const_charp text) {
    auto* f = static_cast<png_failure*>(png_get_error_ptr(png));
    if (f) f->text = text;
    png_longjmp(png, 1);
}
// Without a handler libpng prints its warnings to stderr; here they are dropped.
void png_warn_none(png_structp, png_const_charp) {}

// ---- libsndfile over memory

struct sf_memory {
    std::vector<uint8_t> bytes;
    // May stand past the end of bytes after a seek: vio_read then gives 0, and vio_write fills the
    // gap with zeros.
    sf_count_t at = 0;
};
sf_count_t vio_length(void* u) {
    return static_cast<sf_count_t>(static_cast<sf_memory*>(u)->bytes.size());
}
sf_count_t vio_seek(sf_count_t off, int whence, void* u) {
    auto* m = static_cast<sf_memory*>(u);
    sf_count_t base = whence == SEEK_CUR   ? m->at
                      : whence == SEEK_END ? static_cast<sf_count_t>(m->bytes.size())
                                           : 0;
    sf_count_t to = base + off;
    // A target before the start is refused and leaves the position as it was.
    if (to < 0) return -1;
    m->at = to;
    return m->at;
}
sf_count_t vio_read(void* ptr, sf_count_t n, void* u) {
    auto* m = static_cast<sf_memory*>(u);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t k = std::max<sf_count_t>(0, std::min(n, size - m->at));
    if (k > 0) std::memcpy(ptr, m->bytes.data() + m->at, static_cast<size_t>(k));
    m->at += k;
    return k;
}
// Overwrites in place and grows the vector only when the write passes its end, because libsndfile
// goes back to fill in a WAV header whose sizes it learns late.
sf_count_t vio_write(const void* ptr, sf_count_t n, void* u) {
    auto* m = static_cast<sf_memory*>(u);
    size_t end = static_cast<size_t>(m->at + n);
    if (m->bytes.size() < end) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->at, ptr, static_cast<size_t>(n));
    m->at += n;
    return n;
}
sf_count_t vio_tell(void* u) {
    return static_cast<sf_memory*>(u)->at;
}
// Not const, as sf_open_virtual takes a plain pointer to it.
SF_VIRTUAL_IO memory_io = {vio_length, vio_seek, vio_read, vio_write, vio_tell};

}  // namespace

namespace {

struct write_job {
    const lfd_media::canvas& c;
    const lfd_media::colours& palette;
    std::optional<uint8_t> transparent;
    // How many colours the PNG's palette gets; indexed_png holds it to 1 to 256.
    size_t entries = 256;
    png_sink sink;
};

// libpng's errors come back here by longjmp: nothing of this frame is live
// across it but its arguments.
bool write_png(png_structp png, png_infop info, write_job& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    // A PNG holds no empty picture: one undrawn pixel stands for it.
    bool empty = job.c.width == 0 || job.c.height == 0;
    size_t w = empty ? 1 : job.c.width, h = empty ? 1 : job.c.height;
    png_set_write_fn(png, &job.sink, png_write_to, png_flush_none);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color plte[256];
    for (size_t i = 0; i < 256; ++i)
        plte[i] = {job.palette[i].r, job.palette[i].g, job.palette[i].b};
    png_set_PLTE(png, info, plte, static_cast<int>(job.entries));
    // Without a transparent index an undrawn pixel is written as index 0 and looks like a drawn
    // pixel of that index.
    uint8_t undrawn = job.transparent.value_or(0);
    png_byte alpha[256];
    if (job.transparent) {
        std::fill(alpha, alpha + 256, 255);
        alpha[undrawn] = 0;
        // tRNS lists alphas from index 0 on, and indices past its end count as opaque, so the list
        // may stop at the transparent one: index 5 needs six entries, the last of them 0. It may
        // not be longer than the palette.
        png_set_tRNS(png, info, alpha, std::min<int>(undrawn + 1, static_cast<int>(job.entries)),
                     nullptr);
    }
    png_write_info(png, info);
    std::vector<uint8_t> line(w);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            int16_t v = empty ? -1 : job.c.at(x, y);
            line[x] = v < 0 ? undrawn : static_cast<uint8_t>(v);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, info);
    return true;
}

struct read_job {
    png_source source;
    uint64_t max_pixels = 0;
    png_pixels out;
    std::vector<png_bytep> rows;
    std::string why;
};

bool read_png_into(png_structp png, png_infop info, read_job& job) {
    // A jump back here gives false with job.why empty, and read_png then reports libpng's message.
    // A false with why set is this function's own refusal.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &job.source, png_read_from);
    png_set_user_limits(png, 0x10000, 0x10000);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Multiplied in 64 bits and tested before the pixel buffer is sized, so a header that claims a
    // huge picture allocates nothing for it.
    if (static_cast<uint64_t>(w) * h > job.max_pixels) {
        job.why = "its " + std::to_string(w) + "x" + std::to_string(h) +
                  " pixels are more than a picture of the game holds";
        return false;
    }
    png_pixels& out = job.out;
    out.width = w;
    out.height = h;
    int type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    size_t channels = 4;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        out.indexed = true;
        channels = 1;
        // Spreads indices of 1, 2 or 4 bits to a byte each and leaves their values as they are.
        if (depth < 8) png_set_packing(png);
        png_colorp plte = nullptr;
        int n = 0;
        if (png_get_PLTE(png, info, &plte, &n) & PNG_INFO_PLTE)
            for (int i = 0; i < n; ++i)
                out.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
        // Sized for every value a byte can have, so an index beyond a short palette still finds an
        // alpha.
        out.alpha.assign(256, 255);
        png_bytep trans = nullptr;
        int nt = 0;
        if (png_get_tRNS(png, info, &trans, &nt, nullptr) & PNG_INFO_tRNS)
            for (int i = 0; i < nt && i < 256; ++i) out.alpha[static_cast<size_t>(i)] = trans[i];
    } else {
        // These four bring each other kind of PNG to 8-bit red, green, blue and alpha. The
        // expansion turns a tRNS colour into alpha, and the filler 0xFF goes only to pictures that
        // still have none.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Fixes the row layout, so it must come after the conversions asked for above and before the
    // rows are read.
    png_read_update_info(png, info);
    std::vector<uint8_t>& px = out.indexed ? out.index : out.rgba;
    px.resize(static_cast<size_t>(w) * h * channels);
    job.rows.resize(h);
    // libpng writes straight into px through these pointers, so px must not be resized from here
    // on.
    for (size_t y = 0; y < h; ++y) job.rows[y] = px.data() + y * w * channels;
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> indexed_png(const lfd_media::canvas& c, const lfd_media::colours& palette,
                                 std::optional<uint8_t> transparent, size_t entries) {
    png_failure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_fail, png_warn_none);
    png_infop info = png_create_info_struct(png);
    // A PNG palette can neither be empty nor hold more than 256 colours.
    write_job job{c, palette, transparent, std::clamp<size_t>(entries, 1, 256), {}};
    bool ok = write_png(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok) return {};  // only when memory runs out: the caller says so
    return std::move(job.sink.bytes);
}

std::optional<png_pixels> read_png(std::span<const uint8_t> bytes, uint64_t max_pixels,
                                   std::string& why) {
    // The signature is 8 bytes long, so the size is tested before they are compared.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        why = "it is no PNG file (its first bytes are not a PNG signature)";
        return std::nullopt;
    }
    png_failure failure;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, png_fail, png_warn_none);
    png_infop info = png_create_info_struct(png);
    read_job job;
    job.source = {bytes, 0};
    job.max_pixels = max_pixels;
    bool ok = read_png_into(png, info, job);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        why = !job.why.empty() ? job.why : "libpng cannot read it: " + failure.text;
        return std::nullopt;
    }
    return std::move(job.out);
}

std::vector<uint8_t> wav_of(std::span<const uint8_t> samples, uint32_t rate) {
    sf_memory m;
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SNDFILE* f = sf_open_virtual(&memory_io, SFM_WRITE, &info, &m);
    if (f == nullptr) return {};
    // The samples are 8-bit unsigned, as the file has them: written raw.
    sf_write_raw(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing writes the final sizes into the header through the callbacks, so m.bytes may only be
    // taken after it.
    sf_close(f);
    return std::move(m.bytes);
}

std::optional<sound_samples> read_sound(std::span<const uint8_t> bytes, uint64_t max_samples,
                                        std::string& why) {
    sf_memory m;
    // The callbacks work on an sf_memory, which owns its bytes, so the input is copied.
    m.bytes.assign(bytes.begin(), bytes.end());
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&memory_io, SFM_READ, &info, &m);
    if (f == nullptr) {
        // There is no handle after a failed open; with a null one sf_strerror tells of that open.
        why = std::string("libsndfile cannot read it: ") + sf_strerror(nullptr);
        return std::nullopt;
    }
    sound_samples out;
    if (info.channels != 1) {
        sf_close(f);
        why = "it has " + std::to_string(info.channels) +
              " channels; the game plays one (mix them down first, e.g. sox IN.wav -c 1 OUT.wav)";
        return std::nullopt;
    }
    // The count comes from the file and sizes the buffers below, so it is held to max_samples
    // first.
    if (info.frames < 0 || static_cast<uint64_t>(info.frames) > max_samples) {
        sf_close(f);
        why = "its " + std::to_string(info.frames) + " samples are more than a sound holds";
        return std::nullopt;
    }
    out.rate = static_cast<uint32_t>(info.samplerate);
    size_t n = static_cast<size_t>(info.frames);
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
        (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8) {
        out.samples.resize(n);
        // The second resize trims the buffer to the bytes that were really read, a negative count
        // being taken as 0.
        out.samples.resize(static_cast<size_t>(std::max<sf_count_t>(
            0, sf_read_raw(f, out.samples.data(), static_cast<sf_count_t>(n)))));
    } else {
        // libsndfile gives any coding as 16-bit samples; their high byte,
        // made unsigned, is the 8-bit sample.
        std::vector<short> wide(n);
        sf_count_t got = sf_read_short(f, wide.data(), static_cast<sf_count_t>(n));
        out.samples.reserve(n);
        // A wide sample of 0 gives 128, which is silence, -32768 gives -128 + 128 = 0 and 32767
        // gives 127 + 128 = 255.
        for (sf_count_t i = 0; i < got; ++i)
            out.samples.push_back(static_cast<uint8_t>((wide[static_cast<size_t>(i)] >> 8) + 128));
        out.converted = true;
    }
    sf_close(f);
    return out;
}

}  // namespace xwfile
