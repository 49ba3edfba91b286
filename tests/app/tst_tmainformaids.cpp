#include "teditorsettings.h"
#include "tfrmcreativeart.h"
#include "tfrmcustomtext.h"
#include "tfrmfontsmoothing.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmenustyle.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QClipboard>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QToolButton>
#include <QtTest>

// The frame's part in the character art and the font options, and the look of its menus.
class TestTMainFormAids : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static TMDIChild *startFrame(TMainForm &frame)
    {
        frame.show();
        if (!QTest::qWaitFor([&] { return frame.DocumentCount() == 1; })) return nullptr;
        return frame.ActiveDocument();
    }
    static void click(TMDIChild *window, const char *tool)
    {
        auto *button = window->findChild<QToolButton *>(QString::fromLatin1(tool));
        QVERIFY(button);
        button->click();
    }
    // Runs answer on the dialog of type T once it is shown modally. A check that fails on
    // the way closes the dialog, so that its modal loop ends and the test reports the failure
    // instead of hanging.
    template <typename T> static void whenShown(TMainForm &frame, std::function<void(T *)> answer)
    {
        QTimer::singleShot(0, &frame, [&frame, answer] {
            T *dialog = frame.findChild<T *>();
            if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); })) {
                if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
                QFAIL("The dialog was not shown.");
            }
            answer(dialog);
            if (QTest::currentTestFailed() && dialog->isVisible()) dialog->reject();
        });
    }
    static int pictures(TMDIChild *window, QSize *size = nullptr)
    {
        int count = 0;
        for (QTextBlock b = window->Editor()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    ++count;
                    const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    if (size) *size = QSizeF(f.width(), f.height()).toSize();
                }
        return count;
    }
    static QString installedFace()
    {
        const QStringList families = QFontDatabase::families();
        return families.contains("DejaVu Serif") ? QStringLiteral("DejaVu Serif") : families.last();
    }

private slots:
    void init()
    {
        QFile::remove(m_dir.filePath("WrdFileList.dat"));
        QFile list(m_dir.filePath("WrdFileList.dat"));
        list.open(QIODevice::WriteOnly);
        list.close();
        THistoryForm::SetListFilePath(list.fileName());
        QFile phrases(m_dir.filePath("WrdTextPhrasesList.dat"));
        phrases.open(QIODevice::WriteOnly);
        phrases.close();
        TfrmCustomText::SetListFilePath(phrases.fileName());
        QFile::remove(m_dir.filePath("TessaryEditor.ini"));
        TEditorSettings::SetPathOverride(m_dir.filePath("TessaryEditor.ini"));
        TMessageBox::setHandler([](TMessageBox::Kind, const QString &,
                                    QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    }
    void cleanup()
    {
        TEditorSettings::SetPathOverride({});
        TMessageBox::setHandler({});
    }

    // The frame's export popup and every menu of a document window.
    void menusInTheApplicationsStyle()
    {
        TMainForm frame;
        TMDIChild *window = startFrame(frame);
        QVERIFY(window);
        auto *exportMenu = frame.findChild<QMenu *>("PopupMenu1", Qt::FindDirectChildrenOnly);
        QVERIFY(exportMenu);
        QCOMPARE(exportMenu->style(), TMenuStyle::Instance());
        for (const char *name :
            { "PopupMenu1", "PopupMenu2", "PopupMenu3", "PopupMenu4", "StandardFormatting1" }) {
            auto *menu = window->findChild<QMenu *>(QString::fromLatin1(name));
            QVERIFY2(menu, name);
            QVERIFY2(menu->style() == TMenuStyle::Instance(), name);
        }
    }

    // Insert puts the picture into the document without the clipboard, in the point size
    // chosen whatever the screen's resolution; Close puts nothing in. The frame's flag is
    // set by Insert alone and clear afterwards either way.
    void characterArt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("pictures");
        QTest::newRow("Insert") << "btnInsert" << 1;
        QTest::newRow("Close") << "btnClose" << 0;
    }
    void characterArt()
    {
        QFETCH(QString, button);
        QFETCH(int, pictures);
        TMainForm frame;
        TMDIChild *window = startFrame(frame);
        QVERIFY(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        QSize picture;
        int fontPixels = 0;
        int points = 0;
        bool accepted = false;
        whenShown<TfrmCreativeArt>(frame, [&](TfrmCreativeArt *dialog) {
            picture = dialog->Picture().size();
            fontPixels = dialog->ArtFont().pixelSize();
            points = dialog->findChild<QSpinBox *>("NumSpinEdit1")->value();
            QVERIFY(!frame.ArtAccepted());
            dialog->findChild<QPushButton *>(button)->click();
            accepted = frame.ArtAccepted();
        });
        click(window, "imgCustText");
        QSize size;
        QCOMPARE(this->pictures(window, &size), pictures);
        QCOMPARE(accepted, pictures == 1);
        QVERIFY(!frame.ArtAccepted());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
        if (pictures) {
            // The art's font as the document shows it, in pixels of 96 dpi, is the chosen
            // point size at 96 dpi; 2 % either way for the rounding to whole pixels.
            QVERIFY(!picture.isEmpty());
            const double expected = points * 96 / 72.0;
            const double wide = double(fontPixels) * size.width() / picture.width();
            const double high = double(fontPixels) * size.height() / picture.height();
            QVERIFY2(qAbs(wide / expected - 1) < 0.02, qPrintable(QString::number(wide)));
            QVERIFY2(qAbs(high / expected - 1) < 0.02, qPrintable(QString::number(high)));
            QVERIFY(window->Editor()->Modified());
        }
    }

    // The face and size chosen in the font options are what the next new document starts
    // in, now and after a restart; documents already open keep their font.
    void fontOptionsMakeTheNextDocumentsFont()
    {
        const QString face = installedFace();
        TMainForm frame;
        TMDIChild *first = startFrame(frame);
        QVERIFY(first);
        const QFont before = first->Editor()->font();
        QVERIFY(before.family() != face);
        whenShown<TfrmFontSmoothing>(frame, [&](TfrmFontSmoothing *dialog) {
            dialog->findChild<QFontComboBox *>("FontComboBox1")->setCurrentFont(QFont(face));
            dialog->findChild<QSpinBox *>("NumSpinEdit1")->setValue(15);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        click(first, "btnFontSmooth");
        QCOMPARE(first->Editor()->font(), before);
        const TEditorSettings stored = TEditorSettings::Load(TEditorSettings::Path());
        QCOMPARE(stored.DefaultFontName, face);
        QCOMPARE(stored.DefaultFontSize, 15);

        frame.FileNew();
        QTRY_COMPARE(frame.DocumentCount(), 2);
        TMDIChild *second = frame.ActiveDocument();
        QVERIFY(second != first);
        QCOMPARE(second->Editor()->font().family(), face);
        QCOMPARE(second->Editor()->font().pointSize(), 15);
        QCOMPARE(second->Editor()->document()->defaultFont().family(), face);

        // The window that goes does not take the change back.
        first->parentWidget()->close();
        QTRY_COMPARE(frame.DocumentCount(), 1);
        QCOMPARE(TEditorSettings::Load(TEditorSettings::Path()).DefaultFontName, face);
        frame.close();

        TMainForm again;
        TMDIChild *restarted = startFrame(again);
        QVERIFY(restarted);
        QCOMPARE(restarted->Editor()->font().family(), face);
        QCOMPARE(restarted->Editor()->font().pointSize(), 15);
    }
};

QTEST_MAIN(TestTMainFormAids)
#include "tst_tmainformaids.moc"
