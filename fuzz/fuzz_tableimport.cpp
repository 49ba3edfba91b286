// Feeds arbitrary bytes to the table editor's readers, the table text file
// and CSV. What reads is put into a table, whose rows are fitted to their
// texts and whose corner is drawn, and is written back in both formats: CSV
// must read back as the same table, the text file too once its line breaks
// are spaces. Any crash, hang, runaway allocation or difference is a finding.

#include "trendergrid.h"
#include "ttabledata.h"
#include "ttablefile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv);
    return 0;
}

static void check(const TTableContents &contents)
{
    TTableData table;
    table.setContents(contents);
    table.fitRowHeights();
    (void)TRenderGrid(table).toImage(QRect(0, 0, 200, 120));

    TTableContents again;
    if (!TTableFile::readCsv(TTableFile::writeCsv(contents), &again) || again != contents) abort();

    TTableContents flat = contents;
    for (QString &cell : flat.cells) {
        cell.replace(QLatin1String("\r\n"), QLatin1String(" "));
        cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
        cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (!TTableFile::readText(TTableFile::writeText(contents), &again) || again != flat) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data
        = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    TTableContents contents;
    if (TTableFile::readText(data, &contents)) check(contents);
    if (TTableFile::readCsv(data, &contents)) check(contents);
    return 0;
}
