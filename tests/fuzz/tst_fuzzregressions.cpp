// Every input a fuzz target found (a crash, a hang, a leak or a broken check), kept in
// tests/data/fuzz/<target>/, goes through that target's code again: it must now pass.

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstdint>

// fuzz_targets.inc lists the targets, one TESSARY_FUZZ_TARGET(name) each
// (fuzz/targets.cmake).
#define TESSARY_FUZZ_TARGET(name) extern "C" int name##_input(const uint8_t *bytes, size_t size);
#include "fuzz_targets.inc"
#undef TESSARY_FUZZ_TARGET

namespace {
using Input = int (*)(const uint8_t *, size_t);

Input targetNamed(const QString &name)
{
#define TESSARY_FUZZ_TARGET(target)                                                                \
    if (name == QLatin1String(#target)) return &target##_input;
#include "fuzz_targets.inc"
#undef TESSARY_FUZZ_TARGET
    return nullptr;
}
} // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void findingPasses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QDir findings(QStringLiteral(TESSARY_FUZZ_FINDINGS));
        for (const QString &target : findings.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo &file : QDir(findings.filePath(target)).entryInfoList(QDir::Files))
                QTest::addRow("%s/%s", qPrintable(target), qPrintable(file.fileName()))
                    << target << file.filePath();
    }

    void findingPasses()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const Input input = targetNamed(target);
        QVERIFY2(input, qPrintable(QStringLiteral("no fuzz target %1").arg(target)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A broken check aborts, and a sanitizer build stops at a memory fault or leak.
        QCOMPARE(
            input(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
    }
};

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
