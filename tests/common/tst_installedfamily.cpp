#include "installedfamily.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

class TestInstalledFamily : public QObject {
    Q_OBJECT

    static QString installed()
    {
        const QStringList families = QFontDatabase::families();
        return families.contains("DejaVu Sans") ? QStringLiteral("DejaVu Sans") : families.first();
    }

private slots:
    // A family is installed in any letter case, and then named in the database's spelling;
    // one that is not is drawn by an installed stand-in, never reported as itself.
    void family_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isInstalled");
        QTest::addColumn<QString>("drawnBy"); // empty: some installed stand-in
        QTest::newRow("as listed") << installed() << true << installed();
        QTest::newRow("lower case") << installed().toLower() << true << installed();
        QTest::newRow("upper case") << installed().toUpper() << true << installed();
        QTest::newRow("missing") << QStringLiteral("No Such Face Anywhere") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
    }
    void family()
    {
        QFETCH(QString, name);
        QFETCH(bool, isInstalled);
        QFETCH(QString, drawnBy);
        QCOMPARE(IsFontInstalled(name), isInstalled);
        const QString family = InstalledFamily(QFont(name));
        if (drawnBy.isEmpty()) {
            QVERIFY(family.compare(name, Qt::CaseInsensitive) != 0);
            QVERIFY2(IsFontInstalled(family), qPrintable(family));
            QCOMPARE(family, QFontInfo(QFont(name)).family());
        } else {
            QCOMPARE(family, drawnBy);
        }
    }
};

QTEST_MAIN(TestInstalledFamily)
#include "tst_installedfamily.moc"
