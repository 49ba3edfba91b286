/*
 * Shows, above the document, a yellow bar with a warning icon, a wrapping plain-text message and a
 * close button. ShowWarnings builds the message with TextFor, puts the full list in the tooltip
 * and shows the bar. The bar starts hidden, and the close button only hides it again.
 */
#include "twarningbar.h"

#include "ticons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

TWarningBar::TWarningBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("WarningBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 244, 206));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->setSpacing(6);

    m_icon = new QLabel(this);
    m_icon->setPixmap(TIcons::standard(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    layout->addWidget(m_icon);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("WarningText"));
    m_text->setWordWrap(true);
    // Plain text, so a warning holding markup is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("btnCloseWarning"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIcon(TIcons::standard(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    // NoFocus keeps a click on the button from taking the focus from the document.
    m_close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

    hide();
}

QString TWarningBar::TextFor(const QStringList &warnings)
{
    // The reader's warnings are sentences of their own; a bare phrase gets its full stop.
    QStringList sentences;
    // Example: five warnings "Table skipped" and four others give the first three, each ending in
    // a full stop, then " And 2 more."; the tooltip still lists all five.
    for (const QString &w : warnings.mid(0, ShownWarnings)) {
        const QString t = w.trimmed();
        sentences << (t.endsWith(QLatin1Char('.')) ? t : t + QLatin1Char('.'));
    }
    QString text = QStringLiteral("Some parts of this document could not be shown: ")
        + sentences.join(QLatin1Char(' '));
    if (warnings.size() > ShownWarnings)
        text += QStringLiteral(" And %1 more.").arg(warnings.size() - ShownWarnings);
    return text;
}

void TWarningBar::ShowWarnings(const QStringList &warnings)
{
    if (warnings.isEmpty()) return;
    m_text->setText(TextFor(warnings));
    m_text->setToolTip(warnings.join(QLatin1Char('\n')));
    show();
}

QString TWarningBar::Text() const
{
    return m_text->text();
}
