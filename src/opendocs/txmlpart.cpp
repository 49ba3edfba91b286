/*
 * Helpers that read package XML parts the same way with QXmlStreamReader. start prepares the
 * reader and stops on the root element, so each part begins with it. The attribute helpers look at
 * the current element. text, skipTooDeep and damage consume content or report on it once reading
 * is under way.
 */
#include "txmlpart.h"

#include <QXmlStreamReader>

bool TXmlPart::start(QXmlStreamReader &xml, QString *why)
{
    // Namespace processing must be on before the first read, or namespaceUri() would be empty for
    // the namespace overload of attribute.
    xml.setNamespaceProcessing(true);
    xml.setEntityExpansionLimit(EntityExpansionLimit);
    while (!xml.atEnd()) {
        // Prolog items such as the declaration, comments and processing instructions are passed
        // over; the first DTD or start element decides.
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            *why = QStringLiteral("it declares a document type, which is not allowed");
            return false;
        case QXmlStreamReader::StartElement:
            return true;
        default:
            break;
        }
    }
    *why = xml.hasError() ? xml.errorString() : QStringLiteral("it is empty");
    return false;
}

QStringView TXmlPart::attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    const QXmlStreamAttributes attributes = xml.attributes(); // shared: not detached
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name) return a.value();
    }
    return {};
}

QStringView TXmlPart::attribute(
    const QXmlStreamReader &xml, QLatin1StringView ns, QLatin1StringView name)
{
    const QXmlStreamAttributes attributes = xml.attributes(); // shared: not detached
    for (const QXmlStreamAttribute &a : attributes) {
        // The namespace is matched as a substring of the URI, so ns need not be the whole URI.
        if (a.name() == name && a.namespaceUri().contains(ns)) return a.value();
    }
    return {};
}

bool TXmlPart::hasAttribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    const QXmlStreamAttributes attributes = xml.attributes(); // shared: not detached
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name) return true;
    }
    return false;
}

QString TXmlPart::text(QXmlStreamReader &xml, qsizetype maxLength)
{
    QString all;
    // Depth 1 stands for the current element, already started; the loop ends after its own end
    // element, leaving the reader on that EndElement. Text past maxLength is dropped while the
    // content is still read to its end: with maxLength 5, "abc" then "defg" give "abcde".
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (all.size() < maxLength) all += xml.text().left(maxLength - all.size());
            break;
        default:
            break;
        }
    }
    return all;
}

QString TXmlPart::skipTooDeep(QXmlStreamReader &xml, int depth)
{
    // A depth of exactly MaxDepth is still read.
    if (depth <= MaxDepth) return {};
    xml.skipCurrentElement();
    return QStringLiteral("Content nested more than %1 levels deep is left out.").arg(MaxDepth);
}

QString TXmlPart::damage(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.error() == QXmlStreamReader::NoError) return {};
    return QStringLiteral("The part \"%1\" is damaged (%2, line %3); what follows the damage "
                          "was not read.")
        .arg(part, xml.errorString())
        .arg(xml.lineNumber());
}
