/*
 * Tests TParagraphValues, which converts between dialog box values and TParaAttributes, and the
 * live paragraph dialog working on a TRichEditor. The pure tests cover the inch/mm text for a
 * point value, alignment names and codes, and toParagraph writing only the boxes flagged as
 * changed, with huge values clamped. The dialog tests check that it loads the paragraph at the
 * caret and sends each edit to the editor immediately. They also check that on a multi-paragraph
 * selection only the edited field changes. fillEditor gives the first two paragraphs different
 * attributes so that this last check can be seen.
 */
#include "tfrmparagraph.h"
#include "tparagraphvalues.h"
#include "trichedit.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class TestTfrmParagraph : public QObject {
    Q_OBJECT

    // An editor with three paragraphs, the first two different.
    static void fillEditor(TRichEditor &editor)
    {
        // Select(0, 0) puts the caret in "one", and offset 4, just past "one\n", lies in "two".
        // The third paragraph keeps its defaults.
        editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
        editor.Select(0, 0);
        TParaAttributes first;
        first.SetAlignment(2);
        first.SetFirstIndent(10);
        first.SetSpaceBefore(4);
        editor.SetParagraph(first);
        editor.Select(4, 4);
        TParaAttributes second;
        second.SetAlignment(1);
        second.SetRightIndent(30);
        second.SetSpaceBefore(9);
        editor.SetParagraph(second);
    }

private slots:
    void conversionText_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("text");
        // The inch value is points/72 and the mm value is points × 25.4/72. For example, 36 gives
        // 0.5 and 12.7, and 10 gives 0.1389 and 3.528, which round to 0.14 and 3.53.
        QTest::newRow("default tab") << 36 << "0.5 Inch / 12.7 mm";
        QTest::newRow("two decimals") << 10 << "0.14 Inch / 3.53 mm";
        QTest::newRow("whole inch keeps one decimal") << 72 << "1.0 Inch / 25.4 mm";
        QTest::newRow("zero") << 0 << "0.0 Inch / 0.0 mm";
        QTest::newRow("negative") << -18 << "-0.25 Inch / -6.35 mm";
    }
    void conversionText()
    {
        QFETCH(int, points);
        QTEST(TParagraphValues::conversionText(points), "text");
    }

    void alignmentByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        // Codes run Left 0, Right 1, Center 2, Justify 3, and an unknown name gives -1.
        QTest::newRow("left") << "Left" << 0;
        QTest::newRow("right") << "Right" << 1;
        QTest::newRow("center") << "Center" << 2;
        QTest::newRow("justify") << "Justify" << 3;
        QTest::newRow("unknown") << "Middle" << -1;
    }
    void alignmentByName()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(TParagraphValues::alignmentCode(name), code);
        // The reverse lookup is checked only for valid codes.
        if (code >= 0) QCOMPARE(TParagraphValues::alignmentName(code), name);
    }

    void valuesRoundTrip_data()
    {
        // boxes is a flag set naming the changed boxes, and each row sets one flag. Line spacing
        // is expected as "rule:amount".
        QTest::addColumn<unsigned>("boxes");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        using V = TParagraphValues;
        QTest::newRow("line spacing 0 is single") << unsigned(V::LineSpacing) << 0 << "0:0";
        // 14 pt becomes rule 3 with 280 = 14 × 20. The huge value clamps to 31680 = 1584 × 20, the
        // same 1584 limit that space before clamps to.
        QTest::newRow("line spacing 14 is at least 14 pt")
            << unsigned(V::LineSpacing) << 14 << "3:280";
        QTest::newRow("huge line spacing is clamped")
            << unsigned(V::LineSpacing) << 2147483647 << "3:31680";
        // A tab size of 50 gives 32 evenly spaced stops, from 50 to 32 × 50 = 1600.
        QTest::newRow("tab size 50") << unsigned(V::TabSize) << 50 << "32 stops 50..1600";
        QTest::newRow("tab size 0 writes no stops") << unsigned(V::TabSize) << 0 << "no tabs";
        QTest::newRow("huge space before is clamped")
            << unsigned(V::SpaceBefore) << 2147483647 << "1584";
        QTest::newRow("negative first indent") << unsigned(V::FirstIndent) << -18 << "-18";
    }
    void valuesRoundTrip()
    {
        QFETCH(unsigned, boxes);
        QFETCH(int, value);
        TParagraphValues v;
        // All four fields hold the same value, so only the flag decides which one reaches the
        // paragraph.
        v.lineSpacing = v.tabSize = v.spaceBefore = v.firstIndent = value;
        const TParaAttributes p = v.toParagraph(boxes);
        QString got;
        if (boxes == TParagraphValues::LineSpacing) {
            // Only the line-spacing field may be marked as changed.
            QCOMPARE(p.changedFields(), unsigned(TParaAttributes::LineSpacingField));
            got = QStringLiteral("%1:%2").arg(int(p.LineSpacingRule())).arg(p.LineSpacingAmount());
        } else if (boxes == TParagraphValues::TabSize) {
            const QList<int> tabs = p.Tabs();
            got = tabs.isEmpty() ? QStringLiteral("no tabs")
                                 : QStringLiteral("%1 stops %2..%3")
                                       .arg(tabs.size())
                                       .arg(tabs.first())
                                       .arg(tabs.last());
        } else if (boxes == TParagraphValues::SpaceBefore) {
            got = QString::number(p.SpaceBefore());
        } else {
            got = QString::number(p.FirstIndent());
        }
        QTEST(got, "expected");
    }

    void fromParagraphDefaults()
    {
        // No tab stops: the default size.
        const TParagraphValues v = TParagraphValues::fromParagraph(TParaAttributes());
        // A paragraph without tab stops reads as the default 36, and single spacing reads as 0.
        QCOMPARE(v.tabSize, 36);
        QCOMPARE(v.lineSpacing, 0);
        TParaAttributes p;
        p.SetTabs({ 50, 100 });
        p.SetLineSpacing(LineSpacing::AtLeast, 280);
        p.SetAlignment(3);
        const TParagraphValues w = TParagraphValues::fromParagraph(p);
        // The tab size comes from the first stop (50), and AtLeast 280 reads back as 280/20 = 14.
        QCOMPARE(w.tabSize, 50);
        QCOMPARE(w.lineSpacing, 14);
        QCOMPARE(w.alignment, 3);
    }

    void dialogShowsAndAppliesLive()
    {
        TRichEditor editor;
        fillEditor(editor);
        // With the caret in the first paragraph, the dialog shows its 10, Center and the default
        // tab size, with no box yet marked changed.
        editor.Select(0, 0);
        TfrmParagraph dialog(editor);
        auto *first = dialog.findChild<QSpinBox *>(QStringLiteral("FirstIndent"));
        auto *alignment = dialog.findChild<QComboBox *>(QStringLiteral("Alignment"));
        auto *tabs = dialog.findChild<QSpinBox *>(QStringLiteral("TabStops"));
        QCOMPARE(first->value(), 10);
        QCOMPARE(alignment->currentText(), QStringLiteral("Center"));
        QCOMPARE(tabs->value(), 36);
        QCOMPARE(dialog.ChangedBoxes(), 0u);

        // Left stays left and justify is justify.
        alignment->setCurrentIndex(int(alignment->findText(QStringLiteral("Justify"))));
        // Each alignment choice reaches the editor at once, as code 3 and then code 0.
        QCOMPARE(editor.Paragraph().Alignment(), 3);
        alignment->setCurrentIndex(int(alignment->findText(QStringLiteral("Left"))));
        QCOMPARE(editor.Paragraph().Alignment(), 0);

        // Typing goes in once the value has changed, not before.
        first->setFocus();
        // selectAll makes the typed text replace the 10. Keys arrive one at a time, and the
        // paragraph must hold -18 once they have.
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("-18"));
        QCOMPARE(editor.Paragraph().FirstIndent(), -18);
        tabs->setValue(0); // below the box's range: refused
        // The spin box refuses 0 and sits at its minimum of 1.
        QCOMPARE(tabs->value(), 1);
    }

    void mixedSelectionKeepsUntouchedFields()
    {
        TRichEditor editor;
        fillEditor(editor);
        // Offsets 0 to 5 cover "one\n" and the start of "two", which makes two paragraphs.
        editor.Select(0, 5); // the first two paragraphs
        TfrmParagraph dialog(editor);
        // Only the SpaceAfter box changes, so both paragraphs get 6 and keep everything else.
        dialog.findChild<QSpinBox *>(QStringLiteral("SpaceAfter"))->setValue(6);
        const QList<TParaAttributes> paragraphs = editor.Paragraphs();
        QCOMPARE(paragraphs.size(), 2);
        QCOMPARE(paragraphs[0].SpaceAfter(), 6);
        QCOMPARE(paragraphs[1].SpaceAfter(), 6);
        // Each keeps its own alignment, indents and space before.
        QCOMPARE(paragraphs[0].Alignment(), 2);
        QCOMPARE(paragraphs[1].Alignment(), 1);
        QCOMPARE(paragraphs[0].FirstIndent(), 10);
        QCOMPARE(paragraphs[1].RightIndent(), 30);
        QCOMPARE(paragraphs[1].SpaceBefore(), 9);
    }
};

QTEST_MAIN(TestTfrmParagraph)
#include "tst_tfrmparagraph.moc"
