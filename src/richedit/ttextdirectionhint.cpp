#include "ttextdirectionhint.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cstring>

namespace {

/// No character below the Hebrew block is written right to left: most text is decided
/// without a look at the character tables.
constexpr char16_t FirstRightToLeft = 0x0590;

bool rightToLeftIn(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Four characters at a time while none of them reaches U+0400, as in most text.
        while (i + 4 <= n) {
            quint64 four;
            std::memcpy(&four, p + i, sizeof four);
            if (four & 0xFC00FC00FC00FC00ull) break;
            i += 4;
        }
        if (i == n) break;
        if (p[i] < FirstRightToLeft) continue;
        char32_t ucs4 = p[i];
        if (QChar::isHighSurrogate(ucs4) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ucs4 = QChar::surrogateToUcs4(p[i], p[i + 1]);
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

void TTextDirectionHint::setDocument(QTextDocument *document, std::optional<bool> rightToLeft)
{
    QObject::disconnect(m_connection);
    QObject::disconnect(m_destroyed);
    QObject::disconnect(m_pendingApply);
    m_document = document;
    if (!document) return;
    m_connection = QObject::connect(document, &QTextDocument::contentsChange,
        [this](int position, int, int added) { contentsChange(position, added); });
    m_destroyed = QObject::connect(document, &QObject::destroyed, [this] { setDocument(nullptr); });
    m_rightToLeft = rightToLeft ? *rightToLeft : hasRightToLeft(*document);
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
    // A new direction lays the document out anew from the top: once the layout has taken
    // this change in. Now it would clear every paragraph's lines before the layout moves
    // the paragraphs after the change, and those would stay without lines.
    m_pendingApply = QObject::connect(
        m_document, &QTextDocument::contentsChanged, m_document, [this] { apply(true); },
        Qt::SingleShotConnection);
}

void TTextDirectionHint::apply(bool rightToLeft)
{
    QTextOption option = m_document->defaultTextOption();
    const Qt::LayoutDirection direction = rightToLeft ? Qt::LayoutDirectionAuto : Qt::LeftToRight;
    if (option.textDirection() == direction) return;
    option.setTextDirection(direction);
    m_document->setDefaultTextOption(option);
    if (m_changed) m_changed();
}
