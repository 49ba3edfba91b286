// The .odt our writer makes, opened by LibreOffice: it converts each to text
// (soffice --convert-to txt), which must be the text the editor saves as
// plain text, list markers and all. Needs LibreOffice; without it the test
// is skipped (exit status 77).

#include "tdocumentfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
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

int main(int argc, char **argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        std::puts("LibreOffice (soffice) is not installed: skipped");
        return 77;
    }
    QGuiApplication app(argc, argv);
    TestOdtLibreOffice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_odtlibreoffice.moc"
