/*
 * Runs the command-line converter: run parses the options, turns "--to" (or, without it, the
 * output's extension) into a target that is either a document kind or an export, and then converts
 * one input to one output or every input into a folder. convertOne reads, checks and loads an
 * input, then saves or exports it, collecting its error and warning lines instead of printing
 * them. In batch mode, batchOutputRefusal checks each output name in turn before any conversion
 * starts; the conversions then run in parallel, and their lines are printed afterwards in input
 * order. The exit code is 0, 1 for a read or write failure, or 2 for a usage error.
 */
#include "tconverter.h"

#include "tdocumentexporter.h"
#include "tdocumentfile.h"
#include "tdocumentpagesetup.h"
#include "texportformat.h"
#include "tsearchablepdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureSynchronizer>
#include <QHash>
#include <QSet>
#include <QTextDocument>
#include <QTextStream>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <variant>

namespace {
const char Usage[] = "usage: tessary-convert [--to FORMAT] [--interval SECONDS] "
                     "[--slide-size SIZE] [--frame] INPUT OUTPUT | --to FORMAT --out-dir DIR "
                     "INPUT...";
const char Help[]
    = "Reads a document as Tessary Editor opens it and writes it in another of the editor's\n"
      "formats, or exports it. Needs no display.\n"
      "\n"
      "FORMAT is a document format or an export:\n"
      "  rtf, rtc, mvt     RTF, compressed RTF, template\n"
      "  txt, utf16        plain text in the ANSI code page, or UTF-16\n"
      "  odt               OpenDocument text\n"
      "  html              HTML with the pictures inside (\".htm\" and \".html\" without\n"
      "                    --to are plain text, as the editor's Web Page type)\n"
      "  md                Markdown; says on the error output what it cannot hold\n"
      "  pdf               one picture per page\n"
      "  pdf-text          the text alone\n"
      "  pdf-searchable    the document as it prints, with searchable text\n"
      "  bmp, jpeg, emf, png, tiff\n"
      "                    one file per page: OUTPUT's base name with \" - Page N\"\n"
      "  gif, ovp          an animated GIF of the pages; ovp is the slide presentation\n"
      "Without --to, OUTPUT's extension decides (\".pdf\" is the searchable PDF).\n"
      "INPUT is anything the editor opens: RTF, .rtc, .mvt, Word (.docx), OpenDocument\n"
      "(.odt) or plain text.\n"
      "\n"
      "  --to FORMAT          the format to write\n"
      "  --out-dir DIR        convert every INPUT into DIR under its own base name\n"
      "  --interval SECONDS   how long each page or slide shows (gif, ovp): 5 to 60\n"
      "  --slide-size SIZE    full, half, 800x600, 900x675 or 1000x750 (ovp)\n"
      "  --frame              a coloured frame around each slide (ovp)\n"
      "  -h, --help           print this help and exit\n"
      "\n"
      "Exit status: 0 on success, 1 when an input cannot be read or an output not written,\n"
      "2 on a usage error.\n";
const char Formats[]
    = "rtf, rtc, mvt, txt, utf16, odt, html, md, pdf, pdf-text, pdf-searchable, bmp, jpeg, emf, "
      "png, tiff, gif, ovp";

bool kindForName(const QString &name, DocumentKind *kind)
{
    static const QList<QPair<QString, DocumentKind>> formats
        = { { "rtf", DocumentKind::Rtf }, { "rtc", DocumentKind::Compressed },
              { "mvt", DocumentKind::Template }, { "txt", DocumentKind::PlainAnsi },
              { "utf16", DocumentKind::PlainUtf16 }, { "odt", DocumentKind::Odt },
              { "html", DocumentKind::Html }, { "md", DocumentKind::Markdown } };
    for (const auto &[n, k] : formats) {
        // The name is lowercased, so "RTF" and "rtf" both match.
        if (n == name.toLower()) {
            *kind = k;
            return true;
        }
    }
    return false;
}

/// What to write: a document file of a kind, or an export.
using Target = std::variant<DocumentKind, TExportFormat>;

std::optional<Target> targetForName(const QString &name)
{
    DocumentKind kind;
    // Document kinds are checked first, so a name found in both lists would mean the document
    // kind.
    if (kindForName(name, &kind)) return Target(kind);
    if (const auto format = TExportFormats::fromName(name)) return Target(*format);
    return std::nullopt;
}

Target targetForOutput(const QString &output)
{
    // An export's extension asks for that export; any other extension, in any letter case,
    // names a document kind as the editor saves it.
    if (const auto format = TExportFormats::fromFileName(output)) return *format;
    const QString ext = TDocumentFile::extensionOf(output).toLower();
    // kindForSave is given "x" followed by the lowercased extension, so the letter case of the
    // real name does not matter; an output without an extension is passed as it stands.
    return TDocumentFile::kindForSave(ext.isEmpty() ? output : QStringLiteral("x") + ext);
}

// Gives the extension of batch output names. Every kind not listed, Rtf among them, gets ".rtf",
// and both plain-text kinds share ".txt".
QString extensionOf(const Target &target)
{
    if (const auto *format = std::get_if<TExportFormat>(&target))
        return TExportFormats::extension(*format);
    switch (std::get<DocumentKind>(target)) {
    case DocumentKind::Compressed:
        return QStringLiteral(".rtc");
    case DocumentKind::Template:
        return QStringLiteral(".mvt");
    case DocumentKind::PlainAnsi:
    case DocumentKind::PlainUtf16:
        return QStringLiteral(".txt");
    case DocumentKind::Odt:
        return QStringLiteral(".odt");
    case DocumentKind::Html:
        return QStringLiteral(".html");
    case DocumentKind::Markdown:
        return QStringLiteral(".md");
    default:
        return QStringLiteral(".rtf");
    }
}

struct Options {
    TAnimationOptions animation;
};

/// Converts one input; the lines for err go to @p messages. Returns the exit code.
int convertOne(const QString &input, const QString &output, const Target &target,
    const Options &options, QStringList *messages)
{
    const QFileInfo inputInfo(input);
    // Checked before opening, so a folder and a missing file get different messages.
    if (!inputInfo.isFile()) {
        *messages << QStringLiteral("tessary-convert: cannot read %1: %2")
                         .arg(QDir::toNativeSeparators(input),
                             inputInfo.isDir() ? QStringLiteral("it is a folder, not a file")
                                               : QStringLiteral("no such file"));
        return 1;
    }
    const DocumentKind inKind = TDocumentFile::kindForLoad(input);
    QFile file(input);
    QByteArray content;
    // A file that fails to open becomes a failure carrying the file's error string, so it reaches
    // the same "cannot read" message as a reader failure.
    TResult loaded = file.open(QIODevice::ReadOnly)
        ? TDocumentFile::readContent(file, inKind, &content)
        : TResult::failure(file.errorString());
    // Anything is "text" to a code page: binary data is refused here rather
    // than converted to garbage with success.
    if (loaded && !TDocumentFile::isRichContent(content, inKind)
        && !TDocumentFile::isPlainText(content))
        loaded = TResult::failure(
            QStringLiteral("it is neither a document (RTF, .docx, .odt) nor text (it holds "
                           "binary data)"));
    QTextDocument document;
    // Loading runs only while the result is still a success, so the first failure's reason is the
    // one reported.
    if (loaded) loaded = TDocumentFile::loadContent(document, content, inKind);
    if (!loaded) {
        *messages << QStringLiteral("tessary-convert: cannot read %1: %2")
                         .arg(QDir::toNativeSeparators(input), loaded.reason());
        return 1;
    }
    // What the reader skipped is worth knowing, but the conversion goes on.
    for (const QString &warning : loaded.warnings())
        *messages << QStringLiteral("tessary-convert: warning: %1: %2")
                         .arg(QDir::toNativeSeparators(input), warning);

    TResult saved;
    if (const auto *kind = std::get_if<DocumentKind>(&target)) {
        saved = TDocumentFile::save(document, output, *kind);
        // what the format could not hold (Markdown)
        for (const QString &warning : saved.warnings())
            *messages << QStringLiteral("tessary-convert: warning: %1: %2")
                             .arg(QDir::toNativeSeparators(output), warning);
    } else {
        const TExportFormat format = std::get<TExportFormat>(target);
        TExportReport exported;
        // The searchable PDF goes to its own exporter, which is given a page setup and the file
        // name from outputFileName rather than output itself.
        if (format == TExportFormat::PdfSearchable) {
            TSearchablePdf pdf;
            // The document's own page, as the window lays it out; what its file does not
            // name, a new document window's defaults.
            exported = pdf.ExportDocument(document,
                TPageSetup::ForDocument(TDocumentPageSetup::of(document), TPageSetup()),
                TExportFormats::outputFileName(output, format));
        } else {
            TDocumentExporter exporter(document);
            exported = exporter.Export(format, output, options.animation);
        }
        // Only the result is kept from the export report.
        saved = exported.result;
    }
    if (!saved) {
        *messages << QStringLiteral("tessary-convert: cannot write %1: %2")
                         .arg(QDir::toNativeSeparators(output), saved.reason());
        return 1;
    }
    return 0;
}

/// Why a batch conversion of input must not write output, or empty when it may:
/// the batch writes only new names of its own in the folder. It follows no
/// symbolic link there (the writes would replace the file it points to), writes
/// over none of its inputs, and gives no two inputs the same output; taken holds
/// the outputs given so far.
QString batchOutputRefusal(const QString &input, const QString &output, const Target &target,
    const QSet<QString> &inputs, QHash<QString, QString> *taken)
{
    // Every name the write may touch is gathered: the output, any existing "NAME - Page ..." files
    // beside the export's file name (hidden and system entries included), and that file name.
    QStringList names { output };
    if (const auto *format = std::get_if<TExportFormat>(&target)) {
        // Page by page exports write "NAME - Page N.EXT" beside it.
        const QFileInfo info(TExportFormats::outputFileName(output, *format));
        const QString pagePrefix = info.completeBaseName() + QStringLiteral(" - Page ");
        const QStringList pages = info.dir().entryList(
            { pagePrefix + u'*' }, QDir::AllEntries | QDir::System | QDir::Hidden);
        for (const QString &page : pages)
            names << info.dir().filePath(page);
        names << info.filePath();
    }
    for (const QString &name : names) {
        // One symbolic link among these names refuses the whole input.
        if (QFileInfo(name).isSymLink())
            return QStringLiteral("%1 is a symbolic link, which the converter does not follow")
                .arg(QDir::toNativeSeparators(name));
    }
    const QString absolute = QFileInfo(output).absoluteFilePath();
    // Names are compared as absolute paths, so "./a.rtf" and "a.rtf" count as the same file.
    if (inputs.contains(absolute))
        return QStringLiteral("its output %1 is one of the inputs")
            .arg(QDir::toNativeSeparators(output));
    const auto other = taken->constFind(absolute);
    if (other != taken->constEnd())
        return QStringLiteral("its output %1 is also the output of %2")
            .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(*other));
    // The first input that claims a name keeps it. For example, with --to txt, "a/report.rtf" and
    // "b/report.odt" both map to DIR/report.txt, and the second one is refused.
    taken->insert(absolute, input);
    return {};
}

bool parseSlideSize(const QString &text, QSize *size)
{
    // Lowercased first, so "FULL" and "800X600" are accepted as well.
    const QString t = text.toLower();
    if (t == QLatin1String("full"))
        *size = QSize(693, 950);
    else if (t == QLatin1String("half"))
        *size = QSize(693, 485);
    else if (t == QLatin1String("800x600"))
        *size = QSize(800, 600);
    else if (t == QLatin1String("900x675"))
        *size = QSize(900, 675);
    else if (t == QLatin1String("1000x750"))
        *size = QSize(1000, 750);
    else
        return false;
    return true;
}
} // namespace

int TConverter::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    QString format;
    QString outDir;
    Options options;
    // Prints the short usage on err and gives the usage exit code 2.
    const auto usage = [&err] {
        err << Usage << Qt::endl;
        return 2;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Takes the next argument as the option's value and moves i past it. It returns false when
        // the option is the last argument.
        const auto value = [&](QString *into) {
            if (i + 1 >= arguments.size()) return false;
            *into = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--to")) {
            if (!value(&format)) return usage();
        } else if (a.startsWith(QLatin1String("--to="))) {
            // The "--to=FORMAT" form; a later --to in either form replaces an earlier one.
            format = a.mid(5);
        } else if (a == QLatin1String("--out-dir")) {
            if (!value(&outDir)) return usage();
        } else if (a == QLatin1String("--interval")) {
            QString seconds;
            bool number = false;
            if (!value(&seconds)) return usage();
            const int s = seconds.toInt(&number);
            // toInt fails on anything that is not a whole number. The bounds are inclusive, so 5
            // and 60 are both accepted.
            if (!number || s < 5 || s > 60) {
                err << "tessary-convert: --interval takes 5 to 60 seconds" << Qt::endl;
                return 2;
            }
            options.animation.seconds = s;
        } else if (a == QLatin1String("--slide-size")) {
            QString size;
            if (!value(&size) || !parseSlideSize(size, &options.animation.slideSize)) {
                err << "tessary-convert: --slide-size takes full, half, 800x600, 900x675 or "
                       "1000x750"
                    << Qt::endl;
                return 2;
            }
        } else if (a == QLatin1String("--frame")) {
            options.animation.frame = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            // Help ends parsing at once with success: the arguments after it are never checked.
            out << Usage << "\n\n" << Help << Qt::flush;
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "tessary-convert: unknown option " << a << Qt::endl;
            return 2;
        } else {
            positional.append(a);
        }
    }

    std::optional<Target> target;
    // Without --to the target stays empty and is chosen per output later (single mode only).
    if (!format.isEmpty()) {
        target = targetForName(format);
        if (!target) {
            err << "tessary-convert: unknown format " << format << " (" << Formats << ")"
                << Qt::endl;
            return 2;
        }
    }

    if (outDir.isEmpty()) {
        // Single mode takes exactly one input and one output.
        if (positional.size() != 2) return usage();
        const QString &output = positional[1];
        QStringList messages;
        const int code = convertOne(
            positional[0], output, target ? *target : targetForOutput(output), options, &messages);
        for (const QString &line : messages)
            err << line << Qt::endl;
        return code;
    }

    // Batch: every input into the folder under its own base name, in parallel. Each
    // conversion has its own document and layout, so they share nothing but the fonts.
    if (!target || positional.isEmpty()) return usage();
    if (!QFileInfo(outDir).isDir()) {
        err << "tessary-convert: no such folder " << QDir::toNativeSeparators(outDir) << Qt::endl;
        return 1;
    }
    const QDir dir(outDir);
    // Each input has its own message list and code slot, sized before any task starts, so each
    // task writes only to its own index and needs no lock.
    QList<QStringList> messages(positional.size());
    QList<int> codes(positional.size(), 0);
    QFutureSynchronizer<void> running;
    QSet<QString> inputs;
    for (const QString &input : positional)
        inputs.insert(QFileInfo(input).absoluteFilePath());
    QHash<QString, QString> taken; // output name (as the file system compares it) -> input
    // Refusals are decided here, one input after another on this thread, so taken and inputs are
    // never touched by the parallel tasks.
    for (qsizetype i = 0; i < positional.size(); ++i) {
        const QString input = positional[i];
        const QString output
            = dir.filePath(QFileInfo(input).completeBaseName() + extensionOf(*target));
        const QString refusal = batchOutputRefusal(input, output, *target, inputs, &taken);
        if (!refusal.isEmpty()) {
            messages[i] << QStringLiteral("tessary-convert: not converting %1: %2")
                               .arg(QDir::toNativeSeparators(input), refusal);
            codes[i] = 1;
            continue;
        }
        // i, input and output are copied into each task; target, options, messages and codes are
        // captured by reference and remain valid because the loop waits for every task below.
        running.addFuture(QtConcurrent::run([&, i, input, output] {
            codes[i] = convertOne(input, output, *target, options, &messages[i]);
        }));
    }
    // Every task must finish before the messages and codes are read.
    running.waitForFinished();
    int code = 0;
    for (qsizetype i = 0; i < positional.size(); ++i) {
        for (const QString &line : messages[i])
            err << line << Qt::endl;
        // The highest code wins, so any single failure makes the batch exit with 1.
        code = qMax(code, codes[i]);
    }
    return code;
}
