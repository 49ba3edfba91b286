#include "tfrmrtf.h"
#include "tmessagebox.h"
#include "trtfcode.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class TestTfrmRTF : public QObject {
    Q_OBJECT
private slots:
    void codeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "{\\rtf1 a}" << QByteArray("{\\rtf1 a}");
        QTest::newRow("8-bit byte") << QString(QChar(0xE9)) << QByteArray("\xE9");
        // 0x20AC is 8364, which fits below 32768 and stays positive.
        QTest::newRow("typed euro sign") << QString(QChar(0x20AC)) << QByteArray("\\u8364?");
        // 0xFB01 is 64257, and 64257 − 65536 = -1279.
        QTest::newRow("above 32767 is negative")
            << QString(QChar(0xFB01)) << QByteArray("\\u-1279?");
    }
    void codeText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TRtfCode::fromText(text), bytes);
        if (!bytes.contains("\\u")) QCOMPARE(TRtfCode::toText(bytes), text);
    }

    void untouchedCodeComesBackExactly()
    {
        TfrmRTF dialog;
        // The explicit length takes the first 28 bytes of the literal, CRLF line ends included,
        // which a text round trip could alter.
        const QByteArray rtf("{\\rtf1\\ansi\r\n\\pard one\\par\r\n}\r\n\0", 28);
        dialog.SetCode(rtf);
        QCOMPARE(dialog.Code(), rtf);
        dialog.CodeEditor()->moveCursor(QTextCursor::End);
        dialog.CodeEditor()->insertPlainText(QStringLiteral(" "));
        QVERIFY(dialog.Code() != rtf);
    }

    void spacingButtonsInsertAtCaret_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single") << "btnSpacing0"
                                << "a \\expndtw0b";
        QTest::newRow("1.0") << "btnSpacing20"
                             << "a \\expndtw20b";
        QTest::newRow("1.5") << "btnSpacing30"
                             << "a \\expndtw30b";
        QTest::newRow("double") << "btnSpacing40"
                                << "a \\expndtw40b";
    }
    void spacingButtonsInsertAtCaret()
    {
        QFETCH(QString, button);
        TfrmRTF dialog;
        dialog.SetCode("a XXb");
        QTextCursor c = dialog.CodeEditor()->textCursor();
        // This selects "XX", positions 2 to 4 of "a XXb", which the button's code replaces.
        c.setPosition(2);
        c.setPosition(4, QTextCursor::KeepAnchor); // the selection is replaced
        dialog.CodeEditor()->setTextCursor(c);
        dialog.findChild<QPushButton *>(button)->click();
        QTEST(dialog.CodeEditor()->toPlainText(), "expected");
        // The caret is right after the code.
        const int after = int(dialog.CodeEditor()->toPlainText().indexOf(QLatin1Char('b')));
        // The caret must sit just before "b", right after the inserted code.
        QCOMPARE(dialog.CodeEditor()->textCursor().position(), after);
    }

    void tutorial()
    {
        QString shown;
        TMessageBox::setHandler([&shown](TMessageBox::Kind, const QString &text, auto) {
            shown = text;
            return QMessageBox::Ok;
        });
        TfrmRTF dialog;
        dialog.findChild<QPushButton *>(QStringLiteral("btnTutorial"))->click();
        // The handler is cleared before the checks, so a failing check cannot leave it in place.
        TMessageBox::setHandler({});
        QVERIFY(
            shown.startsWith(QStringLiteral("\\par\t - Marks the end of a paragraph.\r\n\r\n")));
        QVERIFY(shown.contains(QStringLiteral("Inserts a soft page break for Word Documents.\r\n\r"
                                              "\\page\t - Inserts")));
        QVERIFY(
            shown.endsWith(QStringLiteral("\\expndtw0 - right after a word but before a \\par")));
    }
};

QTEST_MAIN(TestTfrmRTF)
#include "tst_tfrmrtf.moc"
