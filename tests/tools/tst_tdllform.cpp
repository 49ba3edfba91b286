/*
 * Checks the character-map helpers and the character dialog. The data rows pin how a grid cell
 * maps to a byte code, the Alt-code text and the character that code inserts. The dialog test
 * drives one form through Insert, a refused control code, collecting several characters into one
 * line, and Close. Each step starts from the state the previous one left, such as the remembered
 * selection.
 */
#include "tcharactermap.h"
#include "tdllform.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestTDLLForm : public QObject {
    Q_OBJECT
private slots:
    // The rows expect a cell code of row × 20 + column, taken modulo 256: 3 × 20 + 5 = 65, and 12
    // × 20 + 19 = 259, which wraps to 3. The Alt text is the decimal code with one leading zero.
    void codes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("character"); // empty: inserts nothing
        QTest::newRow("A") << 3 << 5 << 65 << "065"
                           << "A";
        QTest::newRow("NUL") << 0 << 0 << 0 << "00"
                             << "";
        QTest::newRow("control 5") << 0 << 5 << 5 << "05"
                                   << "";
        QTest::newRow("Tab") << 0 << 9 << 9 << "09"
                             << "\t";
        QTest::newRow("DEL") << 6 << 7 << 127 << "0127"
                             << "";
        // Codes from 128 follow Windows-1252, so 128 gives the euro sign and 149 the bullet, while
        // 129, undefined there, inserts nothing.
        QTest::newRow("euro from 1252") << 6 << 8 << 128 << "0128"
                                        << "\u20AC";
        QTest::newRow("undefined 129") << 6 << 9 << 129 << "0129"
                                       << "";
        QTest::newRow("bullet 149") << 7 << 9 << 149 << "0149"
                                    << "\u2022";
        QTest::newRow("200") << 10 << 0 << 200 << "0200"
                             << "\u00C8";
        QTest::newRow("last cell wraps to 3") << 12 << 19 << 3 << "03"
                                              << "";
    }
    void codes()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, code);
        QFETCH(QString, character);
        QCOMPARE(TCharacterMap::CellCode(row, column), code);
        QTEST(TCharacterMap::AltCode(code), "alt");
        const QChar ch = TCharacterMap::Character(code);
        // A null character becomes an empty string so it compares equal to the empty expected
        // column, and Insertable must agree with that emptiness.
        QCOMPARE(ch.isNull() ? QString() : QString(ch), character);
        QCOMPARE(TCharacterMap::Insertable(code), !character.isEmpty());
    }

    void dialog()
    {
        TDLLForm form;
        // A face the setup installs, so that "A" has a glyph on every machine.
        const QString face = QStringLiteral("Liberation Sans");
        form.SetFontName(face);
        QCOMPARE(form.WorkingFont().pointSize(), 12);
        form.show();
        auto *alt = form.findChild<QLabel *>(QStringLiteral("Label4"));
        auto *insert = form.findChild<QPushButton *>(QStringLiteral("btnInsert"));
        // The cell of code 65 is selected at first.
        QCOMPARE(form.SelectedCode(), 65);
        QCOMPARE(alt->text(), QStringLiteral("065"));
        insert->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.ChosenText(), QStringLiteral("A"));

        // A control code cannot be chosen.
        form.show();
        form.SelectCell(0, 5);
        QVERIFY(!insert->isEnabled());
        // -1 is neither Accepted nor Rejected, so an unchanged result after the click shows the
        // disabled button did not close the dialog.
        form.setResult(-1);
        insert->click();
        QCOMPARE(form.result(), -1);

        // Collect A, B, C and insert the line; the box is emptied on the next showing.
        auto *add = form.findChild<QPushButton *>(QStringLiteral("btnAdd"));
        // Row 3, columns 5 to 7, are codes 65 to 67, so the line box collects A, B and C.
        for (int column : { 5, 6, 7 }) {
            form.SelectCell(3, column);
            add->click();
        }
        QCOMPARE(
            form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("ABC"));
        form.findChild<QPushButton *>(QStringLiteral("btnInsertLine"))->click();
        QCOMPARE(form.ChosenText(), QStringLiteral("ABC"));
        form.show();
        QVERIFY(form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text().isEmpty());
        // The selected cell is remembered between showings.
        QCOMPARE(form.SelectedCode(), 67);

        form.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.ChosenText().isEmpty());
    }
};

QTEST_MAIN(TestTDLLForm)
#include "tst_tdllform.moc"
