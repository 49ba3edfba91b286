#pragma once

// Inflating compressed input under a limit, for the readers that take it (compressed RTF,
// gzip'd SVG). Header-only; its includers link zlib.

#include <QByteArray>

#include <zlib.h>

#include <climits>
#include <cstring>

namespace TBoundedInflate {

/// Inflates @p data, a zlib stream (or a gzip one with @p gzip): into @p out when it is
/// given, else only counting. Returns the inflated size, -1 when the stream is damaged or
/// incomplete, -2 when it goes beyond @p limit (checked before each chunk is kept, so
/// nothing larger is ever held). Callers count first, then inflate into a buffer of the
/// counted size.
inline qint64 inflate(const QByteArray &data, bool gzip, qint64 limit, char *out)
{
    z_stream zs {};
    if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return -1;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(qMin<qsizetype>(data.size(), qsizetype(UINT_MAX)));
    qint64 size = 0;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const qint64 produced = qint64(sizeof chunk - zs.avail_out);
        if (size + produced > limit) {
            inflateEnd(&zs);
            return -2;
        }
        if (out) std::memcpy(out + size, chunk, size_t(produced));
        size += produced;
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR; // the input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? size : -1;
}

} // namespace TBoundedInflate
