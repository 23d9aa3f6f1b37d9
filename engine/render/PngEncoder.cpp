#include "engine/render/PngEncoder.hpp"

#include "engine/base/Workers.hpp"
#include "engine/render/Image.hpp"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <thread> // the core count; threads are started only with GARAGE_THREADS

namespace engine
{

namespace
{

void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    putBe32(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    putBe32(out, uint32_t(crc32_z(0, out.data() + typeAt, size + 4)));
}

bool allZero(const uint8_t* p, size_t n) { return p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0; }

// Deflate's bit order: values packed from the least significant bit.
class BitWriter
{
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void put(uint32_t value, int bits)
    {
        m_acc |= uint64_t(value) << m_bits;
        for (m_bits += bits; m_bits >= 8; m_bits -= 8, m_acc >>= 8)
            m_out.push_back(uint8_t(m_acc));
    }
    void toByteBoundary()
    {
        if (m_bits > 0) m_out.push_back(uint8_t(m_acc));
        m_acc = 0;
        m_bits = 0;
    }

  private:
    std::vector<uint8_t>& m_out;
    uint64_t m_acc = 0;
    int m_bits = 0;
};

// `count` (>= 1) zero bytes as one deflate block with the fixed codes: a
// literal 0, repeats of 258 at distance 1, literal zeros for the rest. It
// starts and ends on a byte boundary, so zlib's output joins it on both sides.
void putZeroBlock(std::vector<uint8_t>& out, size_t count, bool last)
{
    // Fixed codes are sent most significant bit first: reversed here.
    constexpr uint32_t kLiteralZero = 0x0c; // 00110000, 8 bits
    constexpr uint32_t kRepeat258 = 0xa3;   // length 258: 11000101, 8 bits; distance 1: 00000, 5 bits
    BitWriter bits(out);
    bits.put(last ? 1 : 0, 1);
    bits.put(1, 2); // fixed codes
    bits.put(kLiteralZero, 8);
    for (--count; count >= 258; count -= 258)
        bits.put(kRepeat258, 13);
    for (; count > 0; --count)
        bits.put(kLiteralZero, 8);
    bits.put(0, 7);            // end of block
    if (!last) bits.put(0, 3); // an empty stored block, whose lengths start on a byte boundary
    bits.toByteBoundary();
    if (!last) {
        const uint8_t emptyLengths[4] = {0x00, 0x00, 0xff, 0xff};
        out.insert(out.end(), emptyLengths, emptyLengths + 4);
    }
}

// The zlib stream of the filtered rows. Rows with pixels go through deflate;
// runs of all-zero rows, which deflate would still scan byte by byte, are
// written directly as repeats.
class RowStream
{
  public:
    RowStream() = default;
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;
    ~RowStream()
    {
        if (m_open) deflateEnd(&m_z);
    }

    // Raw deflate: the zero blocks sit between zlib's own, and bands of rows
    // are joined, so the header and the checksum are written by the caller.
    bool open(std::string& why)
    {
        if (deflateInit2(&m_z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            why = "the compressor cannot start (out of memory)";
            return false;
        }
        m_open = true;
        return true;
    }

    void addZeros(size_t count) { m_zeros += count; }

    bool addRow(const uint8_t* bytes, size_t size)
    {
        if (m_zeros > 0 && !endZeros(false)) return false;
        m_adler = adler32_z(m_adler, bytes, size);
        m_bytes += size;
        m_z.next_in = const_cast<uint8_t*>(bytes); // zlib does not write through it
        m_z.avail_in = uInt(size);
        m_deflated = true;
        return run(Z_NO_FLUSH);
    }

    // The deflate blocks of the rows. The last band ends the stream; any other
    // ends on a byte boundary with a block that is not the last, so the next
    // band's blocks can follow it.
    bool finish(bool last, std::vector<uint8_t>& blocks)
    {
        if (m_zeros > 0 ? !endZeros(last) : !run(last ? Z_FINISH : Z_FULL_FLUSH)) return false;
        blocks = std::move(m_out);
        return true;
    }
    uLong adler() const { return m_adler; }
    size_t bytes() const { return m_bytes; } // of filtered rows, zeros too

  private:
    bool run(int flush)
    {
        do {
            m_z.next_out = m_block;
            m_z.avail_out = sizeof m_block;
            if (deflate(&m_z, flush) == Z_STREAM_ERROR) return false;
            m_out.insert(m_out.end(), m_block, m_block + (sizeof m_block - m_z.avail_out));
        } while (m_z.avail_out == 0);
        assert(m_z.avail_in == 0);
        return true;
    }

    bool endZeros(bool last)
    {
        // A full flush ends zlib's output on a byte boundary and keeps its later
        // matches from reaching back over the zeros it did not see.
        if (m_deflated && !run(Z_FULL_FLUSH)) return false;
        m_deflated = false;
        putZeroBlock(m_out, m_zeros, last);
        const uLong zerosAdler = uLong(m_zeros % 65521) << 16 | 1;
        m_adler = adler32_combine(m_adler, zerosAdler, z_off_t(m_zeros));
        m_bytes += m_zeros;
        m_zeros = 0;
        return true;
    }

    z_stream m_z{};
    bool m_open = false;
    bool m_deflated = false; // rows given to zlib since its last flush
    size_t m_zeros = 0;      // zero bytes not yet written
    uLong m_adler = 1;       // of no bytes
    size_t m_bytes = 0;
    std::vector<uint8_t> m_out;
    uint8_t m_block[16 * 1024];
};

// One band of rows, [first, end): its deflate blocks, the checksum and the
// length of its filtered bytes.
struct Band {
    size_t first = 0, end = 0;
    std::vector<uint8_t> blocks;
    uLong adler = 1;
    size_t bytes = 0;
    bool ok = false;
    std::string why;
};

bool encodeRows(const Image& image, bool withAlpha, Band& band, bool last)
{
    const size_t w = size_t(image.width());
    const size_t channels = withAlpha ? 4 : 3, rowBytes = w * channels;
    std::string& why = band.why;
    RowStream rows;
    if (!rows.open(why)) return false;
    // Each row: its filter byte, then the bytes. Up (the difference to the row
    // above) gave smaller files than Sub, as fast, on a car-sized patch;
    // all-zero rows are written with None.
    std::vector<uint8_t> filtered(1 + rowBytes);
    std::vector<uint8_t> packed[2]; // RGB rows, this one and the one above
    if (!withAlpha) {
        packed[0].resize(rowBytes);
        packed[1].resize(rowBytes);
    }
    auto rowBytesAt = [&](size_t y) -> const uint8_t* {
        const uint8_t* rgba = image.data() + y * w * 4;
        if (withAlpha) return rgba;
        uint8_t* rgb = packed[y % 2].data();
        for (size_t x = 0; x < w; ++x) {
            rgb[x * 3 + 0] = rgba[x * 4 + 0];
            rgb[x * 3 + 1] = rgba[x * 4 + 1];
            rgb[x * 3 + 2] = rgba[x * 4 + 2];
        }
        return rgb;
    };
    // A band's first row is filtered against the row above it, as in one stream.
    const uint8_t* above = band.first > 0 ? rowBytesAt(band.first - 1) : nullptr;
    for (size_t y = band.first; y < band.end; ++y) {
        const uint8_t* row = rowBytesAt(y);
        if (allZero(row, rowBytes)) {
            rows.addZeros(1 + rowBytes);
        } else {
            if (above) {
                filtered[0] = 2; // Up
                for (size_t i = 0; i < rowBytes; ++i)
                    filtered[1 + i] = uint8_t(row[i] - above[i]);
            } else {
                filtered[0] = 0; // None
                std::memcpy(filtered.data() + 1, row, rowBytes);
            }
            if (!rows.addRow(filtered.data(), filtered.size())) {
                why = "the compressor failed";
                return false;
            }
        }
        above = row;
    }
    if (!rows.finish(last, band.blocks)) {
        why = "the compressor failed";
        return false;
    }
    band.adler = rows.adler();
    band.bytes = rows.bytes();
    band.ok = true;
    return true;
}

// Below this many pixels one thread is quicker than starting others.
constexpr size_t kPixelsPerBand = 256 * 1024;

// The zlib stream of every row: bands of rows compressed side by side on
// `threads` threads, their blocks joined and their checksums combined.
bool encodeStream(const Image& image, bool withAlpha, unsigned threads, std::vector<uint8_t>& stream,
                  std::string& why)
{
    const size_t w = size_t(image.width()), h = size_t(image.height());
    size_t count = threads;
    // The same bands with or without threads, so the bytes are the same too.
    const unsigned cores = std::thread::hardware_concurrency();
    if (threads == 0) count = std::min<size_t>(std::clamp(cores, 1u, 4u), w * h / kPixelsPerBand);
    count = std::clamp<size_t>(count, 1, h);
    std::vector<Band> bands(count);
    for (size_t i = 0; i < count; ++i) {
        bands[i].first = h * i / count;
        bands[i].end = h * (i + 1) / count;
    }
    const auto encodeBand = [&](size_t i) {
        try {
            encodeRows(image, withAlpha, bands[i], i + 1 == count);
        } catch (const std::bad_alloc&) {
            bands[i].why = "out of memory while encoding";
        }
    };
    // Inline, the same bands one after the other: the same bytes.
#if GARAGE_THREADS
    std::vector<std::thread> helpers;
    if (!inlineWorkers())
        for (size_t i = 1; i < count; ++i)
            helpers.emplace_back(encodeBand, i);
    encodeBand(0);
    for (size_t i = helpers.empty() ? 1 : count; i < count; ++i)
        encodeBand(i);
    for (std::thread& t : helpers)
        t.join();
#else
    for (size_t i = 0; i < count; ++i)
        encodeBand(i);
#endif
    size_t total = 6;
    for (const Band& b : bands) {
        if (!b.ok) {
            why = b.why.empty() ? "the compressor failed" : b.why;
            return false;
        }
        total += b.blocks.size();
    }
    stream.clear();
    stream.reserve(total);
    const uint8_t header[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest
    stream.insert(stream.end(), header, header + 2);
    uLong adler = 1;
    for (const Band& b : bands) {
        stream.insert(stream.end(), b.blocks.begin(), b.blocks.end());
        adler = adler32_combine(adler, b.adler, z_off_t(b.bytes));
    }
    putBe32(stream, uint32_t(adler));
    return true;
}

} // namespace

bool encodePng(const Image& image, bool withAlpha, std::vector<uint8_t>& out, std::string& why,
               unsigned threads)
{
    if (image.width() <= 0 || image.height() <= 0) {
        why = "the image is empty";
        return false;
    }
    try {
        std::vector<uint8_t> stream;
        if (!encodeStream(image, withAlpha, threads, stream, why)) return false;

        std::vector<uint8_t> png;
        png.reserve(stream.size() + 1024);
        const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        png.insert(png.end(), signature, signature + 8);
        std::vector<uint8_t> header;
        putBe32(header, uint32_t(image.width()));
        putBe32(header, uint32_t(image.height()));
        const uint8_t depthAndKind[5] = {8, uint8_t(withAlpha ? 6 : 2), 0, 0, 0}; // 8 bits; RGBA or RGB
        header.insert(header.end(), depthAndKind, depthAndKind + 5);
        putChunk(png, "IHDR", header.data(), header.size());
        // Any split works; a chunk may not pass 2^31 - 1 bytes.
        constexpr size_t kIdatBytes = size_t(1) << 20;
        for (size_t at = 0; at < stream.size(); at += kIdatBytes)
            putChunk(png, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
        putChunk(png, "IEND", nullptr, 0);
        out = std::move(png);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory while encoding";
        return false;
    }
}

} // namespace engine
