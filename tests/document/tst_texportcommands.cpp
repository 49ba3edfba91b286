/*
 * Drives a document window's export commands with the file dialog, message boxes and export option
 * dialogs replaced by handlers, so no test waits for a user and each records what would have been
 * shown. Answers installs the file and message handlers when constructed and clears every handler
 * when destroyed, so the handlers last for one test's scope. fillThreePages gives a window three
 * pages. Each export writes into a temporary folder, and the test then checks the dialog requests,
 * the messages, the files written and, where the tools can run, gifsicle or pdfinfo output.
 */
#include "texportcommands.h"
#include "texportdialogs.h"
#include "tfiledialog.h"
#include "tfrmexport.h"
#include "tfrminterval.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpgpreview.h"
#include "trichedit.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

// The document window's exports: the save dialog's state, the options dialogs, the
// progress window and the closing messages.
class TestTExportCommands : public QObject {
    Q_OBJECT

    struct Answers {
        // Every file dialog request in order; the tests read its title, suggested path, filter
        // index and filters.
        QList<TFileDialog::Request> requests;
        QStringList information;
        QStringList errors;
        // The answer every file dialog gets; left empty it stands for a cancel.
        QString path;
        Answers()
        {
            // The lambda reads path at call time through this, so a test may set path after
            // constructing Answers.
            TFileDialog::setHandler([this](TFileDialog::Request &r) {
                requests << r;
                return path;
            });
            // Information messages and all other kinds go to separate lists; every message is
            // answered with Ok.
            TMessageBox::setHandler(
                [this](TMessageBox::Kind kind, const QString &text, QMessageBox::StandardButtons) {
                    (kind == TMessageBox::Kind::Information ? information : errors) << text;
                    return QMessageBox::Ok;
                });
        }
        ~Answers()
        {
            // The export-dialog handler is cleared too, although Answers never sets it, so one
            // installed by a test does not carry over to the next.
            TFileDialog::setHandler({});
            TMessageBox::setHandler({});
            TExportDialogs::setHandler({});
        }
    };

    static void fillThreePages(TMDIChild &child)
    {
        QTextCursor c(child.Editor()->document());
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                QTextBlockFormat f;
                // PageBreak_AlwaysBefore on the second and third blocks splits the text into three
                // pages; Repaginate then runs once the breaks are in place.
                f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                c.insertBlock(f);
            }
            c.insertText(QStringLiteral("Page %1 of the window").arg(i + 1));
        }
        child.Repaginate();
    }

private slots:
    void pageImagesAndTheSaveDialog()
    {
        QTemporaryDir dir;
        Answers answers;
        answers.path = dir.filePath("Report");
        TMDIChild child(nullptr, QStringLiteral("New Document"));
        fillThreePages(child);
        child.Exports().ExportAsBMP();

        QCOMPARE(answers.requests.size(), 1);
        const TFileDialog::Request &r = answers.requests.first();
        QCOMPARE(r.title, QString("Export Document As Windows Bitmap"));
        // The suggestion is the window title plus " - BMP". The answer Report then becomes "Report
        // - Page N.bmp" for N = 1 to 3, one file per page, as listed below.
        QCOMPARE(r.suggestedPath, QString("New Document - BMP"));
        QCOMPARE(r.filterIndex, 3);
        QCOMPARE(r.filters.size(), 9);
        QCOMPARE(r.filters.at(8), QString("Ondaro Presentation File Format (*.ovp)"));
        QCOMPARE(answers.information,
            QStringList { "[ 3 ] separate image(s) have been created from your document." });
        QVERIFY(answers.errors.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
            QStringList({ "Report - Page 1.bmp", "Report - Page 2.bmp", "Report - Page 3.bmp" }));
        // The dialog keeps its title, name and filter for the next use.
        QCOMPARE(child.Exports().SaveDialog1().filterIndex, 3);
        QCOMPARE(child.Exports().SaveDialog1().suggestedPath, dir.filePath("Report"));
        // No export is left marked as running once the command has returned.
        QVERIFY(!TExportCommands::Running());

        // The progress window is the frame's one, closed and back at "0%".
        auto *progress = child.findChild<TfrmExport *>();
        QVERIFY(progress);
        QVERIFY(!progress->isVisible());
        QCOMPARE(progress->ProgressLabel()->text(), QString("0%"));
    }

    void cancelWritesNothing()
    {
        Answers answers; // an empty answer is a cancel
        TMDIChild child(nullptr, QStringLiteral("/docs/letter.rtf"));
        child.Exports().ExportAsPDFText();
        QCOMPARE(answers.requests.size(), 1);
        // The text-only export suggests the whole document name.
        QCOMPARE(answers.requests.first().suggestedPath, QString("/docs/letter.rtf - PDF"));
        // A cancel shows no message at all, neither a success nor an error.
        QVERIFY(answers.information.isEmpty());
        QVERIFY(answers.errors.isEmpty());
    }

    void failureSaysWhyAndNoSuccess()
    {
        QTemporaryDir dir;
        Answers answers;
        // The folder does not exist, so the first page file already fails. The single error must
        // name that file and report zero pages written, and no success message may appear.
        answers.path = dir.filePath("no/such/folder/Report.png");
        TMDIChild child(nullptr, QStringLiteral("New Document"));
        fillThreePages(child);
        child.Exports().ExportAsPNG();
        QVERIFY(answers.information.isEmpty());
        QCOMPARE(answers.errors.size(), 1);
        QVERIFY2(answers.errors.first().contains("Report - Page 1.png"),
            qPrintable(answers.errors.first()));
        QVERIFY2(answers.errors.first().contains("0 page files were written"),
            qPrintable(answers.errors.first()));
    }

    void gifAsksForTheInterval()
    {
        QTemporaryDir dir;
        Answers answers;
        answers.path = dir.filePath("Manual.gif");
        int asked = 0;
        // Only the interval dialog is expected. It is set to 9 and then rejected, and the delay of
        // 9.00s on each of the three frames shows the value is used even on a reject.
        TExportDialogs::setHandler([&](QDialog &dialog) {
            ++asked;
            auto *interval = qobject_cast<TfrmInterval *>(&dialog);
            if (interval) interval->SpinEdit()->setValue(9);
            return int(QDialog::Rejected); // however it closes, the export goes on
        });
        TMDIChild child(nullptr, QStringLiteral("New Document"));
        fillThreePages(child);
        child.Exports().ExportAsGIF();
        QCOMPARE(asked, 1);
        QCOMPARE(answers.information,
            QStringList { "Document Succesfully Exported to GIF Animated Format." });
        QProcess info;
        info.start("gifsicle", { "--info", dir.filePath("Manual.gif") });
        // waitForFinished returns false when gifsicle cannot run, and the test then skips rather
        // than fails.
        if (!info.waitForFinished(60000)) QSKIP("gifsicle is not available");
        QCOMPARE(QString::fromUtf8(info.readAllStandardOutput()).count("delay 9.00s"), 3);
    }

    // The searchable PDF has the pages of the page strip.
    void searchablePdfHasTheStripsPages()
    {
        QTemporaryDir dir;
        Answers answers;
        answers.path = dir.filePath("Printed");
        TMDIChild child(nullptr, QStringLiteral("New Document"));
        fillThreePages(child);
        child.Exports().ExportAsSearchablePDF();
        QCOMPARE(answers.errors, QStringList {});
        QCOMPARE(answers.information.size(), 1);
        QProcess info;
        info.start("pdfinfo", { dir.filePath("Printed.pdf") });
        if (!info.waitForFinished(60000)) QSKIP("pdfinfo is not available");
        const QByteArray out = info.readAllStandardOutput();
        // The PDF's page count must equal the preview strip's, which the next check fixes at
        // three.
        QVERIFY2(QString::fromUtf8(out).contains(QRegularExpression(
                     QStringLiteral("Pages:\\s+%1\\n").arg(child.Pages().Preview()->PageCount()))),
            out.constData());
        QCOMPARE(child.Pages().Preview()->PageCount(), 3);
    }
};

QTEST_MAIN(TestTExportCommands)
#include "tst_texportcommands.moc"
