/*
 * Holds entries in m_entries and calls libzip only in finish. finish writes the whole archive into
 * an in-memory source and then reads its bytes out into *out.
 */
#include "tzipwriter.h"

#include <zip.h>

#include <cstdio>

void TZipWriter::add(const QString &name, const QByteArray &data, bool store)
{
    m_entries.append({ name, data, store });
}

TResult TZipWriter::finish(QByteArray *out) const
{
    zip_error_t error;
    zip_error_init(&error);
    // Every failure path goes through fail, which turns the recorded libzip error into the message
    // and frees the given source and the error.
    const auto fail = [&error](zip_source_t *source) {
        const QString why = QStringLiteral("The archive cannot be written: %1.")
                                .arg(QString::fromUtf8(zip_error_strerror(&error)));
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return TResult::failure(why);
    };
    // The archive is written into this source and read back from it; kept past
    // zip_close(), which would otherwise free it.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return fail(nullptr);
    // The extra reference lets the target outlive zip_close and zip_discard, so its bytes can be
    // read afterwards and fail can free it.
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) return fail(target);
    for (const Entry &e : m_entries) {
        // The entries' data live in m_entries until zip_close() has read them.
        zip_source_t *data
            = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index
            = data ? zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add did not take stays the caller's to free.
            if (data) zip_source_free(data);
            // The archive's error is copied before zip_discard frees the archive.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            return fail(target);
        }
        zip_set_file_compression(
            archive, zip_uint64_t(index), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, e.store ? 0 : 6);
    }
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        return fail(target);
    }
    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || zip_source_open(target) != 0)
        return fail(target);
    // The written size is read back in one zip_source_read; a short read fails.
    bytes.resize(qsizetype(st.size));
    const zip_int64_t n = zip_source_read(target, bytes.data(), st.size);
    zip_source_close(target);
    if (n != zip_int64_t(st.size)) return fail(target);
    zip_source_free(target);
    zip_error_fini(&error);
    *out = std::move(bytes);
    return TResult::success();
}
