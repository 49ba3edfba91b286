#include "ttextdirectionhint.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {

bool rightToLeftIn(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ucs4 = text.at(i).unicode();
        if (QChar::isHighSurrogate(ucs4) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        const QChar::Direction d = QChar::direction(ucs4);
        if (d == QChar::DirR || d == QChar::DirAL) return true;
    }
    return false;
}

} // namespace

TTextDirectionHint::~TTextDirectionHint()
{
    setDocument(nullptr);
}

bool TTextDirectionHint::hasRightToLeft(const QTextDocument &document)
{
    return rightToLeftIn(document.toRawText());
}

void TTextDirectionHint::setDocument(QTextDocument *document)
{
    QObject::disconnect(m_connection);
    QObject::disconnect(m_destroyed);
    m_document = document;
    if (!document) return;
    m_connection = QObject::connect(document, &QTextDocument::contentsChange,
        [this](int position, int, int added) { contentsChange(position, added); });
    m_destroyed = QObject::connect(document, &QObject::destroyed, [this] { setDocument(nullptr); });
    m_rightToLeft = hasRightToLeft(*document);
    apply(m_rightToLeft);
}

void TTextDirectionHint::contentsChange(int position, int added)
{
    // Removing the last right-to-left character keeps the automatic direction: finding
    // out would scan the document at every deletion.
    if (m_rightToLeft || added <= 0 || !m_document) return;
    QTextCursor c(m_document);
    c.setPosition(qMin(position, m_document->characterCount() - 1));
    c.setPosition(
        qMin(position + added, m_document->characterCount() - 1), QTextCursor::KeepAnchor);
    if (!rightToLeftIn(c.selectedText())) return;
    m_rightToLeft = true;
    apply(true);
}

void TTextDirectionHint::apply(bool rightToLeft)
{
    QTextOption option = m_document->defaultTextOption();
    const Qt::LayoutDirection direction = rightToLeft ? Qt::LayoutDirectionAuto : Qt::LeftToRight;
    if (option.textDirection() == direction) return;
    option.setTextDirection(direction);
    m_document->setDefaultTextOption(option);
}
