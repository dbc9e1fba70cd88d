/*
 * Packs and unpacks whole buffers through zlib streams. Compress can size its output in advance
 * and needs a single call, while Uncompress lets the output grow piece by piece up to
 * MaxUncompressedSize. Both release the zlib state before they return, on failure as well.
 */
#include "game/persistence/GZipUtil.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace qs {
namespace {
constexpr int GzipWindow = 15 + 16;  // zlib's way of asking for a gzip wrapper
}

Outcome<Bytes> GZipUtilPlugin::Compress(std::span<const std::uint8_t> data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Outcome<Bytes>::Fail("gzip set-up failed");
    // deflateBound gives the largest size this stream can produce, so one Z_FINISH call has room
    // to end it.
    Bytes out(deflateBound(&z, uLong(data.size())));
    // zlib declares its input pointer without const but does not write through it.
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return Outcome<Bytes>::Fail("gzip compression failed");
    return Outcome<Bytes>::Ok(std::move(out));
}

Outcome<Bytes> GZipUtilPlugin::Uncompress(std::span<const std::uint8_t> data) {
    z_stream z{};
    if (inflateInit2(&z, GzipWindow) != Z_OK) return Outcome<Bytes>::Fail("gzip set-up failed");
    Bytes out;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (out.size() >= MaxUncompressedSize) {
            inflateEnd(&z);
            return Outcome<Bytes>::Fail("gzip data expands beyond " + std::to_string(MaxUncompressedSize) + " bytes");
        }
        // Doubles the buffer: steps of 4096, 4096, 8192 and so on, the last one cut to what the
        // limit leaves.
        size_t chunk = std::min<size_t>(std::max<size_t>(out.size(), 4096), MaxUncompressedSize - out.size());
        size_t before = out.size();
        out.resize(before + chunk);
        z.next_out = out.data() + before;
        z.avail_out = uInt(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        // Drops the part inflate did not fill, so the next step continues right after real data.
        out.resize(before + chunk - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ended before the stream did
    }
    const uInt left = z.avail_in;
    // Copied out before inflateEnd releases the stream.
    const std::string why = z.msg ? std::string(": ") + z.msg : std::string();
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        if (rc == Z_BUF_ERROR || rc == Z_OK) return Outcome<Bytes>::Fail("gzip data is truncated");
        return Outcome<Bytes>::Fail("gzip data is damaged" + why);
    }
    if (left != 0) return Outcome<Bytes>::Fail(std::to_string(left) + " bytes after the gzip data");
    return Outcome<Bytes>::Ok(std::move(out));
}

}  // namespace qs
