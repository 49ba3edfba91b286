/*
 * Encodes a QImage as JPEG through libjpeg, using a destination manager that buffers 64 KiB before
 * writing to a QIODevice. An error manager jumps back to the encoder call on failure instead of
 * ending the process. WriteJPEGStream checks and converts the picture, sets up both managers and
 * runs encode under setjmp. It then destroys the compressor on either outcome and turns a failure
 * into a TResult that carries libjpeg's message. WriteJPEGFile runs it inside saveToFile.
 */
#include "tjpegwriter.h"

#include "tsavetofile_p.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

using namespace TessaryExport;

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// The libjpeg manager must be the first member of each struct, because libjpeg hands back only its
// address and the callbacks cast it to the whole struct.
struct Destination {
    jpeg_destination_mgr manager;
    QIODevice *device;
    JOCTET buffer[kBufferSize];
};

struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void initDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<Destination *>(cinfo->dest);
    // Called from jpeg_start_compress, this hands libjpeg the whole empty buffer.
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kBufferSize;
}

boolean emptyBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<Destination *>(cinfo->dest);
    // libjpeg calls this only when the buffer is full, so all kBufferSize bytes are written; a
    // failed write raises JERR_FILE_WRITE, which ends in errorExit.
    if (!writeAll(*dest->device, reinterpret_cast<const char *>(dest->buffer), kBufferSize))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kBufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<Destination *>(cinfo->dest);
    // Called from jpeg_finish_compress, this writes only the filled part: with 1000 bytes still
    // free of 65536, it writes 64536.
    const size_t used = kBufferSize - dest->manager.free_in_buffer;
    if (used > 0
        && !writeAll(*dest->device, reinterpret_cast<const char *>(dest->buffer), qint64(used)))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// libjpeg's own handler ends the process; ours returns to the encoder call.
void errorExit(j_common_ptr cinfo)
{
    auto *handler = reinterpret_cast<ErrorHandler *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, handler->message);
    std::longjmp(handler->jump, 1);
}

// Holds no objects with destructors, since an error leaves it by longjmp.
bool encode(jpeg_compress_struct *cinfo, ErrorHandler *errors, Destination *dest, const QImage *rgb,
    int quality)
{
    // setjmp gives 0 on the first pass and 1 after errorExit's longjmp, which turns any libjpeg
    // error from here on, including one during creation, into a false result.
    if (setjmp(errors->jump)) return false;
    jpeg_create_compress(cinfo);
    dest->manager.init_destination = initDestination;
    dest->manager.empty_output_buffer = emptyBuffer;
    dest->manager.term_destination = termDestination;
    cinfo->dest = &dest->manager;
    cinfo->image_width = JDIMENSION(rgb->width());
    cinfo->image_height = JDIMENSION(rgb->height());
    cinfo->input_components = 3;
    // Three components in JCS_RGB order match the RGB888 image, whose rows hold R, G, B bytes.
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    // Passing TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        // Rows are fed one at a time straight from the converted image; the const_cast only fits
        // libjpeg's non-const row type.
        JSAMPROW row = const_cast<JSAMPROW>(rgb->constScanLine(int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

TResult TJpegWriter::WriteJPEGStream(QIODevice &device, const QImage &bitmap, int quality)
{
    if (bitmap.isNull())
        return TResult::failure(QStringLiteral("The picture to write as JPEG is empty."));
    // Sides beyond libjpeg's limit are refused up front with a readable message.
    if (bitmap.width() > JPEG_MAX_DIMENSION || bitmap.height() > JPEG_MAX_DIMENSION)
        return TResult::failure(QStringLiteral("The picture is too large for a JPEG file."));
    // The conversion drops any alpha and gives the three bytes per pixel that encode declares.
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct cinfo {};
    // The managers live on the heap, since the destination alone holds a 64 KiB buffer.
    auto errors = std::make_unique<ErrorHandler>();
    auto dest = std::make_unique<Destination>();
    dest->device = &device;
    cinfo.err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = errorExit;
    errors->message[0] = '\0';

    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
    const bool ok = encode(&cinfo, errors.get(), dest.get(), &rgb, qBound(1, quality, 100));
    // Destruction runs on both paths, including after a longjmp, and frees what libjpeg allocated.
    jpeg_destroy_compress(&cinfo);
    if (!ok)
        return TResult::failure(QStringLiteral("Could not write the JPEG file: %1")
                                    .arg(QString::fromLocal8Bit(errors->message)));
    return TResult::success();
}

TResult TJpegWriter::WriteJPEGFile(const QString &fileName, const QImage &bitmap, int quality)
{
    return saveToFile(fileName, defaultOpenError(fileName),
        [&](QIODevice &device) { return WriteJPEGStream(device, bitmap, quality); });
}
