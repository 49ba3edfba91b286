#pragma once

#include "tdocumentfile.h"
#include "tresult.h"

#include <QByteArray>
#include <QFont>
#include <QObject>

#include <memory>

class QTextDocument;
class QThread;

/// Reads a whole document in a thread of its own while the window shows its
/// beginning, and hands it over when it is read.
///
/// Until then any input the user gives (a key, a click, a drop, a shortcut, a
/// close) first waits for the read and hands the document over, so that every
/// edit and command sees all of it; moving the mouse or turning its wheel does
/// not wait. Finished is emitted once, from finish() or from the event loop,
/// whichever comes first.
class TBackgroundLoad : public QObject {
    Q_OBJECT
public:
    TBackgroundLoad(const QByteArray &content, DocumentKind kind, const QFont &defaultFont);
    /// Waits for the read; a document not handed over is freed.
    ~TBackgroundLoad() override;

    /// Waits for the read and hands the document over now, unless it was.
    void finish();
    bool finished() const { return m_handedOver; }

signals:
    /// document is the receiver's to keep, or nullptr when the read failed;
    /// rightToLeft tells whether its text has right-to-left characters.
    void Finished(QTextDocument *document, const TResult &result, bool rightToLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<QThread> m_thread;
    // Written by the thread, read once it has ended.
    QTextDocument *m_document = nullptr;
    TResult m_result;
    bool m_rightToLeft = false;
    bool m_handedOver = false;
};
