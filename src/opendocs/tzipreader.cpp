/*
 * Opens a zip archive held in memory with libzip and inflates its entries under a byte budget. The
 * constructor builds the index of readable names once, leaving out folders, unsafe names and
 * repeated names; contains, declaredSize and read all look names up there, so an entry missing
 * from the index can never be read. Each read takes its bytes from m_budget, which lasts as long
 * as the reader, so later reads get less.
 */
#include "tzipreader.h"

#include <zip.h>

namespace {
// Bytes inflated per zip_fread call; the read buffer of this size is on the stack.
constexpr qint64 ChunkSize = 64 * 1024;
} // namespace

TZipReader::TZipReader(const QByteArray &data, qint64 budget)
    : m_data(data)
    , m_budget(budget)
{
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source borrows m_data's bytes (freep 0), which is why the QByteArray is held as a
    // member for as long as the archive is open.
    zip_source_t *source
        = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (source) m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        m_error = QString::fromUtf8(zip_error_strerror(&error));
        // When opening fails, the source is still the caller's to free.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // A negative count is libzip's error; both cases close the archive and leave isOpen() false.
    if (count < 0 || count > MaxEntries) {
        m_error = QStringLiteral("The archive lists too many entries.");
        zip_discard(m_zip);
        m_zip = nullptr;
        return;
    }
    int unsafe = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        const QString name = QString::fromUtf8(raw);
        if (name.endsWith(QLatin1Char('/'))) continue; // a folder
        if (!isSafeName(name)) {
            ++unsafe;
            continue;
        }
        if (m_index.contains(name)) continue; // the first of two of a name counts
        m_index.insert(name, zip_uint64_t(i));
        m_names << name;
    }
    if (unsafe == 1)
        m_warnings << QStringLiteral(
            "An entry of the archive whose name points outside it was ignored.");
    else if (unsafe > 1)
        m_warnings << QStringLiteral(
            "%1 entries of the archive whose names point outside it were ignored.")
                          .arg(unsafe);
}

TZipReader::~TZipReader()
{
    if (m_zip) zip_discard(m_zip);
}

bool TZipReader::looksLikeZip(const QByteArray &data)
{
    return data.startsWith("PK\x03\x04");
}

bool TZipReader::isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char('\0')))
        return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':')) return false; // "C:..."
    // Only whole steps are refused: "a..b" passes, and the empty steps of "a//b" are allowed.
    const QStringList steps = name.split(QLatin1Char('/'));
    for (const QString &step : steps) {
        if (step == QLatin1String("..") || step == QLatin1String(".")) return false;
    }
    return true;
}

QString TZipReader::resolve(const QString &base, const QString &target)
{
    // The backslash is checked again after percent-decoding, by the final isSafeName.
    if (target.isEmpty() || target.contains(QLatin1Char('\\'))) return {};
    QStringList steps;
    QString path = target;
    if (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    } else {
        steps = base.split(QLatin1Char('/'));
        // An empty base splits into one empty step, so removing it takes the target from the root.
        steps.removeLast(); // the base's own name
    }
    // Percent-escapes are how packages write spaces and other characters in targets.
    if (path.contains(QLatin1Char('%')))
        path = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    // With base "word/document.xml" and target "../media/a.png", steps start as ["word"]; ".."
    // removes it and the result is "media/a.png". A second ".." would find steps empty and return
    // an empty name.
    for (const QString &step : path.split(QLatin1Char('/'))) {
        if (step.isEmpty() || step == QLatin1String(".")) continue;
        if (step == QLatin1String("..")) {
            if (steps.isEmpty()) return {}; // above the root
            steps.removeLast();
            continue;
        }
        steps << step;
    }
    const QString name = steps.join(QLatin1Char('/'));
    return isSafeName(name) ? name : QString();
}

qint64 TZipReader::declaredSize(const QString &name) const
{
    const auto it = m_index.constFind(name);
    if (!m_zip || it == m_index.constEnd()) return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, *it, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
    // Sizes past INT64_MAX are clamped, so they still compare as too large.
    return qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)));
}

TResult TZipReader::read(const QString &name, QByteArray *out, qint64 maxSize)
{
    out->clear();
    const auto it = m_index.constFind(name);
    if (!m_zip || it == m_index.constEnd())
        return TResult::failure(QStringLiteral("The part \"%1\" is missing.").arg(name));
    // The declared size and the bytes allowed never exceed limit, which never exceeds m_budget, so
    // the budget cannot drop below zero.
    const qint64 limit = qMin(maxSize, m_budget);
    const QString tooLarge = QStringLiteral("The part \"%1\" is too large to read.").arg(name);
    const qint64 declared = declaredSize(name);
    if (declared > limit) return TResult::failure(tooLarge);
    // The declared size is only a first check: the inflated bytes are counted as
    // they come, and an entry that inflates past what it declared is damaged.
    const qint64 allowed = declared >= 0 ? declared : limit;
    zip_file_t *file = zip_fopen_index(m_zip, *it, 0);
    if (!file) {
        return TResult::failure(QStringLiteral("The part \"%1\" cannot be read: %2.")
                                    .arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    }
    QByteArray data;
    // At most 16 MB is reserved up front, whatever size is declared.
    data.reserve(qsizetype(qMin(allowed, qint64(16) << 20)));
    char chunk[ChunkSize];
    TResult result;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            result = TResult::failure(
                QStringLiteral("The part \"%1\" is damaged: %2.")
                    .arg(name, QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)))));
            break;
        }
        if (n == 0) break;
        // With a declared size, going past it means the entry is damaged; without one, it means
        // the limit was reached.
        if (data.size() + n > allowed) {
            result = TResult::failure(declared >= 0
                    ? QStringLiteral("The part \"%1\" is damaged: it is larger than the "
                                     "archive says.")
                          .arg(name)
                    : tooLarge);
            break;
        }
        data.append(chunk, qsizetype(n));
    }
    zip_fclose(file);
    // Bytes inflated before a failure still count against the budget.
    m_budget -= data.size();
    // *out stays empty on failure, since it was cleared at the start.
    if (!result) return result;
    *out = std::move(data);
    return result;
}
