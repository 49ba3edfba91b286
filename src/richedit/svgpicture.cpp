/*
 * Checks, bounds and rewrites SVG data before QtSvg draws it. sanitize inflates gzip data within
 * kMaxBytes and streams the XML from a reader into a writer. On the way it leaves out script and
 * foreignObject subtrees, references that leave the picture, style text and attributes that load
 * other files, and everything that is not an element or its text. It refuses data that is too
 * large, too deep, damaged or not rooted at svg. It records each id's subtree and each <use>
 * target, so that costOf can estimate drawing work with every use expanded. size and render both
 * sanitize first; render then shrinks the picture to fit maxPixels, the caller's budget and the
 * work allowance divided by that cost, and takes what it draws off budget and work.
 */
#include "svgpicture.h"

#include "tboundedinflate_p.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

// One allowance shared by every data: bitmap in a single sanitize call; keepReference subtracts
// from it.
constexpr qint64 kMaxEmbeddedPixels = 40'000'000; // bitmaps inside one SVG, all together
constexpr int kMinSide = 16; // a picture drawn smaller than this is not worth drawing
// Costs saturate at 2^50, so sums of expanded uses cannot overflow qint64.
constexpr qint64 kCostCap = qint64(1) << 50;

bool isGzip(const QByteArray &bytes)
{
    // Only the first two bytes are compared; data shorter than two bytes is never taken as gzip.
    return bytes.size() >= 2 && uchar(bytes[0]) == 0x1F && uchar(bytes[1]) == 0x8B;
}

// A bitmap QtSvg decodes by its content: only the formats that name no other file.
bool isPlainBitmap(const QByteArray &b)
{
    return b.startsWith("\x89PNG\r\n\x1a\n") || b.startsWith("\xFF\xD8\xFF")
        || b.startsWith("GIF87a") || b.startsWith("GIF89a") || b.startsWith("BM");
}

// A reference QtSvg would follow. Fragments stay inside the picture; data: URIs
// are kept when they carry a bitmap of a plain format in base64 (QtSvg reads
// no other kind of them), within what is left of the embedded pixels.
bool keepReference(QStringView value, qint64 &embeddedPixels)
{
    // Fragment references are kept with no further check; any other scheme, or a relative file
    // name, is dropped.
    const QString v = value.trimmed().toString();
    if (v.startsWith(u'#')) return true;
    if (!v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return false;
    const qsizetype comma = v.indexOf(u',');
    // The media type must end in ;base64 directly before the comma, in any letter case.
    if (comma < 0 || !v.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return false;
    const QByteArray payload = QByteArray::fromBase64(v.mid(comma + 1).toLatin1());
    if (!isPlainBitmap(payload)) return false;
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size(); // a plain format, by its first bytes
    if (!size.isValid()) return false;
    const qint64 pixels = qint64(size.width()) * size.height();
    // Pixels are counted from the header size: with 10 000 left, a 100 by 200 bitmap (20 000) is
    // refused and the allowance stays the same; a smaller one is subtracted.
    if (pixels > embeddedPixels) return false;
    embeddedPixels -= pixels;
    return true;
}

// url(...) in a property or a style sheet: only url(#fragment) stays inside.
bool namesOutside(QStringView text)
{
    // Captures a url(...) target up to a quote, parenthesis or space. An empty target such as
    // url() does not start with '#', so it counts as outside. Any @import counts as outside.
    static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*['\"]?\\s*([^'\")\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive)) return true;
    auto it = url.globalMatch(text);
    while (it.hasNext())
        if (!it.next().capturedView(1).startsWith(u'#')) return true;
    return false;
}

bool isLocal(QStringView qualified, QLatin1StringView local)
{
    // Compares the part after the last colon; a name with no colon has lastIndexOf -1, so the
    // whole name is compared. So svg:use and use both match "use".
    const qsizetype colon = qualified.lastIndexOf(u':');
    return qualified.mid(colon + 1) == local;
}

// firstElement is this element's zero-based number among kept elements, and firstUse is where its
// <use> targets begin in uses.
struct Element {
    qint64 firstElement;
    qsizetype firstUse;
    QString id;
};

// elements counts the element and its kept descendants; firstUse to endUse is the span of uses
// inside it.
struct Subtree {
    qint64 elements;
    qsizetype firstUse, endUse;
};

// What drawing the subtree of id costs in elements, each <use> counted as what it
// draws again. Chains deeper than QtSvg would follow count as too costly.
qint64 costOf(const QString &id, const QHash<QString, Subtree> &subtrees,
    const std::vector<QString> &uses, QHash<QString, qint64> &memo, int depth)
{
    const auto known = memo.constFind(id);
    if (known != memo.constEnd()) return *known;
    const auto it = subtrees.constFind(id);
    // An id that no kept element has costs nothing.
    if (it == subtrees.constEnd()) return 0;
    if (depth > 64) return kCostCap;
    // The temporary 0 ends cycles: a <use> that leads back to an id still being costed adds
    // nothing. So if a has 3 elements and uses b, which has 5 elements, a costs 3 + 5 = 8.
    memo.insert(id, 0); // a reference back into itself draws nothing more (QtSvg refuses it)
    qint64 cost = it->elements;
    for (qsizetype u = it->firstUse; u < it->endUse && cost < kCostCap; ++u)
        cost += costOf(uses[size_t(u)], subtrees, uses, memo, depth + 1);
    cost = qMin(cost, kCostCap);
    memo.insert(id, cost);
    return cost;
}

} // namespace

bool SvgPicture::isSvg(const QByteArray &bytes)
{
    // Gzip data is taken as SVG without being inflated. Anything else is judged by QImageReader's
    // format detection, where both "svg" and "svgz" start with "svg".
    if (isGzip(bytes)) return true;
    QByteArray copy = bytes; // shared, not copied
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer).startsWith("svg");
}

bool SvgPicture::gunzip(const QByteArray &data, qint64 maxBytes, QByteArray *out)
{
    // Two passes. The first only measures the inflated size, writing nothing, and fails beyond
    // maxBytes. The second fills a buffer of exactly that size. out is left untouched on any
    // failure.
    const qint64 size = TBoundedInflate::inflate(data, true, maxBytes, nullptr);
    if (size < 0) return false;
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    if (TBoundedInflate::inflate(data, true, size, result.data()) != size) return false;
    *out = std::move(result);
    return true;
}

QByteArray SvgPicture::sanitize(const QByteArray &bytes, Report *report)
{
    // The report is optional and is reset first, so no field from an earlier call remains.
    Report own;
    if (!report) report = &own;
    *report = Report();
    QByteArray svg;
    if (isGzip(bytes)) {
        if (!gunzip(bytes, kMaxBytes, &svg)) {
            report->refusal = QStringLiteral("its compressed data is damaged or inflates beyond "
                                             "%1 MiB")
                                  .arg(kMaxBytes >> 20);
            return {};
        }
    } else {
        // Uncompressed data is held to the same limit that inflated data has.
        if (bytes.size() > kMaxBytes) {
            report->refusal = QStringLiteral("it is larger than %1 MiB").arg(kMaxBytes >> 20);
            return {};
        }
        svg = bytes;
    }

    QXmlStreamReader x(svg);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&sink);
    // open holds only elements that were written; skipped ones are never pushed, so it stays in
    // step with the writer.
    std::vector<Element> open;
    std::vector<QString> uses; // the targets of <use>, in document order
    QHash<QString, Subtree> subtrees;
    qint64 elements = 0;
    qint64 embeddedPixels = kMaxEmbeddedPixels;
    // Set to 1 at a skipped element, raised by each start tag inside it and lowered by each end
    // tag, so it returns to 0 at the skipped element's own end tag.
    int skipping = 0; // depth inside an element left out as a whole
    bool inStyle = false;
    bool sawRoot = false;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (skipping > 0) {
                ++skipping;
                break;
            }
            const QStringView name = x.qualifiedName();
            if (isLocal(name, QLatin1StringView("script"))
                || isLocal(name, QLatin1StringView("foreignObject"))) {
                skipping = 1;
                break;
            }
            // The first element that is not skipped must be svg; a script or foreignObject before
            // it is skipped without refusing the data.
            if (!sawRoot && !isLocal(name, QLatin1StringView("svg"))) {
                report->refusal = QStringLiteral("it is not SVG");
                return {};
            }
            sawRoot = true;
            // Skipped elements are not counted toward kMaxElements, and depth counts only the
            // elements that were written.
            if (++elements > kMaxElements || open.size() >= size_t(kMaxDepth)) {
                report->refusal = QStringLiteral("it has more than %1 elements or nests them "
                                                 "more than %2 deep")
                                      .arg(kMaxElements)
                                      .arg(kMaxDepth);
                return {};
            }
            Element e { elements - 1, qsizetype(uses.size()), QString() };
            const bool use = isLocal(name, QLatin1StringView("use"));
            QXmlStreamAttributes kept;
            bool dropped = false;
            for (const QXmlStreamAttribute &a : x.attributes()) {
                const QStringView an = a.qualifiedName();
                const QStringView value = a.value();
                // href is matched with any prefix, so both xlink:href and href are checked. Only
                // fragment references on a <use> are recorded as targets.
                if (isLocal(an, QLatin1StringView("href"))) {
                    if (!keepReference(value, embeddedPixels)) {
                        dropped = true;
                        continue;
                    }
                    if (use && value.trimmed().startsWith(u'#'))
                        uses.push_back(value.trimmed().mid(1).toString());
                } else if (namesOutside(value)) {
                    dropped = true;
                    continue;
                } else if (an == u"id") {
                    e.id = value.toString();
                }
                kept.append(an.toString(), value.toString());
            }
            // One element counts once, however many of its attributes were dropped.
            if (dropped) ++report->droppedReferences;
            // An image whose picture is left out is left out as a whole.
            if (dropped && isLocal(name, QLatin1StringView("image"))) {
                skipping = 1;
                --elements;
                break;
            }
            inStyle = isLocal(name, QLatin1StringView("style"));
            w.writeStartElement(name.toString());
            // Namespace declarations are copied as plain attributes, since names are written as
            // the reader gave them, prefixes included.
            for (const QXmlStreamNamespaceDeclaration &ns : x.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                w.writeAttribute(
                    prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                    ns.namespaceUri().toString());
            }
            w.writeAttributes(kept);
            open.push_back(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipping > 0) {
                --skipping;
                break;
            }
            inStyle = false;
            if (!open.empty()) {
                const Element &e = open.back();
                // With duplicate ids, the first element to close keeps the id. elements -
                // firstElement counts the element and its kept descendants: element number 4 with
                // two children leaves elements at 7, so the subtree counts 3.
                if (!e.id.isEmpty() && !subtrees.contains(e.id))
                    subtrees.insert(
                        e.id, { elements - e.firstElement, e.firstUse, qsizetype(uses.size()) });
                open.pop_back();
            }
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Text before the root or after it closes is not written.
            if (skipping > 0 || open.empty()) break;
            // Each text chunk of a style element is judged whole: one outside reference drops the
            // entire chunk.
            if (inStyle && namesOutside(x.text())) {
                ++report->droppedReferences;
                break;
            }
            w.writeCharacters(x.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // Every processing instruction is left out; only style sheet ones are counted as
            // dropped references.
            if (x.processingInstructionTarget() == u"xml-stylesheet") ++report->droppedReferences;
            break;
        default:
            // The document type, the other processing instructions, comments and
            // entity references QtSvg would resolve are left out.
            break;
        }
    }
    // A reader error anywhere discards all output, even when most of the data was already written.
    if (x.hasError() || !sawRoot) {
        report->refusal = x.hasError() ? QStringLiteral("it is damaged (%1)").arg(x.errorString())
                                       : QStringLiteral("it is not SVG");
        return {};
    }
    QHash<QString, qint64> memo;
    // Each kept element counts once, and each <use> adds the full cost of its target again. memo
    // is shared, so each target is only costed once.
    qint64 cost = elements;
    for (const QString &target : uses) {
        cost += costOf(target, subtrees, uses, memo, 0);
        if (cost >= kCostCap) break;
    }
    report->cost = qMin(cost, kCostCap);
    return out;
}

QSize SvgPicture::size(const QByteArray &bytes)
{
    const QByteArray svg = sanitize(bytes);
    // An empty size means sanitize refused the data or QtSvg cannot read what is left.
    if (svg.isEmpty()) return {};
    QSvgRenderer renderer(svg);
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage SvgPicture::render(const QByteArray &bytes, qint64 maxPixels, qint64 &budget, Report *report,
    QSize size, qint64 *work)
{
    Report own;
    if (!report) report = &own;
    const QByteArray svg = sanitize(bytes, report);
    if (svg.isEmpty()) return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        report->refusal = QStringLiteral("it cannot be drawn");
        return {};
    }
    // The requested size wins; without one the picture's own size is used, and an empty one
    // becomes 256 by 256.
    QSize px = size.isValid() ? size : renderer.defaultSize();
    if (px.isEmpty()) px = QSize(256, 256);
    const QSize wanted = px;
    const qint64 cost = qMax<qint64>(1, report->cost);
    // allowed is the smallest of maxPixels, the budget, and the work allowance divided by the
    // cost. The work allowance is kMaxWork, or the caller's remaining work if that is smaller,
    // with a negative value taken as 0. For example, a cost of 1000 and a work allowance of 10^9
    // give at most 10^6 pixels.
    const qint64 allowed = qMin(
        qMin(maxPixels, budget), qMin(kMaxWork, work ? qMax<qint64>(0, *work) : kMaxWork) / cost);
    const qint64 natural = qint64(px.width()) * px.height();
    if (natural > allowed) {
        // Both sides shrink by the same factor, so the aspect ratio is kept: 2000 by 1000 with 500
        // 000 allowed gives f = 0.5 and 1000 by 500.
        const double f = std::sqrt(double(qMax<qint64>(0, allowed)) / double(natural));
        px = QSize(int(px.width() * f), int(px.height() * f));
    }
    // A side below 16, or below the wanted side when the wanted side is smaller, is refused: a
    // picture wanted at 10 by 10 must be drawn at 10 by 10.
    if (px.width() < qMin(kMinSide, wanted.width()) || px.height() < qMin(kMinSide, wanted.height())
        || px.isEmpty()) {
        report->refusal = QStringLiteral("it is too complex to draw");
        return {};
    }
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    // An image that cannot be allocated returns empty with no refusal text.
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(px)));
    painter.end();
    // The budget is charged the pixels drawn, and the work allowance is charged those pixels times
    // the cost.
    budget -= qint64(px.width()) * px.height();
    if (work) *work -= cost * px.width() * px.height();
    return image;
}
