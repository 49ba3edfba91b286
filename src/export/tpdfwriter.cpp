/*
 * Builds a PDF 1.4 file by hand. Each object is formatted into m_object, and appendObject moves it
 * to m_output and records the byte offset where the next object starts. flushOutput sends m_output
 * to the device, while m_written keeps those offsets absolute. BeginDoc writes the information
 * dictionary as object 1 and opens page 1's content stream. TextOut and Draw then append drawing
 * operators to m_content, and Draw parks each encoded picture in a temporary file. finishDocument
 * closes the last page, then emits outlines, fonts, page tree, resources, the copied pictures,
 * pages, catalog and cross-reference table, and discards all working state.
 */
#include "tpdfwriter.h"

#include "tsavetofile_p.h"

#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <zlib.h>

using namespace TessaryExport;

namespace {

// Indexed by font number: entry k - 1 becomes resource /Fk in finishDocument, so the order here
// fixes which number selects which font.
const char *const kBaseFonts[14] = {
    "Helvetica",
    "Helvetica-Bold",
    "Helvetica-Oblique",
    "Helvetica-BoldOblique",
    "Courier",
    "Courier-Bold",
    "Courier-Oblique",
    "Courier-BoldOblique",
    "Times-Roman",
    "Times-Bold",
    "Times-Italic",
    "Times-BoldItalic",
    "Symbol",
    "ZapfDingbats",
};

// Every line of the file ends with CR LF.
void line(QByteArray &to, const QByteArray &text)
{
    to += text;
    to += "\r\n";
}

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

// Code points of WinAnsiEncoding bytes 0x80 to 0x9F; 0 marks an unused byte.
const char16_t kWinAnsiHigh[32] = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

// Bytes 0x00 to 0x7F and 0xA0 to 0xFF map to themselves. Any other code point is searched for in
// kWinAnsiHigh and gives 0x80 plus its index, or '?' when absent. Code points 0x80 to 0x9F match
// no entry and so also become '?'.
char toWinAnsi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) return char(0x80 + i);
    return '?';
}

// A PDF literal string's contents: backslash and both parentheses escaped, and
// line ends and other control bytes written as escapes so that a reader does
// not normalise them.
QByteArray escapeLiteral(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (b) {
        case '\\':
            out += "\\\\";
            break;
        case '(':
            out += "\\(";
            break;
        case ')':
            out += "\\)";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (b < 0x20) {
                char esc[5];
                // Three octal digits follow the backslash, so a tab (0x09) becomes \011; esc holds
                // those four characters plus the terminating null.
                qsnprintf(esc, sizeof esc, "\\%03o", b);
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// Works per code point through toUcs4, so a character outside the Basic Multilingual Plane yields
// one '?' rather than two.
QByteArray winAnsiLiteral(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4())
        bytes += toWinAnsi(c);
    return escapeLiteral(bytes);
}

// Information texts are PDF text strings: plain ASCII stays as it is, anything
// else goes out as UTF-16BE with its byte order mark.
QByteArray textStringLiteral(const QString &text)
{
    // Checks UTF-16 code units: a single unit of 0x80 or above switches the whole string to
    // UTF-16BE, each unit high byte first after FE FF. For example, U+00E9 becomes 00 E9.
    // escapeLiteral still runs on those bytes, so a 0x28 or 0x5C byte inside a unit is escaped
    // too.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) ascii = false;
    if (ascii) return escapeLiteral(text.toLatin1());
    QByteArray utf16("\xFE\xFF", 2);
    for (QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return escapeLiteral(utf16);
}

QByteArray deflate(const QByteArray &data)
{
    // compressBound is the largest size compress2 can produce for this input, so the buffer is
    // never too small. compress2 replaces size with the bytes actually used, and the truncate
    // drops the rest. A zlib failure ends the program through qFatal instead of returning.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
            Z_DEFAULT_COMPRESSION)
        != Z_OK)
        qFatal("zlib refused to compress %lld bytes", qint64(data.size()));
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

// Author, Creator and Producer start as defaultCreditText(). Title, Keywords and Subject start
// empty and are still written, as ().
TPdfWriter::TPdfWriter()
    : m_author(defaultCreditText())
    , m_creator(defaultCreditText())
    , m_producer(defaultCreditText())
{
}

TPdfWriter::~TPdfWriter() = default;

QString TPdfWriter::defaultCreditText()
{
    return QStringLiteral("Ondaro Office Software - Ondaro Tessary Editor");
}

void TPdfWriter::setScreenResolution(int horizontal, int vertical)
{
    // Clamped to at least 1 because Draw divides by both values; 0 or a negative resolution
    // becomes 1.
    m_screenX = qMax(1, horizontal);
    m_screenY = qMax(1, vertical);
}

int TPdfWriter::nextObject()
{
    // Pre-increment, so the first number after BeginDoc resets m_lastObject is 1, the information
    // dictionary.
    return ++m_lastObject;
}

// The offset recorded is where the next object will start, not this one. Because BeginDoc's first
// entry is object 1's start, m_offsets[n] is the start of object n + 1, and the entry after the
// last object is where xref begins.
void TPdfWriter::appendObject()
{
    m_output += m_object;
    m_offsets.append(m_written + m_output.size());
    m_object.clear();
}

// Adds the flushed bytes to m_written before clearing, so later offsets still count from the start
// of the file. On a failed write, m_output is kept and m_written is unchanged.
bool TPdfWriter::flushOutput(QIODevice &device)
{
    if (!writeAll(device, m_output)) return false;
    m_written += m_output.size();
    m_output.clear();
    return true;
}

// Leaves the settings and m_pageNumber alone. Clearing m_inDocument makes later TextOut, Draw and
// NewPage calls return without effect.
void TPdfWriter::discardDocument()
{
    m_inDocument = false;
    m_pictures.reset(); // removes the temporary file
    m_pictureEnds.clear();
    m_output.clear();
    m_object.clear();
    m_content.clear();
    m_offsets.clear();
}

QByteArray TPdfWriter::infoLine(const char *key, const QString &text) const
{
    return QByteArray(key) + " (" + textStringLiteral(text) + ")";
}

// Resets all working state, so one writer can produce several documents in turn. Compress is
// copied into m_docCompress, so changing it mid-document cannot mix compressed and plain streams.
void TPdfWriter::BeginDoc()
{
    m_pageNumber = 1;
    m_written = 0;
    m_lastObject = 0;
    m_pictureCount = 0;
    m_headSize = 0;
    m_output.clear();
    m_object.clear();
    m_content.clear();
    m_offsets.clear();
    m_pictures.reset();
    m_pictureEnds.clear();
    m_docCompress = m_compress;
    m_inDocument = true;

    line(m_output, "%PDF-1.4");
    // The header's length is object 1's offset.
    m_offsets.append(m_output.size());

    const QDateTime when = m_creationDate.isValid() ? m_creationDate : QDateTime::currentDateTime();
    nextObject();
    line(m_object, "1 0 obj");
    line(m_object, "<<");
    line(m_object, infoLine("/Producer", m_producer));
    line(m_object, infoLine("/Author", m_author));
    // Local date and time, year to second, as fourteen digits with no time zone.
    line(m_object, "/CreationDate (D:" + when.toString(u"yyyyMMddHHmmss").toLatin1() + ")");
    line(m_object, infoLine("/Creator", m_creator));
    line(m_object, infoLine("/Keywords", m_keywords));
    line(m_object, infoLine("/Subject", m_subject));
    line(m_object, infoLine("/Title", m_title));
    line(m_object, "/ModDate ()");
    line(m_object, ">>");
    line(m_object, "endobj");
    appendObject();

    // Page 1's content stream is open from here, so object 2 holds it and object 3 its length.
    openContentStream();
}

// /Length refers to the object after this one, because the stream's size is known only when
// closeContentStream runs. Nothing numbers objects between opening and closing, so that is the
// length object. m_headSize keeps the dictionary's byte count for the subtraction there.
void TPdfWriter::openContentStream()
{
    m_contentObject = nextObject();
    m_object.clear();
    line(m_object, num(m_contentObject) + " 0 obj");
    line(m_object, "<< /Length " + num(m_contentObject + 1) + " 0 R");
    if (m_docCompress) line(m_object, "/Filter [/FlateDecode]");
    line(m_object, " >>");
    m_headSize = int(m_object.size());
    line(m_object, "stream");
    m_content.clear();
}

void TPdfWriter::closeContentStream()
{
    // The whole page is compressed at once, when its stream closes.
    m_object += m_docCompress ? deflate(m_content) : m_content;
    m_content.clear();
    line(m_object, "endstream");
    line(m_object, "endobj");
    const qint64 length = m_object.size() - m_headSize - 27;
    appendObject();

    // Numbered right after the content object, matching the reference openContentStream wrote.
    // Page k's content is therefore always object 2k and its length 2k + 1, which finishDocument
    // relies on.
    const int lengthObject = nextObject();
    line(m_object, num(lengthObject) + " 0 obj");
    line(m_object, num(length));
    line(m_object, "endobj");
    appendObject();
}

// y counts down from the page top while PDF counts up from the bottom, so the baseline goes at
// PageHeight - y; with the default 792 and y = 72 it sits at 720. Each call is a separate BT/ET
// block using the font current at the call.
void TPdfWriter::TextOut(int x, int y, const QString &text)
{
    Q_ASSERT_X(m_inDocument, "TPdfWriter::TextOut", "called outside BeginDoc/EndDoc");
    if (!m_inDocument) return;
    // Resource names are one-based, so the default number 4 selects /F5.
    const int font = qMin<int>(m_font.Number, 13);
    line(m_content, "BT");
    line(m_content, "/F" + num(font + 1) + " " + num(m_font.Size) + " Tf");
    line(m_content, num(x) + " " + num(m_pageHeight - y) + " Td");
    line(m_content, "(" + winAnsiLiteral(text) + ") Tj");
    line(m_content, "ET");
}

// Only the placement operators go into the page's content stream. The encoded picture, with its
// dictionary, is appended to the temporary file, and its object number is assigned in
// finishDocument, in drawing order.
TResult TPdfWriter::Draw(int x, int y, const QImage &bitmap)
{
    Q_ASSERT_X(m_inDocument, "TPdfWriter::Draw", "called outside BeginDoc/EndDoc");
    if (!m_inDocument || bitmap.isNull()) return TResult::success();

    // Created on a document's first picture and reused for the rest of it.
    if (!m_pictures) {
        m_pictures
            = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/~tmpimXXXXXX"));
        if (!m_pictures->open()) {
            const QString why = m_pictures->errorString();
            m_pictures.reset();
            return TResult::failure(
                QStringLiteral("Could not create a temporary picture file: %1").arg(why));
        }
    }

    const int count = m_pictureCount + 1;
    // One division of exact integer products keeps the whole parts exact.
    const int w = int(double(bitmap.width()) * m_pageWidth / (8.0 * m_screenX));
    // With the defaults of 612 by 792 points and 96 pixels per inch, a 768 by 1020 bitmap gives
    // 768 * 612 / 768 = 612 points wide and 1020 * 792 / 1020 = 792 high.
    const int hgt = int(double(bitmap.height()) * m_pageHeight / (10.625 * m_screenY));

    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    // QImage scan lines may be padded to four bytes, so rows are copied one by one into packed
    // width * 3 bytes: a 5-pixel row has 15 bytes of pixels in a 16-byte scan line.
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray pixels(rowBytes * rgb.height(), Qt::Uninitialized);
    for (int row = 0; row < rgb.height(); ++row)
        memcpy(pixels.data() + row * rowBytes, rgb.constScanLine(row), size_t(rowBytes));
    const QByteArray data = m_docCompress ? deflate(pixels) : pixels;

    QByteArray body;
    line(body, "<< /Type /XObject");
    line(body, "/Subtype /Image");
    line(body, "/Width " + num(rgb.width()));
    line(body, "/Height " + num(rgb.height()));
    line(body, "/ColorSpace /DeviceRGB");
    line(body, "/BitsPerComponent 8");
    line(body, "/Length " + num(data.size()));
    line(body, "/Name /Im" + num(count));
    if (m_docCompress) line(body, "/Filter [/FlateDecode]");
    line(body, ">>");
    line(body, "stream");
    body += data;

    // Writing starts at the end of the last complete picture. m_pictureEnds grows only after a
    // successful write, so a failed write's partial bytes are overwritten by the next picture.
    if (!m_pictures->seek(m_pictureEnds.isEmpty() ? 0 : m_pictureEnds.last())
        || !writeAll(*m_pictures, body))
        return TResult::failure(QStringLiteral("Could not write a temporary picture file: %1")
                                    .arg(m_pictures->errorString()));
    m_pictureEnds.append(m_pictures->pos());
    m_pictureCount = count;

    line(m_content, "q");
    // The cm matrix scales the unit image square to w by hgt points and puts its bottom-left
    // corner hgt below the top edge: y = 72 and hgt = 100 on a 792-point page give 620.
    line(m_content,
        num(w) + " 0 0 " + num(hgt) + " " + num(x) + " " + num(m_pageHeight - y - hgt) + " cm");
    line(m_content, "/Im" + num(count) + " Do");
    line(m_content, "Q");
    return TResult::success();
}

// Closing the current stream and its length object before opening the next keeps content objects
// at even numbers; m_pageNumber ends up as the page count.
void TPdfWriter::NewPage()
{
    Q_ASSERT_X(m_inDocument, "TPdfWriter::NewPage", "called outside BeginDoc/EndDoc");
    if (!m_inDocument) return;
    ++m_pageNumber;
    closeContentStream();
    openContentStream();
}

// The scope guard discards the document on every return, including early ones after a failed
// write. With no open document, BeginDoc first makes a single empty page.
TResult TPdfWriter::finishDocument(QIODevice &device)
{
    const auto cleanup = qScopeGuard([this] { discardDocument(); });
    TResult result;
    if (!m_inDocument) BeginDoc();
    m_inDocument = false;
    closeContentStream();

    const int pages = m_pageNumber;
    const int pictures = m_pictureCount;

    const int outlines = nextObject();
    line(m_object, num(outlines) + " 0 obj");
    line(m_object, "<< /Type /Outlines");
    line(m_object, "/Count 0");
    line(m_object, ">>");
    line(m_object, "endobj");
    appendObject();

    QList<int> fontObjects;
    for (int k = 1; k <= 14; ++k) {
        const int n = nextObject();
        fontObjects.append(n);
        line(m_object, num(n) + " 0 obj");
        line(m_object, "<< /Type /Font");
        line(m_object, "/Subtype /Type1");
        line(m_object, "/Name /F" + num(k));
        line(m_object, QByteArray("/BaseFont /") + kBaseFonts[k - 1]);
        line(m_object, "/Encoding /WinAnsiEncoding");
        line(m_object, ">>");
        line(m_object, "endobj");
        appendObject();
    }

    // From here the numbering is fixed: tree, then resources at tree + 1, picture i at resources +
    // i, and page k at tree + 1 + pictures + k. Kids and XObject are written from that before
    // those objects exist, so the order of nextObject calls must not change. With one page and 2
    // pictures: tree 19, resources 20, pictures 21 and 22, page 23.
    const int tree = nextObject();
    line(m_object, num(tree) + " 0 obj");
    line(m_object, "<< /Type /Pages");
    line(m_object, "/Kids [");
    for (int k = 1; k <= pages; ++k)
        line(m_object, num(tree + 1 + pictures + k) + " 0 R");
    line(m_object, "]");
    line(m_object, "/Count " + num(pages));
    line(m_object, ">>");
    line(m_object, "endobj");
    appendObject();

    const int resources = nextObject();
    line(m_object, num(resources) + " 0 obj");
    line(m_object, "<< /ProcSet [ /PDF /Text /ImageC]");
    line(m_object, "/XObject << ");
    for (int i = 1; i <= pictures; ++i)
        line(m_object, "/Im" + num(i) + " " + num(resources + i) + " 0 R");
    line(m_object, ">>");
    line(m_object, "/Font << ");
    for (int k = 1; k <= 14; ++k)
        line(m_object, "/F" + num(k) + " " + num(fontObjects[k - 1]) + " 0 R ");
    line(m_object, ">>");
    line(m_object, ">>");
    line(m_object, "endobj");
    appendObject();

    // Pictures go from their temporary file to the output one at a time, so memory does not
    // grow with the number of pages.
    if (!flushOutput(device)) return writeFailure(device);
    // A failed seek skips the copy loop but still reaches the removal of the temporary file before
    // returning.
    if (pictures > 0 && !m_pictures->seek(0)) {
        result = TResult::failure(QStringLiteral("Could not read the temporary picture file: %1")
                                      .arg(m_pictures->errorString()));
    }
    for (int i = 1; i <= pictures && result; ++i) {
        // Each picture spans from the previous end to its own, read in sequence: with ends {1200,
        // 3000}, picture 2 is 1800 bytes starting at 1200.
        const qint64 begin = i == 1 ? 0 : m_pictureEnds[i - 2];
        const qint64 size = m_pictureEnds[i - 1] - begin;
        const QByteArray body = m_pictures->read(size);
        if (body.size() != size) {
            result
                = TResult::failure(QStringLiteral("Could not read the temporary picture file: %1")
                                       .arg(m_pictures->errorString()));
            break;
        }
        line(m_object, num(nextObject()) + " 0 obj");
        // body already holds the dictionary, the stream keyword line and the data, so only a line
        // end and the closing keywords are added.
        m_object += body;
        m_object += "\r\n";
        line(m_object, "endstream");
        line(m_object, "endobj");
        appendObject();
        // Flushed per picture so at most one picture body is in memory.
        if (!flushOutput(device)) return writeFailure(device);
    }
    m_pictures.reset(); // removes the temporary file
    m_pictureEnds.clear();
    if (!result) return result;

    for (int k = 1; k <= pages; ++k) {
        line(m_object, num(nextObject()) + " 0 obj");
        line(m_object, "<< /Type /Page");
        line(m_object, "/Parent " + num(tree) + " 0 R");
        line(m_object, "/MediaBox [ 0 0 " + num(m_pageWidth) + " " + num(m_pageHeight) + "]");
        // Page k's content stream is object 2k, as openContentStream and closeContentStream number
        // them.
        line(m_object, "/Contents " + num(2 * k) + " 0 R");
        line(m_object, "/Resources " + num(resources) + " 0 R");
        line(m_object, ">>");
        line(m_object, "endobj");
        appendObject();
    }

    const int catalog = nextObject();
    line(m_object, num(catalog) + " 0 obj");
    line(m_object, "<< /Type /Catalog");
    line(m_object, "/Pages " + num(tree) + " 0 R");
    line(m_object, "/Outlines " + num(outlines) + " 0 R");
    line(m_object, ">>");
    line(m_object, "endobj");
    appendObject();

    // The last offset recorded is where the cross-reference section begins.
    const int size = catalog + 1;
    // Size counts the free entry for object 0 plus objects 1 to catalog. Each offset is ten
    // zero-padded digits, so 15 becomes 0000000015.
    line(m_output, "xref");
    line(m_output, "0 " + num(size));
    line(m_output, "0000000000 65535 f");
    for (int n = 0; n < catalog; ++n)
        line(m_output, QByteArray::number(m_offsets[n]).rightJustified(10, '0') + " 00000 n");
    line(m_output, "trailer");
    line(m_output, "<< /Size " + num(size));
    line(m_output, "/Root " + num(catalog) + " 0 R");
    line(m_output, "/Info 1 0 R");
    line(m_output, ">>");
    line(m_output, "startxref");
    line(m_output, num(m_offsets[catalog]));
    line(m_output, "%%EOF");
    if (!flushOutput(device)) return writeFailure(device);
    return result;
}

TResult TPdfWriter::EndDoc(QIODevice &device)
{
    return finishDocument(device);
}

TResult TPdfWriter::EndDoc()
{
    // Whatever happens to the output file, the document ends here and its temporary
    // picture file is removed, so a file error never leaves a page open.
    const auto cleanup = qScopeGuard([this] { discardDocument(); });
    // When the file cannot be created, finishDocument never runs, so the guard above is what ends
    // the document. Otherwise finishDocument has already discarded everything, and the guard finds
    // nothing left.
    return saveToFile(m_fileName, defaultOpenError(m_fileName),
        [this](QIODevice &device) { return finishDocument(device); });
}
