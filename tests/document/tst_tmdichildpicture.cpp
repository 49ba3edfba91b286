#include "tfiledialog.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"
#include "twarningbar.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QtTest>

// Pictures in the document window: "Insert Picture..." (the dialog's filter,
// the picture in the text at its size, a message for a file that is none) and
// opening a document with pictures that cannot be shown.
class TestTMDIChildPicture : public QObject {
    Q_OBJECT
private slots:
    void insertPicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.bmp"));
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path));
        QStringList filters;
        QString answer = path;
        TFileDialog::setHandler([&](TFileDialog::Request &r) {
            filters = r.filters;
            return answer;
        });
        QStringList messages;
        TMessageBox::setHandler(
            [&](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return QMessageBox::Ok;
            });

        TMDIChild child(nullptr, QStringLiteral("New Document"));
        QAction *action = nullptr;
        for (QAction *a : child.findChildren<QAction *>())
            if (a->text() == QLatin1String("Insert Picture...")) action = a;
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
        action->trigger();
        // Every picture the editor reads is offered first, PNG among them; the
        // single-type entries follow.
        QCOMPARE(filters.first(),
            QStringLiteral("All Pictures (*.png *.gif *.jpg *.jpeg *.bmp *.emf *.wmf)"));
        QVERIFY(filters.contains(QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf)")));
        QVERIFY(filters.contains(QStringLiteral("Metafiles (*.wmf)")));
        QVERIFY(filters.contains(QStringLiteral("Portable Network Graphics (*.png)")));
        QCOMPARE(filters.size(), 9);
        QCOMPARE(child.Editor()->Text(), QString(QChar::ObjectReplacementCharacter));
        QTextCursor c(child.Editor()->document());
        c.setPosition(1);
        QCOMPARE(c.charFormat().toImageFormat().width(), 24.0);
        child.Editor()->Undo();
        QCOMPARE(child.Editor()->Text(), QString());

        const QString junk = dir.filePath(QStringLiteral("junk.gif"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("GIF? no");
        f.close();
        answer = junk;
        action->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(child.Editor()->Text(), QString());

        TFileDialog::setHandler({});
        TMessageBox::setHandler({});
    }

    // Opening a document whose pictures cannot be drawn: the window gets the
    // reader's warning with the load's result; a failed load keeps the
    // content and tells the user only when asked to.
    void loadPassesWarningsOn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pictures.rtf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 a{\\pict\\macpict\\picw9\\pich9 01}b{\\pict\\macpict\\picw9\\pich9 "
                "02}c}");
        f.close();
        QStringList messages;
        TMessageBox::setHandler(
            [&](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return QMessageBox::Ok;
            });

        TMDIChild child(nullptr, QStringLiteral("New Document"));
        const TResult loaded = child.LoadDocument(path);
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        QCOMPARE(loaded.warnings().size(), 1);
        QVERIFY2(loaded.warnings().first().startsWith(QStringLiteral("2 pictures")),
            qPrintable(loaded.warnings().first()));
        QCOMPARE(child.Editor()->Text(), QStringLiteral("a\uFFFCb\uFFFCc"));
        QVERIFY(messages.isEmpty());
        // The window names what it could not show in its bar, not in a box.
        auto *bar = child.findChild<TWarningBar *>(QStringLiteral("WarningBar"));
        QVERIFY(bar);
        QVERIFY(!bar->isHidden());
        QVERIFY2(bar->Text().contains(QStringLiteral("2 pictures")), qPrintable(bar->Text()));

        const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
        const TResult quiet = child.LoadDocument(missing, false);
        QVERIFY(!quiet);
        QVERIFY(!quiet.reason().isEmpty());
        QVERIFY(messages.isEmpty());
        QVERIFY(!child.LoadDocument(missing));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("Unable to open")));
        QCOMPARE(child.Editor()->Text(), QStringLiteral("a\uFFFCb\uFFFCc"));
        QVERIFY2(!bar->isHidden(), "a failed load keeps the document and its bar");

        // A clean document read next takes the bar away with the old document.
        const QString clean = dir.filePath(QStringLiteral("clean.rtf"));
        QFile c(clean);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write("{\\rtf1 plain}");
        c.close();
        QVERIFY(child.LoadDocument(clean));
        QVERIFY(bar->isHidden());
        TMessageBox::setHandler({});
    }
};

QTEST_MAIN(TestTMDIChildPicture)
#include "tst_tmdichildpicture.moc"
