/*
 * Tests an editor frame's document tabs, its keyboard shortcuts, and the switcher dialog that
 * shows one tile for each open document window. Each test builds its own TMainForm, shows it and
 * brings it to three documents with threeDocuments, then finds the tab bar and MDI area by object
 * name. init runs before every test and points the history and phrases lists at fresh empty files
 * in m_dir. File dialogs and message boxes are replaced by handlers passed to
 * TFileDialog::setHandler and TMessageBox::setHandler, which record what would have been shown and
 * are cleared with an empty handler right after use.
 */
#include "tfiledialog.h"
#include "tfinddialog.h"
#include "tformatcommands.h"
#include "tformselectorform.h"
#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QtTest>

// Document tabs, their guard against re-activation, and the window switcher.
class TestTFormSelectorForm : public QObject {
    Q_OBJECT

    // A shown frame with three "New Document" windows, the last one active.
    static QList<TMDIChild *> threeDocuments(TMainForm &frame)
    {
        frame.show();
        // A shown frame opens one document by itself; waiting for it before the two FileNew calls
        // gives three, and a timeout returns an empty list that the callers' size check rejects.
        if (!QTest::qWaitFor([&frame] { return frame.DocumentCount() == 1; })) return {};
        frame.FileNew();
        frame.FileNew();
        return frame.DocumentWindows();
    }
    static QMdiSubWindow *subWindowOf(TMDIChild *doc)
    {
        // Each document's parent widget is its QMdiSubWindow; qobject_cast yields null for any
        // other parent.
        return qobject_cast<QMdiSubWindow *>(doc->parentWidget());
    }

    // Holds the list files init creates; it lives as long as the test object, so each test's lists
    // go to the same folder.
    QTemporaryDir m_dir;

private slots:
    // Each frame gets empty history and phrases lists of its own, so that no
    // frame tells about a missing list file.
    void init()
    {
        const QString list = m_dir.filePath(QStringLiteral("WrdFileList.dat"));
        QFile file(list);
        // Truncate leaves each list empty even if an earlier test wrote to it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        THistoryForm::SetListFilePath(list);
        const QString phrases = m_dir.filePath(QStringLiteral("WrdTextPhrasesList.dat"));
        QFile phrasesFile(phrases);
        QVERIFY(phrasesFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TfrmCustomText::SetListFilePath(phrases);
    }

    void tabsFollowActivationWithoutReactivating()
    {
        TMainForm frame;
        const QList<TMDIChild *> docs = threeDocuments(frame);
        QCOMPARE(docs.size(), 3);
        auto *tabs = frame.findChild<QTabBar *>(QStringLiteral("mdiChildrenTabs"));
        auto *area = frame.findChild<QMdiArea *>(QStringLiteral("MDIClient"));
        QCOMPARE(tabs->count(), 3);
        // Tabs follow opening order, and the newest document's tab, index 2, is current.
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(frame.ActiveDocument(), docs[2]);

        // Activating a window (as the arrangement commands do) selects its tab.
        area->tileSubWindows();
        // Tiling and then setting the active sub-window activates docs[0] the way the arrangement
        // commands do.
        area->setActiveSubWindow(subWindowOf(docs[0]));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(frame.ActiveDocument(), docs[0]);

        // Selecting a tab for a window does not activate that window.
        frame.SelectDocumentTab(docs[1]);
        QCOMPARE(tabs->currentIndex(), 1);
        // The active document stays docs[0], so selecting the tab from code did not re-activate a
        // window.
        QCOMPARE(frame.ActiveDocument(), docs[0]);

        // The user's choice of a tab does.
        tabs->setCurrentIndex(2);
        QCOMPARE(frame.ActiveDocument(), docs[2]);
        // No redraw lock is left held after the user's tab switch.
        QCOMPARE(frame.RedrawLockCount(), 0);

        // Closing a window takes its tab with it.
        subWindowOf(docs[1])->close();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(frame.ActiveDocument(), docs[2]);
        // With docs[1]'s tab gone, docs[2]'s tab moves from index 2 to index 1.
        QCOMPARE(tabs->currentIndex(), 1);
    }

    void frameShortcutsReachTheActiveWindow()
    {
        TMainForm frame;
        const QList<TMDIChild *> docs = threeDocuments(frame);
        QCOMPARE(docs.size(), 3);
        TMDIChild *doc = frame.ActiveDocument();
        doc->Editor()->setFocus();
        // The key goes to the editor, yet the frame's Ctrl+Alt+K acts on the active document and
        // turns on its format painter only.
        QTest::keyClick(doc->Editor(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(doc->Format().PainterActive());
        QVERIFY(!docs[0]->Format().PainterActive());
    }

    // The font button's menu lists these shortcuts too; the frame's own must
    // still be the one that acts, not stall as an ambiguous key.
    void menuShortcutsAreNotAmbiguous_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opens");
        // Modifiers are stored as an int so the data table can hold them; the test converts them
        // back before the key click.
        const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+Alt+O") << int(Qt::Key_O) << ctrlAlt << QStringLiteral("Insert Object");
        QTest::newRow("Ctrl+Alt+P")
            << int(Qt::Key_P) << ctrlAlt << QStringLiteral("Insert Picture");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier)
                                << QStringLiteral("find");
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier)
                                << QStringLiteral("replace");
    }

    void menuShortcutsAreNotAmbiguous()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, opens);
        QStringList titles;
        // The handler records each requested dialog title and returns an empty string, so no file
        // is chosen and no real dialog opens.
        TFileDialog::setHandler([&titles](TFileDialog::Request &request) {
            titles << request.title;
            return QString();
        });
        TMainForm frame;
        const QList<TMDIChild *> docs = threeDocuments(frame);
        QCOMPARE(docs.size(), 3);
        TMDIChild *doc = frame.ActiveDocument();
        doc->Editor()->setFocus();
        QTest::keyClick(doc->Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Cleared before checking, so later tests get real dialogs again.
        TFileDialog::setHandler({});
        if (opens == QLatin1String("find")) {
            // qWaitFor keeps processing events while it polls, so the dialog may appear after the
            // key click has returned.
            QVERIFY(QTest::qWaitFor([doc] {
                return doc->Editor()->findDialog() && doc->Editor()->findDialog()->isVisible();
            }));
        } else if (opens == QLatin1String("replace")) {
            QVERIFY(QTest::qWaitFor([doc] {
                return doc->Editor()->replaceDialog()
                    && doc->Editor()->replaceDialog()->isVisible();
            }));
        } else {
            // Exactly one dialog was requested, so the shortcut acted once and was not treated as
            // ambiguous.
            QCOMPARE(titles, QStringList { opens });
        }
    }

    void switcherShowsOneTilePerWindow()
    {
        TMainForm frame;
        const QList<TMDIChild *> docs = threeDocuments(frame);
        QCOMPARE(docs.size(), 3);
        auto *area = frame.findChild<QMdiArea *>(QStringLiteral("MDIClient"));
        TFormSelectorForm switcher(area, &frame);
        QCOMPARE(
            switcher.windowTitle(), QStringLiteral("  Ondaro Tessary Editor - Open Documents"));
        const QList<QLabel *> tiles = switcher.Tiles();
        QCOMPARE(tiles.size(), 3);
        for (QLabel *tile : tiles) {
            QCOMPARE(tile->toolTip(), QStringLiteral("New Document"));
            // Each tile is 166 by 170 pixels and shows the default document name as its tooltip.
            QCOMPARE(tile->size(), QSize(166, 170));
        }

        // A click brings the tile's window forward and closes the switcher with OK.
        QTest::mouseClick(tiles[1], Qt::LeftButton);
        // Clicking the second tile activates the second window and also accepts the dialog.
        QCOMPARE(frame.ActiveDocument(), docs[1]);
        QCOMPARE(switcher.result(), int(QDialog::Accepted));

        // A minimised window is restored.
        area->tileSubWindows();
        subWindowOf(docs[0])->showMinimized();
        TFormSelectorForm again(area, &frame);
        QTest::mouseClick(again.Tiles().at(0), Qt::LeftButton);
        // Clicking the minimised window's tile restores it.
        QVERIFY(!subWindowOf(docs[0])->isMinimized());
    }

    void tileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short name whole") << "Notes.rtf"
                                          << "Notes.rtf";
        // "Quarterly " is ten characters including its space, and "..." is appended, so thirteen
        // characters are shown.
        QTest::newRow("wide name cut after ten characters") << "Quarterly Report 2026 final.rtf"
                                                            << "Quarterly ...";
    }
    void tileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(TFormSelectorForm::VisibleName(name), shown);
        // DrawTile paints a 128 by 170 pixel image for the name at index 0, which must differ from
        // the blank tile.
        const QImage tile = TFormSelectorForm::DrawTile(0, name);
        QCOMPARE(tile.size(), QSize(128, 170));
        // convertToFormat gives both images one pixel format, so the comparison is about pixels
        // and not about formats.
        QVERIFY(tile != TFormSelectorForm::BlankTile().convertToFormat(tile.format()));
    }

    void withoutDocumentAreaReportsError()
    {
        QStringList messages;
        TMessageBox::setHandler(
            [&messages](TMessageBox::Kind kind, const QString &text, QMessageBox::StandardButtons) {
                if (kind == TMessageBox::Kind::Error) messages << text;
                return QMessageBox::Ok;
            });
        // With no MDI area the switcher reports an error through the message box handler and
        // builds no tiles.
        TFormSelectorForm switcher(nullptr, nullptr);
        TMessageBox::setHandler({});
        // Only error-kind messages are recorded, and exactly one is expected.
        QCOMPARE(messages, QStringList { QStringLiteral("\"MDI Container\" not a MDI Form!") });
        QVERIFY(switcher.Tiles().isEmpty());
    }
};

QTEST_MAIN(TestTFormSelectorForm)
#include "tst_tformselectorform.moc"
