#include "tbackgroundload.h"

#include "ttextdirectionhint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextDocument>
#include <QThread>
#include <QWidget>

TBackgroundLoad::TBackgroundLoad(
    const QByteArray &content, DocumentKind kind, const QFont &defaultFont)
{
    QThread *home = thread();
    m_thread.reset(QThread::create([this, content, kind, defaultFont, home] {
        // The document is made here, so that its lists, tables and frames belong to it,
        // and goes to the window's thread when it is read.
        auto document = std::make_unique<QTextDocument>();
        document->setDefaultFont(defaultFont);
        m_result = TDocumentFile::loadContent(*document, content, kind);
        if (!m_result) return;
        m_rightToLeft = TTextDirectionHint::hasRightToLeft(*document);
        document->moveToThread(home);
        m_document = document.release();
    }));
    connect(m_thread.get(), &QThread::finished, this, &TBackgroundLoad::finish);
    QCoreApplication::instance()->installEventFilter(this);
    m_thread->start();
}

TBackgroundLoad::~TBackgroundLoad()
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_thread->wait();
    delete m_document;
}

void TBackgroundLoad::finish()
{
    if (m_handedOver) return;
    m_thread->wait();
    m_handedOver = true;
    QCoreApplication::instance()->removeEventFilter(this);
    QTextDocument *document = m_document;
    m_document = nullptr;
    emit Finished(document, m_result, m_rightToLeft);
}

bool TBackgroundLoad::eventFilter(QObject *watched, QEvent *event)
{
    bool input = false;
    switch (event->type()) {
    // Keys always: a shortcut is told of its key only through the override.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        input = true;
        break;
    // Clicks and drops from the user, not those the program sends itself.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        input = event->spontaneous();
        break;
    // A window the user closed, not a hint or a menu that hides.
    case QEvent::Close:
        if (event->spontaneous() && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            const Qt::WindowType type = widget->windowType();
            input = widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup;
        }
        break;
    default:
        break;
    }
    if (input) finish();
    return QObject::eventFilter(watched, event);
}
