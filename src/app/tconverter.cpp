#include "tconverter.h"

#include "tdocumentfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

namespace {
const char Usage[] = "usage: tessary-convert [--to rtf|rtc|mvt|txt|utf16] INPUT OUTPUT";

bool kindForName(const QString &name, DocumentKind *kind)
{
    static const QList<QPair<QString, DocumentKind>> formats = { { "rtf", DocumentKind::Rtf },
        { "rtc", DocumentKind::Compressed }, { "mvt", DocumentKind::Template },
        { "txt", DocumentKind::PlainAnsi }, { "utf16", DocumentKind::PlainUtf16 } };
    for (const auto &[n, k] : formats) {
        if (n == name.toLower()) {
            *kind = k;
            return true;
        }
    }
    return false;
}
} // namespace

int TConverter::run(const QStringList &arguments, QTextStream &err)
{
    QStringList positional;
    QString format;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--to")) {
            if (i + 1 >= arguments.size()) {
                err << Usage << Qt::endl;
                return 2;
            }
            format = arguments[++i];
        } else if (a.startsWith(QLatin1String("--to="))) {
            format = a.mid(5);
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            err << Usage << Qt::endl;
            return 2;
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "tessary-convert: unknown option " << a << Qt::endl;
            return 2;
        } else {
            positional.append(a);
        }
    }
    if (positional.size() != 2) {
        err << Usage << Qt::endl;
        return 2;
    }
    const QString input = positional[0];
    const QString output = positional[1];

    DocumentKind outKind;
    if (!format.isEmpty()) {
        if (!kindForName(format, &outKind)) {
            err << "tessary-convert: unknown format " << format << " (rtf, rtc, mvt, txt, utf16)"
                << Qt::endl;
            return 2;
        }
    } else {
        // Without a format the output's extension decides, in any letter case.
        const QString ext = TDocumentFile::extensionOf(output).toLower();
        outKind = TDocumentFile::kindForSave(ext.isEmpty() ? output : QStringLiteral("x") + ext);
    }

    const QFileInfo inputInfo(input);
    if (!inputInfo.isFile()) {
        err << "tessary-convert: cannot read " << QDir::toNativeSeparators(input)
            << (inputInfo.isDir() ? ": it is a folder, not a file" : ": no such file") << Qt::endl;
        return 1;
    }
    const DocumentKind inKind = TDocumentFile::kindForLoad(input);
    QFile file(input);
    QByteArray content;
    TResult loaded = file.open(QIODevice::ReadOnly)
        ? TDocumentFile::readContent(file, inKind, &content)
        : TResult::failure(file.errorString());
    // Anything is "text" to a code page: binary data is refused here rather
    // than converted to garbage with success.
    if (loaded && !TDocumentFile::isRtfContent(content, inKind)
        && !TDocumentFile::isPlainText(content))
        loaded = TResult::failure(
            QStringLiteral("it is neither an RTF document nor text (it holds binary data)"));
    QTextDocument document;
    if (loaded) loaded = TDocumentFile::loadContent(document, content, inKind);
    if (!loaded) {
        err << "tessary-convert: cannot read " << QDir::toNativeSeparators(input) << ": "
            << loaded.reason() << Qt::endl;
        return 1;
    }
    // What the reader skipped is worth knowing, but the conversion goes on.
    for (const QString &warning : loaded.warnings())
        err << "tessary-convert: warning: " << QDir::toNativeSeparators(input) << ": " << warning
            << Qt::endl;
    const TResult saved = TDocumentFile::save(document, output, outKind);
    if (!saved) {
        err << "tessary-convert: cannot write " << QDir::toNativeSeparators(output) << ": "
            << saved.reason() << Qt::endl;
        return 1;
    }
    return 0;
}
