// The .odt our writer makes, opened by LibreOffice: it converts each to text
// (soffice --convert-to txt), which must be the text the editor saves as
// plain text, list markers and all. A document's page (paper, margins, headers
// and footers with page numbers) saved as .odt and as RTF is opened by
// LibreOffice as it was saved. Needs LibreOffice, which scripts/setup.sh
// installs: without it the test fails.

#include "tdocumentfile.h"
#include "tdocumentpagesetup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// The lines of a text, as both sides write them alike: no byte-order mark, no
// indent before list markers, one space after them, no empty lines, no object marks.
QStringList lines(QString text)
{
    text.remove(QChar(0xFEFF));
    text.remove(QChar::ObjectReplacementCharacter);
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        line.replace(u'\t', u' ');
        if (!line.isEmpty()) out << line;
    }
    return out;
}
} // namespace

class TestOdtLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameText_data();
    void sameText();
    void pageSetupAndHeaders_data();
    void pageSetupAndHeaders();

private:
    QTemporaryDir m_dir;
    QStringList m_files;
};

void TestOdtLibreOffice::initTestCase()
{
    // One LibreOffice start for every file: it costs seconds.
    m_files = { u"formats"_s, u"lists"_s, u"tables"_s, u"pages"_s, u"pictures"_s, u"libreoffice"_s,
        u"roundtrip"_s };
    QStringList odts;
    for (const QString &name : std::as_const(m_files)) {
        const QString in = QStringLiteral(TESSARY_TEST_DATA "/") + name + u".docx"_s;
        QTextDocument doc;
        QVERIFY(TDocumentFile::load(doc, in, DocumentKind::Docx));
        const QString odt = m_dir.filePath(name + u".odt"_s);
        QVERIFY(TDocumentFile::save(doc, odt, DocumentKind::Odt));
        QVERIFY(
            TDocumentFile::save(doc, m_dir.filePath(name + u".ours"_s), DocumentKind::PlainAnsi));
        odts << odt;
    }
    QProcess soffice;
    soffice.setWorkingDirectory(m_dir.path());
    soffice.start(QStandardPaths::findExecutable(u"soffice"_s),
        QStringList { u"-env:UserInstallation=file://"_s + m_dir.filePath(u"profile"_s),
            u"--headless"_s, u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s, u"--outdir"_s,
            m_dir.filePath(u"lo"_s) }
            + odts);
    QVERIFY(soffice.waitForFinished(300000));
    QCOMPARE(soffice.exitCode(), 0);
}

void TestOdtLibreOffice::sameText_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : std::as_const(m_files))
        QTest::newRow(qPrintable(name)) << name;
}

void TestOdtLibreOffice::sameText()
{
    QFETCH(QString, name);
    QFile ours(m_dir.filePath(name + u".ours"_s));
    QFile theirs(m_dir.filePath(u"lo/"_s + name + u".txt"_s));
    QVERIFY(ours.open(QIODevice::ReadOnly));
    QVERIFY2(theirs.open(QIODevice::ReadOnly), "LibreOffice wrote no text for the .odt");
    QCOMPARE(lines(QString::fromUtf8(theirs.readAll())), lines(QString::fromUtf8(ours.readAll())));
}

void TestOdtLibreOffice::pageSetupAndHeaders_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("extension");
    QTest::newRow("odt") << DocumentKind::Odt << u"odt"_s;
    QTest::newRow("rtf") << DocumentKind::Rtf << u"rtf"_s;
}

void TestOdtLibreOffice::pageSetupAndHeaders()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, extension);
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            QTextBlockFormat breakBefore;
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(breakBefore);
        }
        c.insertText(u"Body of page %1"_s.arg(i + 1));
    }
    TDocumentPageSetup page;
    page.paperWidth = 12240; // Letter
    page.paperHeight = 15840;
    page.marginLeft = page.marginRight = 1800;
    page.marginTop = 1800;
    page.marginBottom = 1440;
    page.headerDistance = 720;
    page.footerDistance = 600;
    page.titlePage = true;
    page.firstHeader = u"Cover Header"_s;
    page.header = u"Running Header"_s;
    page.footer = u"Page "_s + TDocumentPageSetup::fieldChar(TDocumentPageSetup::Field::Page)
        + u" of "_s + TDocumentPageSetup::fieldChar(TDocumentPageSetup::Field::NumPages);
    TDocumentPageSetup::set(doc, page);
    const QString dir = m_dir.filePath(u"page-"_s + extension);
    QVERIFY(QDir().mkpath(dir));
    const QString saved = dir + u"/page."_s + extension;
    QVERIFY(TDocumentFile::save(doc, saved, kind));

    // LibreOffice prints it and saves it as Word, whose page our reader reads.
    for (const QString &format : { u"pdf"_s, u"docx"_s }) {
        QProcess soffice;
        soffice.start(QStandardPaths::findExecutable(u"soffice"_s),
            { u"-env:UserInstallation=file://"_s + m_dir.filePath(u"profile"_s), u"--headless"_s,
                u"--convert-to"_s, format, u"--outdir"_s, dir, saved });
        QVERIFY(soffice.waitForFinished(300000));
        QCOMPARE(soffice.exitCode(), 0);
    }
    QProcess info;
    info.start(u"pdfinfo"_s, { dir + u"/page.pdf"_s });
    QVERIFY(info.waitForFinished(60000));
    const QByteArray infoText = info.readAllStandardOutput();
    QVERIFY2(infoText.contains("612 x 792 pts"), infoText.constData());
    QVERIFY2(QString::fromUtf8(infoText).contains(QRegularExpression(u"Pages:\\s+3\\b"_s)),
        infoText.constData());
    for (int n = 1; n <= 3; ++n) {
        QProcess text;
        text.start(u"pdftotext"_s,
            { u"-f"_s, QString::number(n), u"-l"_s, QString::number(n), dir + u"/page.pdf"_s,
                u"-"_s });
        QVERIFY(text.waitForFinished(60000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(
            shown.contains(n == 1 ? u"Cover Header"_s : u"Running Header"_s), qPrintable(shown));
        QVERIFY2(
            !shown.contains(n == 1 ? u"Running Header"_s : u"Cover Header"_s), qPrintable(shown));
        // The first page has a footer of its own, which is empty.
        QVERIFY2(shown.contains(u"Page %1 of 3"_s.arg(n)) == (n > 1), qPrintable(shown));
    }
    QTextDocument word;
    QVERIFY(TDocumentFile::load(word, dir + u"/page.docx"_s, DocumentKind::Docx));
    const TDocumentPageSetup back = TDocumentPageSetup::of(word);
    const auto near = [](int a, int b) { return qAbs(a - b) <= 2; }; // twips, as rounded
    QVERIFY(near(back.paperWidth, page.paperWidth) && near(back.paperHeight, page.paperHeight));
    QVERIFY2(near(back.marginLeft, page.marginLeft) && near(back.marginRight, page.marginRight),
        qPrintable(u"%1 %2"_s.arg(back.marginLeft).arg(back.marginRight)));
    QVERIFY2(near(back.headerDistance, page.headerDistance)
            && near(back.footerDistance, page.footerDistance),
        qPrintable(
            u"header at %1, footer at %2"_s.arg(back.headerDistance).arg(back.footerDistance)));
    QVERIFY2(near(back.marginTop, page.marginTop) && near(back.marginBottom, page.marginBottom),
        qPrintable(u"top %1, bottom %2"_s.arg(back.marginTop).arg(back.marginBottom)));
    QVERIFY(back.titlePage);
}

int main(int argc, char **argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        // scripts/setup.sh installs it: a machine without it is not set up.
        std::puts("LibreOffice (soffice) is not installed: run scripts/setup.sh");
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestOdtLibreOffice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_odtlibreoffice.moc"
