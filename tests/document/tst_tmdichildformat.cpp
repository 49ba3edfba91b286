/*
 * Drives a shown TMDIChild document window through its toolbar buttons and menu actions, looked up
 * by object name. It checks the character and paragraph attributes, status panels, dialogs, links
 * and messages that result. Message boxes, file dialogs, the paragraph dialog, the file URL
 * handler and the keyboard lock reader are replaced through their set-handler hooks, and reset
 * once a test is done with them. Modal font and colour dialogs are answered by lambdas queued with
 * QueuedConnection before the command starts; these run inside the dialog's own event loop.
 * window() builds a fresh window per test, and cleanup destroys it after each test function.
 */
#include "teditcommands.h"
#include "tfiledialog.h"
#include "tfinddialog.h"
#include "tformatcommands.h"
#include "tkeyboardstate.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {
// Answers message boxes instead of a user and records their texts.
struct Messages {
    // Texts of the boxes in the order they were shown.
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok; ///< to every box
    Messages()
    {
        // The handler captures this, so the Messages object must outlive every box the test
        // raises. The destructor clears the hook so a later test never reaches a destroyed object.
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                texts << text;
                return answer;
            });
    }
    ~Messages() { TMessageBox::setHandler({}); }
};

// The attribute named by field of the character at position, as text.
QString attributeAt(TRichEditor &editor, const QString &field, int position)
{
    // Selects the single character [position, position + 1), so SelAttributes reports that
    // character alone. Paragraph attributes come from its paragraph. This moves the editor's
    // selection, so callers select again before running further commands.
    editor.Select(position, position + 1);
    const TTextAttributes a = editor.SelAttributes();
    const TParaAttributes p = editor.Paragraph();
    if (field == QLatin1String("bold")) return QString::number(a.Bold());
    if (field == QLatin1String("italic")) return QString::number(a.Italic());
    if (field == QLatin1String("underline")) return QString::number(a.Underline());
    if (field == QLatin1String("hidden")) return QString::number(a.Hidden());
    if (field == QLatin1String("disabled")) return QString::number(a.Disabled());
    if (field == QLatin1String("protected")) return QString::number(a.Protected());
    if (field == QLatin1String("size")) return QString::number(a.Size());
    if (field == QLatin1String("pos")) {
        // Maps the vertical position to the words used in expect strings. Normal breaks out to the
        // return after the switch, so every enum value yields a text.
        switch (a.Position()) {
        case TTextAttributes::VerticalPosition::Superscript:
            return QStringLiteral("super");
        case TTextAttributes::VerticalPosition::Subscript:
            return QStringLiteral("sub");
        case TTextAttributes::VerticalPosition::Normal:
            break;
        }
        return QStringLiteral("normal");
    }
    if (field == QLatin1String("align")) return QString::number(p.Alignment());
    if (field == QLatin1String("bullets")) return QString::number(p.Bullets());
    if (field == QLatin1String("spacing"))
        return QStringLiteral("%1:%2").arg(int(p.LineSpacingRule())).arg(p.LineSpacingAmount());
    // This text can never equal an expected value, so a misspelt field fails QCOMPARE and names
    // itself.
    return QStringLiteral("unknown field ") + field;
}

// Runs the command named by a button's or a menu item's object name.
bool run(TMDIChild &window, const QString &name)
{
    // Tool buttons are searched before actions, so a name used by both runs only the button. It
    // returns false when neither exists, and commands() reports that with the command's name.
    if (auto *button = window.findChild<QToolButton *>(name)) {
        button->click();
        return true;
    }
    if (auto *action = window.findChild<QAction *>(name)) {
        action->trigger();
        return true;
    }
    return false;
}
} // namespace

// Stands in for the desktop's handler of file links.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    // URLs handed to this object, in order, instead of being launched.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler is given the method name "open" and invokes this slot by
    // that name.
    void open(const QUrl &url) { opened << url; }
};

// Answers the file dialogs with path while it lives.
struct FileAnswer {
    explicit FileAnswer(const QString &path)
    {
        // The request is ignored: every file dialog shown while this object lives returns path at
        // once.
        TFileDialog::setHandler([path](TFileDialog::Request &) { return path; });
    }
    ~FileAnswer() { TFileDialog::setHandler({}); }
};

class TestTMDIChildFormat : public QObject {
    Q_OBJECT

    std::unique_ptr<TMDIChild> m_window;

    TMDIChild &window(const QString &text = {})
    {
        // Assigning destroys any window from before. The fixed size and show() give the editor
        // real geometry, which the bar and mouse tests rely on.
        m_window = std::make_unique<TMDIChild>(nullptr, QStringLiteral("New Document"));
        m_window->resize(1000, 700);
        m_window->show();
        // Text is set only when given, and the caret is then put at 0 so every test starts from
        // the document's start.
        if (!text.isEmpty()) m_window->Editor()->setPlainText(text);
        m_window->Editor()->SetSelStart(0);
        return *m_window;
    }
    QString panel(int index) const
    {
        // Precondition: a label named StatusPanel<index> exists. Index 0 is line and column, 2 to
        // 4 the lock keys, 5 the insert mode and 8 the counts.
        return m_window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(index))->text();
    }

private slots:
    // Runs after every test function, including one that failed early, so no window stays shown
    // into the next test.
    void cleanup() { m_window.reset(); }

    void commands_data()
    {
        // commands holds object names separated by spaces, run in order. from and to give the
        // selection, and a positive startSize first sizes the whole text. message is the box texts
        // joined by '|', and resultText is compared only when not empty.
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("startSize");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("resultText");

        const QString hw = QStringLiteral("hello world");
        // expect: "field@position=value ..."; without a selection (from == to)
        // the character commands act on the word at the caret.
        QTest::newRow("bold word at caret")
            << "btnBold" << hw << 2 << 2 << 0 << "bold@0=1 bold@4=1 bold@6=0"
            << ""
            << "";
        // The second press toggles bold back off for the same word.
        QTest::newRow("bold twice is off") << "btnBold btnBold" << hw << 2 << 2 << 0 << "bold@0=0"
                                           << ""
                                           << "";
        QTest::newRow("italic selection")
            << "btnItalic" << hw << 0 << 3 << 0 << "italic@0=1 italic@2=1 italic@3=0"
            << ""
            << "";
        QTest::newRow("underline selection")
            << "btnUnderline" << hw << 6 << 11 << 0 << "underline@6=1 underline@0=0"
            << ""
            << "";
        QTest::newRow("superscript")
            << "Superscript1" << hw << 6 << 11 << 0 << "pos@6=super pos@0=normal"
            << ""
            << "";
        QTest::newRow("superscript twice")
            << "Superscript1 Superscript1" << hw << 6 << 11 << 0 << "pos@6=normal"
            << ""
            << "";
        QTest::newRow("subscript") << "Subscript1" << hw << 0 << 5 << 0 << "pos@0=sub pos@6=normal"
                                   << ""
                                   << "";
        QTest::newRow("hidden") << "HiddenText1" << hw << 6 << 11 << 0 << "hidden@6=1 hidden@0=0"
                                << ""
                                << "";
        QTest::newRow("disabled") << "DisabledText1" << hw << 6 << 11 << 0
                                  << "disabled@6=1 disabled@0=0"
                                  << ""
                                  << "";
        QTest::newRow("protected")
            << "ProtectedText1" << hw << 6 << 11 << 0 << "protected@6=1 protected@0=0"
            << ""
            << "";
        QTest::newRow("protected twice is off")
            << "ProtectedText1 ProtectedText1" << hw << 6 << 11 << 0 << "protected@6=0"
            << ""
            << "";
        // Two steps up from the default 12 reach 14 on the selection only; "world" at 6 keeps 12.
        QTest::newRow("font size up")
            << "btnIncFontSize btnIncFontSize" << hw << 0 << 5 << 0 << "size@0=14 size@6=12"
            << ""
            << "";
        QTest::newRow("font size down") << "btnDecFontSize" << hw << 0 << 5 << 0 << "size@0=11"
                                        << ""
                                        << "";
        // Starting from 4, the first step down gives 3 and the second leaves it at 3.
        QTest::newRow("font size down stops at 3")
            << "btnDecFontSize btnDecFontSize" << hw << 0 << 5 << 4 << "size@0=3"
            << ""
            << "";
        // In these rows alignment reads 0 for left, 2 for centre and 3 for justify.
        QTest::newRow("centre") << "btnCenterAlign" << hw << 0 << 0 << 0 << "align@0=2"
                                << ""
                                << "";
        QTest::newRow("justify then left")
            << "btnJustify btnLeftAlign" << hw << 0 << 0 << 0 << "align@0=0"
            << ""
            << "";
        QTest::newRow("justify") << "btnJustify" << hw << 0 << 0 << 0 << "align@0=3"
                                 << ""
                                 << "";
        QTest::newRow("bullets") << "btnBullets" << hw << 0 << 0 << 0 << "bullets@0=1"
                                 << ""
                                 << "";
        QTest::newRow("bullets twice")
            << "btnBullets btnBullets" << hw << 0 << 0 << 0 << "bullets@0=0"
            << ""
            << "";
        QTest::newRow("1.5 spacing of 12 points")
            << "N15LineSpacing1" << hw << 0 << 0 << 0 << "spacing@0=3:360"
            << ""
            << "";
        // Double spacing is stored as rule 5 with amount 40, and single as 0:0.
        QTest::newRow("double spacing")
            << "DoubleLineSpacing1" << hw << 0 << 0 << 0 << "spacing@0=5:40"
            << ""
            << "";
        QTest::newRow("single spacing")
            << "DoubleLineSpacing1 SingleLineSpacing1" << hw << 0 << 0 << 0 << "spacing@0=0:0"
            << ""
            << "";
        // At indent 0 nothing changes; a message box is shown instead.
        QTest::newRow("decrease indent at 0") << "btnDedent" << hw << 0 << 0 << 0 << ""
                                              << "Minimum Indentation."
                                              << "";
        QTest::newRow("decrease hanging at 0") << "btnFirstIndentM" << hw << 0 << 0 << 0 << ""
                                               << "Minimum Hanging Indentation."
                                               << "";
        // Only the selection 4..10 ("straße") changes. "die " stays, and ß has no capital.
        QTest::newRow("all caps") << "AllCaps1" << QStringLiteral("die straße") << 4 << 10 << 0
                                  << ""
                                  << "" << QStringLiteral("die STRAßE");
        QTest::newRow("small caps")
            << "SmallCaps1" << QStringLiteral("ÉCOLE ÉCOLE") << 0 << 5 << 0 << ""
            << "" << QStringLiteral("école ÉCOLE");
        // A bare caret is refused with a message, and the text is left as it was.
        QTest::newRow("all caps needs a selection") << "AllCaps1" << hw << 2 << 2 << 0 << ""
                                                    << "Make a selection first." << hw;
        QTest::newRow("small caps needs a selection") << "SmallCaps1" << hw << 2 << 2 << 0 << ""
                                                      << "Make a selection first." << hw;
    }
    void commands()
    {
        QFETCH(QString, commands);
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, startSize);
        QFETCH(QString, expect);
        QFETCH(QString, message);
        QFETCH(QString, resultText);

        // The handler is installed before the window exists, so boxes raised while it is built are
        // caught too.
        Messages messages;
        TMDIChild &w = window(text);
        TRichEditor &editor = *w.Editor();
        if (startSize > 0) {
            // SelectAll is needed to size the whole text, so the row's selection is set only
            // afterwards.
            editor.SelectAll();
            TTextAttributes size;
            size.SetSize(startSize);
            editor.SetSelAttributes(size);
        }
        editor.Select(from, to);
        for (const QString &command : commands.split(QLatin1Char(' ')))
            QVERIFY2(run(w, command), qPrintable(command));

        QCOMPARE(messages.texts.join(QLatin1Char('|')), message);
        if (!resultText.isEmpty()) QCOMPARE(editor.Text(), resultText);
        // Each item is "field@position=value", e.g. "bold@4=1".
        for (const QString &item : expect.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString field = item.section(QLatin1Char('@'), 0, 0);
            const int position
                = item.section(QLatin1Char('@'), 1).section(QLatin1Char('='), 0, 0).toInt();
            const QString value = item.section(QLatin1Char('='), 1);
            // The item is rebuilt with the actual value, so a mismatch prints the whole item with
            // what was found.
            QCOMPARE(field + QLatin1Char('@') + QString::number(position) + QLatin1Char('=')
                    + attributeAt(editor, field, position),
                item);
        }
    }

    void toolbarShowsTheNewState()
    {
        TMDIChild &w = window(QStringLiteral("hello world"));
        w.Editor()->Select(0, 5);
        auto *bold = w.findChild<QToolButton *>(QStringLiteral("btnBold"));
        bold->click();
        // The button's checked state follows the selection: plain text at 7..8 unchecks it, and
        // bold text at 1..2 checks it again.
        QVERIFY(bold->isChecked());
        // Moving into plain text brings the button up again.
        w.Editor()->Select(7, 8);
        QVERIFY(!bold->isChecked());
        w.Editor()->Select(1, 2);
        QVERIFY(bold->isChecked());
        QCOMPARE(
            w.findChild<QLabel *>(QStringLiteral("lblFontSize"))->text(), QStringLiteral("12"));
        auto *centre = w.findChild<QToolButton *>(QStringLiteral("btnCenterAlign"));
        centre->click();
        // Checking centre unchecks left, so the alignment buttons act as one group.
        QVERIFY(centre->isChecked());
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("btnLeftAlign"))->isChecked());
        QVERIFY(w.Editor()->AdvancedTypography() == false);
        w.findChild<QToolButton *>(QStringLiteral("btnJustify"))->click();
        // Justify also turns on the editor's advanced typography.
        QVERIFY(w.Editor()->AdvancedTypography());
    }

    void protectedTextRefusesEdits()
    {
        TMDIChild &w = window(QStringLiteral("free LOCKED text"));
        TRichEditor &editor = *w.Editor();
        editor.Select(5, 11);
        run(w, QStringLiteral("ProtectedText1"));
        // The action's checked state shows the selection is protected.
        QVERIFY(w.findChild<QAction *>(QStringLiteral("ProtectedText1"))->isChecked());

        // Typing over it, deleting it and formatting it are all refused.
        editor.Select(5, 11);
        // Typing and Delete go through key events to the editor, so this tests the editor's own
        // refusal, not a command's.
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QTest::keyClick(&editor, Qt::Key_Delete);
        QCOMPARE(editor.Text(), QStringLiteral("free LOCKED text"));
        editor.Select(5, 11);
        run(w, QStringLiteral("btnBold"));
        // Bold is refused on protected text, so position 6 stays plain.
        QCOMPARE(attributeAt(editor, QStringLiteral("bold"), 6), QStringLiteral("0"));
        editor.Select(0, 16);
        run(w, QStringLiteral("ClearAll1"));
        QCOMPARE(editor.Text(), QStringLiteral("free LOCKED text"));

        // Only the protection command itself may lift it.
        editor.Select(5, 11);
        run(w, QStringLiteral("ProtectedText1"));
        editor.Select(5, 11);
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QCOMPARE(editor.Text(), QStringLiteral("free x text"));
    }

    void editingShortcutsRebuildThroughTheWindow()
    {
        TMDIChild &w = window(QStringLiteral("hello world"));
        w.activateWindow();
        // The window must be active before key shortcuts reach it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Editor()->setFocus();
        for (int i = 0; i < 3; ++i)
            run(w, QStringLiteral("btnIndent"));
        // Three presses of 20 points give 60.
        QCOMPARE(w.Format().StartIndentPt(), 60);
        w.Editor()->Select(0, 6);
        // Ctrl+D removes the selection "hello ", leaving "world".
        QTest::keyClick(w.Editor(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(w.Editor()->Text(), QStringLiteral("world"));
        // Clear Selection forgets the tracked indents.
        QCOMPARE(w.Format().StartIndentPt(), 0);
        QTest::keyClick(w.Editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Editor()->Text(), QStringLiteral("hello world"));
        // The redo tip names the undone step, here the delete from Ctrl+D.
        QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("btnRedo"))->toolTip(),
            QStringLiteral("Redo delete"));
    }

    void indentLimits_data()
    {
        QTest::addColumn<QString>("increase");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("reached");
        QTest::addColumn<QString>("message");
        // The 22nd press is refused with one message, after 21 steps of 20 reached 420.
        QTest::newRow("start indent") << "btnIndent" << 22 << 420 << "Maximum Indentation.";
        QTest::newRow("hanging indent")
            << "btnFirstIndentP" << 17 << 320 << "Maximum Hanging Indentation.";
    }
    void indentLimits()
    {
        QFETCH(QString, increase);
        QFETCH(int, presses);
        QFETCH(int, reached);
        QFETCH(QString, message);
        Messages messages;
        TMDIChild &w = window(QStringLiteral("one paragraph"));
        for (int i = 0; i < presses; ++i)
            run(w, increase);
        QCOMPARE(messages.texts, QStringList { message });
        const bool hanging = increase == QLatin1String("btnFirstIndentP");
        const TParaAttributes p = w.Editor()->Paragraph();
        // The start indent is kept as the paragraph's first indent, and the hanging indent as its
        // left indent.
        QCOMPARE(hanging ? p.LeftIndent() : p.FirstIndent(), reached);
        QCOMPARE(hanging ? w.Format().HangingIndentPt() : w.Format().StartIndentPt(), reached);

        // The tracked values follow the caret's paragraph and are reset by Clear All.
        w.Editor()->SetSelStart(3);
        // Caret 3 is still in the same single paragraph, so the tracked value is unchanged.
        QCOMPARE(hanging ? w.Format().HangingIndentPt() : w.Format().StartIndentPt(), reached);
        run(w, QStringLiteral("ClearAll1"));
        QCOMPARE(w.Format().StartIndentPt(), 0);
        QCOMPARE(w.Format().HangingIndentPt(), 0);
    }

    void headingThenEnterStartsDefaultText()
    {
        TMDIChild &w = window();
        TRichEditor &editor = *w.Editor();
        editor.setFocus();
        // Heading11 starts heading mode at the caret, so the next typing takes heading format.
        run(w, QStringLiteral("Heading11"));
        QVERIFY(w.Format().HeadingMode());
        QTest::keyClicks(&editor, QStringLiteral("Title"));
        QTest::keyClick(&editor, Qt::Key_Return);
        // Return ends heading mode, so the new paragraph starts in default text.
        QVERIFY(!w.Format().HeadingMode());
        QTest::keyClicks(&editor, QStringLiteral("body"));

        QCOMPARE(editor.Text(), QStringLiteral("Title\nbody"));
        // The heading is bold 16 points, and kerning starts at 320.
        QCOMPARE(attributeAt(editor, QStringLiteral("bold"), 0), QStringLiteral("1"));
        QCOMPARE(attributeAt(editor, QStringLiteral("size"), 0), QStringLiteral("16"));
        editor.SetSelStart(0);
        const TParaAttributes heading = editor.Paragraph();
        QCOMPARE(heading.StyleNumber(), 1);
        QVERIFY(heading.KeepWithNext());
        QCOMPARE(heading.SpaceBefore(), 12);
        QCOMPARE(heading.SpaceAfter(), 3);
        QCOMPARE(editor.SelAttributes().KerningThreshold(), 320);

        // Position 7 is the 'o' of "body", in the second paragraph.
        QCOMPARE(attributeAt(editor, QStringLiteral("bold"), 7), QStringLiteral("0"));
        QCOMPARE(attributeAt(editor, QStringLiteral("size"), 7), QStringLiteral("12"));
        editor.SetSelStart(8);
        const TParaAttributes body = editor.Paragraph();
        QVERIFY(!body.KeepWithNext());
        QCOMPARE(body.SpaceBefore(), 0);
        QCOMPARE(body.SpaceAfter(), 0);
    }

    void heading2IsBoldItalic14()
    {
        TMDIChild &w = window(QStringLiteral("Chapter"));
        w.Editor()->Select(0, 7);
        // Heading21 formats the selected text as bold italic 14 points.
        run(w, QStringLiteral("Heading21"));
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("italic"), 2), QStringLiteral("1"));
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("size"), 2), QStringLiteral("14"));
        w.Editor()->Select(0, 7);
        // Default text removes the heading look and the keep-with-next of the paragraph.
        run(w, QStringLiteral("DefaultText1"));
        QVERIFY(!w.Format().HeadingMode());
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("italic"), 2), QStringLiteral("0"));
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("size"), 2), QStringLiteral("12"));
        QVERIFY(!w.Editor()->Paragraph().KeepWithNext());
    }

    void caseConversionKeepsFormatting()
    {
        TMDIChild &w = window(QStringLiteral("abc def 2÷3"));
        TRichEditor &editor = *w.Editor();
        editor.Select(4, 7);
        run(w, QStringLiteral("btnBold"));
        editor.Select(0, 11);
        // The conversion rewrites the text but leaves each character's format, so "DEF" stays
        // bold.
        run(w, QStringLiteral("AllCaps1"));
        QCOMPARE(editor.Text(), QStringLiteral("ABC DEF 2÷3"));
        QCOMPARE(attributeAt(editor, QStringLiteral("bold"), 5), QStringLiteral("1"));
        QCOMPARE(attributeAt(editor, QStringLiteral("bold"), 1), QStringLiteral("0"));
        // One step takes it back.
        editor.Undo();
        // The whole conversion is a single undo step.
        QCOMPARE(editor.Text(), QStringLiteral("abc def 2÷3"));
    }

    void formatPainter()
    {
        TMDIChild &w = window(QStringLiteral("source target"));
        TRichEditor &editor = *w.Editor();
        editor.Select(0, 6);
        TTextAttributes look;
        look.SetBold(true);
        look.SetColor(QColor(200, 0, 0));
        look.SetName(QStringLiteral("Courier New"));
        look.SetSize(20);
        // "source" (0..6) gets a bold, red, Courier New, 20-point look.
        editor.SetSelAttributes(look);

        editor.Select(1, 3);
        auto *painter = w.findChild<QToolButton *>(QStringLiteral("btnFormatPainter"));
        // The sample is taken from the selection 1..3, and the viewport shows a pointing hand
        // while the painter waits.
        painter->click();
        QVERIFY(w.Format().PainterActive());
        QVERIFY(painter->isChecked());
        QCOMPARE(editor.viewport()->cursor().shape(), Qt::PointingHandCursor);

        // The next release of a mouse button in the editor paints onto the selection.
        editor.Select(7, 13);
        // The release is what paints onto the selection 7..13 ("target"). The press position does
        // not matter, and the painter then switches itself off.
        QTest::mouseRelease(editor.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w.Format().PainterActive());
        QVERIFY(!painter->isChecked());
        QCOMPARE(editor.viewport()->cursor().shape(), Qt::IBeamCursor);
        editor.Select(9, 10);
        const TTextAttributes painted = editor.SelAttributes();
        QVERIFY(painted.Bold());
        QCOMPARE(painted.Color(), QColor(200, 0, 0));
        QCOMPARE(painted.Name(), QStringLiteral("Courier New"));
        QCOMPARE(painted.Size(), 20);

        // Without a selection the second press paints the word at the caret.
        editor.Select(7, 7);
        TTextAttributes plain;
        // plain copies the editor's default attributes, to undo the first painting of "target".
        plain.Assign(editor.DefAttributes());
        editor.Select(7, 13);
        editor.SetSelAttributes(plain);
        editor.Select(1, 3);
        painter->click();
        editor.SetSelStart(9);
        // A second press of the painter button with only a caret at 9 paints the whole word
        // "target". So positions 7 and 12 get 20 points.
        painter->click();
        QVERIFY(!w.Format().PainterActive());
        QCOMPARE(attributeAt(editor, QStringLiteral("size"), 7), QStringLiteral("20"));
        QCOMPARE(attributeAt(editor, QStringLiteral("size"), 12), QStringLiteral("20"));
    }

    void undoHints()
    {
        TMDIChild &w = window();
        TRichEditor &editor = *w.Editor();
        auto *undo = w.findChild<QToolButton *>(QStringLiteral("btnUndo"));
        auto *redo = w.findChild<QToolButton *>(QStringLiteral("btnRedo"));
        // Undo starts disabled on a new document.
        QVERIFY(!undo->isEnabled());
        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("some words"));
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo typing"));
        editor.Select(0, 4);
        // Cut is called directly on the window's edit commands, and the undo tip names it.
        w.Edit().CutClick();
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo cut"));
        QVERIFY(!redo->isEnabled());
        undo->click();
        QCOMPARE(editor.Text(), QStringLiteral("some words"));
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo cut"));
        // Ctrl+Z undoes the typing as well, and the redo tip then names typing.
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), QString());
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo typing"));
    }

    void paragraphDialogCancelRestores()
    {
        TMDIChild &w = window(QStringLiteral("paragraph"));
        // The document starts unmodified, so Cancel can be shown to leave it so.
        w.Editor()->SetModified(false);
        bool accept = false;
        // The replacement changes the paragraph itself, as a dialog with live preview would, and
        // returns whether it was accepted.
        TMDIChild::SetParagraphDialog([&accept](TMDIChild &target) {
            TParaAttributes p;
            p.SetAlignment(2);
            p.SetFirstIndent(40);
            p.SetLeftIndent(10);
            p.SetRightIndent(30);
            p.SetSpaceBefore(6);
            p.SetSpaceAfter(8);
            p.SetLineSpacing(LineSpacing::Multiple, 40);
            target.Editor()->SetParagraph(p);
            return accept;
        });
        run(w, QStringLiteral("btnParagraph"));
        // On Cancel the paragraph returns to its defaults and the modified flag to false.
        QCOMPARE(w.Editor()->Paragraph(), TParaAttributes());
        QVERIFY(!w.Editor()->Modified());

        accept = true;
        run(w, QStringLiteral("btnParagraph"));
        QCOMPARE(w.Editor()->Paragraph().FirstIndent(), 40);
        QCOMPARE(w.Editor()->Paragraph().Alignment(), 2);
        // On OK the changes stay and the document counts as modified.
        QVERIFY(w.Editor()->Modified());
        // Clearing the hook keeps later tests on the real dialog.
        TMDIChild::SetParagraphDialog({});
    }

    void paragraphDialogCancelRestoresEachParagraph()
    {
        TMDIChild &w = window(QStringLiteral("one\ntwo"));
        TRichEditor &editor = *w.Editor();
        editor.Select(0, 0);
        TParaAttributes first;
        first.SetAlignment(2);
        first.SetSpaceBefore(4);
        // Each paragraph gets its own format first, so a restore that applied one set to both
        // would show.
        editor.SetParagraph(first);
        editor.Select(4, 4);
        TParaAttributes second;
        second.SetAlignment(1);
        second.SetFirstIndent(20);
        editor.SetParagraph(second);
        editor.Select(0, 5);
        const QList<TParaAttributes> before = editor.Paragraphs();
        QCOMPARE(before.size(), 2);

        TMDIChild::SetParagraphDialog([](TMDIChild &target) {
            TParaAttributes p;
            p.SetAlignment(3);
            p.SetFirstIndent(40);
            p.SetSpaceBefore(12);
            p.SetTabs({ 50 });
            target.Editor()->SetParagraph(p);
            return false;
        });
        run(w, QStringLiteral("btnParagraph"));
        TMDIChild::SetParagraphDialog({});
        const QList<TParaAttributes> after = editor.Paragraphs();
        QCOMPARE(after.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Alignment, first indent and space before each return to the paragraph's own earlier
            // value.
            QCOMPARE(after[i].Alignment(), before[i].Alignment());
            QCOMPARE(after[i].FirstIndent(), before[i].FirstIndent());
            QCOMPARE(after[i].SpaceBefore(), before[i].SpaceBefore());
            QCOMPARE(after[i].Tabs(), QList<int>({ 50 })); // a new tab size stays
        }
    }

    void fontDialogApply()
    {
        TMDIChild &w = window(QStringLiteral("hello world"));
        w.Editor()->Select(0, 5);
        bool seen = false;
        // The dialog is answered once it is up: Apply a font, then cancel.
        QMetaObject::invokeMethod(
            this,
            [&seen] {
                // Queued before run() opens the dialog, this runs inside the dialog's event loop.
                // If no font dialog is up it does nothing, and seen stays false.
                auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
                if (!dialog) return;
                seen = true;
                QFont font(QStringLiteral("Courier New"));
                font.setPointSize(20);
                dialog->setCurrentFont(font);
                // Apply changes the selection at once, and the reject that follows does not take
                // it back.
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
                dialog->reject();
            },
            Qt::QueuedConnection);
        run(w, QStringLiteral("btnFont"));
        QVERIFY(seen);
        // Only the selection 0..5 changed, so "world" keeps 12.
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("size"), 1), QStringLiteral("20"));
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("size"), 7), QStringLiteral("12"));

        // Nothing smaller than 4 points comes out of the dialog.
        w.Editor()->Select(6, 11);
        QMetaObject::invokeMethod(
            this,
            [] {
                if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
                    QFont font(QStringLiteral("Courier New"));
                    font.setPointSize(2);
                    dialog->setCurrentFont(font);
                    // A 2-point font is accepted, and the size arrives as 4.
                    dialog->accept();
                }
            },
            Qt::QueuedConnection);
        run(w, QStringLiteral("btnFont"));
        QCOMPARE(attributeAt(*w.Editor(), QStringLiteral("size"), 7), QStringLiteral("4"));
    }

    // "Arial" is drawn by a stand-in: OK without a change keeps its name.
    void fontDialogKeepsAStandInFamily()
    {
        TMDIChild &w = window(QStringLiteral("hello"));
        w.Editor()->Select(0, 5);
        // Precondition: no family named Arial is installed.
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Arial")));
        QString startedOn;
        QMetaObject::invokeMethod(
            this,
            [&startedOn] {
                if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
                    startedOn = dialog->currentFont().family();
                    dialog->accept();
                }
            },
            Qt::QueuedConnection);
        w.Format().btnFontClick();
        // The dialog opens on the family QFontInfo reports as drawing the Arial name.
        QCOMPARE(startedOn, QFontInfo(QFont(QStringLiteral("Arial"))).family());
        w.Editor()->Select(1, 2);
        // Accepting that family unchanged keeps the requested name Arial in the text.
        QCOMPARE(w.Editor()->SelAttributes().Name(), QStringLiteral("Arial"));
    }

    // The font dialog has no colour of its own: OK keeps the text's colour, and
    // its Colour button gives the text a new one with the font.
    void fontDialogKeepsAndSetsTheColour()
    {
        TMDIChild &w = window(QStringLiteral("hello world"));
        w.Editor()->Select(0, 5);
        TTextAttributes red;
        red.SetColor(QColor(200, 0, 0));
        // "hello" is red before the dialog opens.
        w.Editor()->SetSelAttributes(red);
        QMetaObject::invokeMethod(
            this,
            [] {
                if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
                    QFont font(QStringLiteral("Courier New"));
                    font.setPointSize(18);
                    dialog->setCurrentFont(font);
                    dialog->accept();
                }
            },
            Qt::QueuedConnection);
        w.Format().btnFontClick();
        w.Editor()->Select(1, 2);
        QCOMPARE(w.Editor()->SelAttributes().Size(), 18);
        // The dialog's font is applied, but the colour stays red.
        QCOMPARE(w.Editor()->SelAttributes().Color(), QColor(200, 0, 0));

        w.Editor()->Select(6, 11);
        bool offered = false;
        QMetaObject::invokeMethod(
            this,
            [this, &offered] {
                auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
                if (!dialog) return;
                // The font dialog is expected to carry an extra colour button with this object
                // name. If it is missing, offered stays false and the dialog is cancelled.
                auto *pick
                    = dialog->findChild<QPushButton *>(QStringLiteral("btnFontDialogColour"));
                offered = pick != nullptr;
                if (!pick) return dialog->reject();
                // The colour dialog opens over the font dialog; answer it, then OK.
                QMetaObject::invokeMethod(
                    this,
                    [dialog] {
                        // This runs inside the colour dialog's event loop, which pick->click()
                        // starts.
                        if (auto *colours
                            = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
                            colours->setCurrentColor(QColor(0, 0, 180));
                            colours->accept();
                        }
                        // Queued again, the font dialog's accept runs only after the colour
                        // dialog's exec has returned.
                        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
                pick->click();
            },
            Qt::QueuedConnection);
        w.Format().btnFontClick();
        QVERIFY(offered);
        w.Editor()->Select(7, 8);
        // "world" takes the picked blue, while "hello" from the first pass stays red.
        QCOMPARE(w.Editor()->SelAttributes().Color(), QColor(0, 0, 180));
        w.Editor()->Select(1, 2);
        QCOMPARE(w.Editor()->SelAttributes().Color(), QColor(200, 0, 0));
    }

    void loadWarningsShowInABar()
    {
        TMDIChild &w = window(QStringLiteral("text"));
        auto *bar = w.findChild<QWidget *>(QStringLiteral("WarningBar"));
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        // An empty list leaves the bar hidden.
        w.ShowLoadWarnings({});
        QVERIFY(!bar->isVisible());

        const QStringList warnings = { QStringLiteral("A picture is shown as a placeholder."),
            QStringLiteral("An unknown group was skipped"),
            QStringLiteral("A table was read as text."), QStringLiteral("Fourth."),
            QStringLiteral("Fifth.") };
        w.ShowLoadWarnings(warnings);
        QVERIFY(bar->isVisible());
        // The warnings appear in the bar, not in a modal box.
        QVERIFY(!QApplication::activeModalWidget());
        const QString text = bar->findChild<QLabel *>(QStringLiteral("WarningText"))->text();
        // The first three warnings are listed, each ending in a full stop (one is added where
        // missing). The remaining two are summed up as "And 2 more."
        QCOMPARE(text,
            QStringLiteral("Some parts of this document could not be shown: A picture is shown "
                           "as a placeholder. An unknown group was skipped. A table was read as "
                           "text. And 2 more."));
        // The bar sits above the editor, which keeps its place below it.
        QVERIFY(bar->geometry().bottom() < w.Editor()->geometry().top());

        // Closing by the button hides the bar.
        bar->findChild<QToolButton *>(QStringLiteral("btnCloseWarning"))->click();
        QVERIFY(!bar->isVisible());
        // An empty list later does not bring it back.
        w.ShowLoadWarnings({});
        QVERIFY(!bar->isVisible());
    }

    void findAnswers_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("goRound");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("messages");
        const QString endReached = QStringLiteral("The end of the document has been reached.\n"
                                                  "Do you want to continue searching from the "
                                                  "beginning?");
        // In "cat and more", a search from caret 0 finds "cat" at 0 without a question.
        QTest::newRow("found ahead, nothing asked") << "cat" << 0 << false << 0 << QStringList();
        QTest::newRow("not found from the start")
            << "dog" << 0 << false << -1 << QStringList { "Cannot find \"dog\"." };
        // From caret 5, past the only "cat", the end is reached. On Yes the search goes round and
        // selects 0..3.
        QTest::newRow("end reached, user goes round")
            << "cat" << 5 << true << 0 << QStringList { endReached };
        // On No the search stops there and reports the text as not found.
        QTest::newRow("end reached, user stops")
            << "cat" << 5 << false << -1 << QStringList { endReached, "Cannot find \"cat\"." };
        // Going round does not help "dog", so both boxes appear.
        QTest::newRow("round and still not found")
            << "dog" << 5 << true << -1 << QStringList { endReached, "Cannot find \"dog\"." };
    }

    void findAnswers()
    {
        QFETCH(QString, search);
        QFETCH(int, caret);
        QFETCH(bool, goRound);
        QFETCH(int, selected);
        QFETCH(QStringList, messages);
        QStringList texts;
        TMessageBox::setHandler(
            [&](TMessageBox::Kind kind, const QString &text, QMessageBox::StandardButtons buttons) {
                texts << text;
                // Only a confirmation offering Yes is answered with the row's choice, and every
                // other box gets Ok.
                if (kind == TMessageBox::Kind::Confirmation && buttons.testFlag(QMessageBox::Yes))
                    return goRound ? QMessageBox::Yes : QMessageBox::No;
                return QMessageBox::Ok;
            });
        TMDIChild &w = window(QStringLiteral("cat and more"));
        w.Editor()->SetSelStart(caret);
        w.Editor()->FindDialog(search);
        w.Editor()->findDialog()->findChild<QPushButton *>(QStringLiteral("btnFindNext"))->click();
        TMessageBox::setHandler({});
        QCOMPARE(texts, messages);
        if (selected >= 0) {
            QCOMPARE(w.Editor()->SelStart(), selected);
            QCOMPARE(w.Editor()->SelText(), search);
        } else {
            // On failure no text stays selected.
            QCOMPARE(w.Editor()->SelLength(), 0);
        }
        w.Editor()->findDialog()->close();
    }

    void replaceAllSaysHowMany()
    {
        Messages messages;
        TMDIChild &w = window(QStringLiteral("red green red blue red"));
        w.Editor()->ReplaceDialog(QStringLiteral("red"));
        TFindDialog *dialog = w.Editor()->replaceDialog();
        dialog->findChild<QLineEdit *>(QStringLiteral("edtReplace"))->setText(QStringLiteral("x"));
        auto *all = dialog->findChild<QPushButton *>(QStringLiteral("btnReplaceAll"));
        all->click();
        // All three "red" become "x" in one click.
        QCOMPARE(w.Editor()->Text(), QStringLiteral("x green x blue x"));
        // Again: nothing left to replace.
        all->click();
        // The first click reports the count, and the second finds nothing left.
        QCOMPARE(messages.texts,
            (QStringList { QStringLiteral("3 occurrence(s) replaced."),
                QStringLiteral("Cannot find \"red\".") }));
        dialog->close();
    }

    void windowClosedWhileDialogIsUp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("font") << QStringLiteral("font");
        QTest::newRow("highlight colour") << QStringLiteral("highlight");
        QTest::newRow("font colour") << QStringLiteral("colour");
        QTest::newRow("editor background") << QStringLiteral("background");
    }

    void windowClosedWhileDialogIsUp()
    {
        QFETCH(QString, command);
        TMDIChild &w = window(QStringLiteral("hello"));
        QPointer<TMDIChild> watched(&w);
        // The window goes while its dialog waits for an answer.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued before the command opens its dialog, this runs inside the dialog's loop
                // and destroys the window. That happens only if a font or colour dialog is up.
                QWidget *modal = QApplication::activeModalWidget();
                if (qobject_cast<QFontDialog *>(modal) || qobject_cast<QColorDialog *>(modal))
                    m_window.reset();
            },
            Qt::QueuedConnection);
        // w is left dangling once the window is gone, so after the command only the QPointer is
        // checked.
        if (command == QLatin1String("font"))
            w.Format().btnFontClick();
        else if (command == QLatin1String("highlight"))
            w.Format().btnHighlightClick();
        else if (command == QLatin1String("colour"))
            w.Format().btnCharColorClick();
        else
            w.EditorBackground1Click();
        // A null QPointer shows the window was destroyed while its dialog waited.
        QVERIFY(!watched);
    }

    void insertObject_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("picture");
        // Whether a file is a picture is decided by its content: photo.dat holds PNG data.
        QTest::newRow("picture file") << QStringLiteral("photo.png") << true;
        QTest::newRow("picture with unusual extension") << QStringLiteral("photo.dat") << true;
        QTest::newRow("other file") << QStringLiteral("budget plan.ods") << false;
    }

    void insertObject()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, picture);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // Both photo rows write a 30 × 20 PNG, and the other row writes plain text.
        if (fileName.startsWith(QLatin1String("photo"))) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path, "PNG"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        TMDIChild &w = window(QStringLiteral("ab"));
        w.Editor()->SetSelStart(1);
        FileAnswer answer(path);
        run(w, QStringLiteral("InsertObject1"));

        QTextCursor c(w.Editor()->document());
        // charFormat reads the character before the cursor, so position 2 gives the object
        // inserted at caret 1.
        c.setPosition(2);
        if (picture) {
            // A picture is a single object character, so "ab" becomes 3 long.
            QCOMPARE(w.Editor()->TextLength(), 3);
            QVERIFY(c.charFormat().isImageFormat());
            QCOMPARE(c.charFormat().toImageFormat().width(), 30.0);
            return;
        }
        // Any other file is inserted as its file name, linked to the file's URL.
        QCOMPARE(w.Editor()->Text(), QStringLiteral("a") + fileName + QStringLiteral("b"));
        QVERIFY(c.charFormat().isAnchor());
        QCOMPARE(c.charFormat().anchorHref(), QUrl::fromLocalFile(path).toString());
        // The link is kept when the document is saved and read again.
        QBuffer rtf;
        // An RTF round trip through a memory buffer checks the link survives saving and loading.
        QVERIFY(rtf.open(QIODevice::ReadWrite));
        QVERIFY(w.Editor()->SaveToStream(rtf, StreamFormat::Rtf));
        rtf.seek(0);
        TRichEditor reread;
        QVERIFY(reread.LoadFromStream(rtf, StreamFormat::Rtf));
        QTextCursor r(reread.document());
        r.setPosition(2);
        QCOMPARE(r.charFormat().anchorHref(), QUrl::fromLocalFile(path).toString());
        // What is typed after the link is text, not more of the link.
        w.Editor()->insertPlainText(QStringLiteral("X"));
        c.setPosition(w.Editor()->SelStart());
        // The typed X has no anchor, so the link ends where it was inserted.
        QVERIFY(!c.charFormat().isAnchor());
        QVERIFY(w.Editor()->CanUndo());
    }

    void linkClickOpensTheFile()
    {
        Messages messages;
        LinkOpener opener;
        // File links go to opener instead of the desktop until unsetUrlHandler at the end.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.ods"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TMDIChild &w = window();
        {
            FileAnswer answer(path);
            run(w, QStringLiteral("InsertObject1"));
        }
        // With the caret at the end, the first click lands on the link without a selection.
        w.Editor()->SetSelStart(w.Editor()->TextLength());
        QTextCursor c(w.Editor()->document());
        c.setPosition(3);
        // Position 3 lies inside "notes.ods". The centre of its cursor rectangle, in viewport
        // coordinates, is where the hint and clicks go.
        const QPoint onLink = w.Editor()->cursorRect(c).center();
        // The hint names where the link leads.
        QHelpEvent hint(QEvent::ToolTip, onLink, w.Editor()->viewport()->mapToGlobal(onLink));
        QApplication::sendEvent(w.Editor()->viewport(), &hint);
        // The hint shows the local path with native separators, not the URL.
        QCOMPARE(QToolTip::text(), QDir::toNativeSeparators(path));
        // A local file opens once the user agreed to its name.
        QTest::mouseClick(w.Editor()->viewport(), Qt::LeftButton, {}, onLink);
        // The first click asks, and the default answer Ok is not Yes, so nothing is opened.
        QCOMPARE(messages.texts,
            QStringList { QStringLiteral("Open \"%1\"?").arg(QDir::toNativeSeparators(path)) });
        QVERIFY(opener.opened.isEmpty());
        messages.answer = QMessageBox::Yes;
        messages.texts.clear();
        QTest::mouseClick(w.Editor()->viewport(), Qt::LeftButton, {}, onLink);
        // Answered Yes, the second click hands the file's URL to the handler once.
        QCOMPARE(opener.opened, QList<QUrl> { QUrl::fromLocalFile(path) });
        messages.texts.clear();

        // Dragging a selection over the link does not open it.
        w.Editor()->Select(0, 5);
        // A release that ends a selection (0..5) is not treated as a click on the link.
        QTest::mouseRelease(w.Editor()->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(opener.opened.size(), 1);

        // A link to a file that has gone is reported, not handed on.
        QVERIFY(QFile::remove(path));
        w.Editor()->SetSelStart(0);
        // The file was removed, so the click gives a message and the handler is not called again.
        QTest::mouseClick(w.Editor()->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(messages.texts,
            QStringList { QStringLiteral("Unable to open the link \"%1\".")
                              .arg(QDir::toNativeSeparators(path)) });
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    // Links to what the desktop would run are never opened: their folder is shown.
    // What a file is decides, not its name: scripts under any name, launchers and
    // programs by their content.
    void linkToAProgramShowsItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("throughSymlink");
        // A shell first line marks a script whatever the name.
        const QByteArray shell = "#!/bin/sh\n";
        QTest::newRow("program") << "tool" << shell << true << false;
        // setup.sh and app.desktop are not executable: only their names mark them.
        QTest::newRow("script") << "setup.sh" << shell << false << false;
        QTest::newRow("launcher") << "app.desktop" << shell << false << false;
        // The program is reached through a symlink named letter.txt.
        QTest::newRow("program behind a document's name") << "tool" << shell << true << true;
        QTest::newRow("python script of another extension")
            << "report.pyw" << QByteArray("#!/usr/bin/env python3\nprint(1)\n") << false << false;
        QTest::newRow("shell script of another extension")
            << "run.ksh" << QByteArray("#!/bin/ksh\necho 1\n") << false << false;
        QTest::newRow("launcher under a document's name")
            << "notes.txt" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << false
            << false;
        QTest::newRow("program under a picture's name")
            << "photo.png"
            << QByteArray("\x7F"
                          "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                   20)
            << false << false;
        // A Perl file without a first line is still caught, by its extension.
        QTest::newRow("perl without a first line")
            << "tool.pl" << QByteArray("print 1;\n") << false << false;
    }
    void linkToAProgramShowsItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, throughSymlink);
        Messages messages;
        messages.answer = QMessageBox::Yes;
        LinkOpener opener;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
        QTemporaryDir dir;
        // The canonical path matches the path the window reports after resolving links, even when
        // the temporary folder sits behind a symlink.
        const QString target = QDir(dir.path()).canonicalPath() + QLatin1Char('/') + name;
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Only the "program" rows set the owner's execute bit.
        if (executable) QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        QString linked = target;
        if (throughSymlink) {
            linked = dir.filePath(QStringLiteral("letter.txt"));
            QVERIFY(QFile::link(target, linked));
        }
        TMDIChild &w = window();
        // Calling the link handler directly skips the mouse, so only the file check is tested.
        w.Edit().EditorLinkClicked(QUrl::fromLocalFile(linked).toString());
        // The handler receives the folder of the resolved target, never the file itself.
        QCOMPARE(
            opener.opened, QList<QUrl> { QUrl::fromLocalFile(QFileInfo(target).absolutePath()) });
        QCOMPARE(messages.texts.size(), 1);
        // The message names the resolved target, not the symlink that was clicked.
        QVERIFY2(messages.texts[0].contains(QDir::toNativeSeparators(target)),
            qPrintable(messages.texts[0]));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    void statusBarCountsTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counts");
        // A no-break space joins "a" and "b" into one word of 3 characters.
        QTest::newRow("no-break space joins")
            << QStringLiteral("a\u00A0b") << QStringLiteral("Words:   1   Characters:   3");
        // U+2028 counts as a two-character break: 4 letters + 2 = 6.
        QTest::newRow("line break in a paragraph")
            << QStringLiteral("ab\u2028cd") << QStringLiteral("Words:   2   Characters:   6");
        // "ab" (2), the break (2), "cd" (2), a space and "e" make 8 characters and three words.
        QTest::newRow("two paragraphs")
            << QStringLiteral("ab\ncd e") << QStringLiteral("Words:   3   Characters:   8");
    }

    void statusBarCountsTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QString, counts);
        TMDIChild &w = window();
        QCOMPARE(panel(8), QStringLiteral("Words:   0   Characters:   0"));
        // Inserting through a QTextCursor bypasses setPlainText, so the panel must follow document
        // changes.
        QTextCursor(w.Editor()->document()).insertText(text);
        w.Editor()->SetSelStart(1);
        QCOMPARE(panel(8), counts);
        // Typing changes the counts at once.
        w.Editor()->SetSelStart(0);
        QTest::keyClicks(w.Editor(), QStringLiteral("x "));
        // Only a change is checked: typing "x " adds a word and two characters.
        QVERIFY(panel(8) != counts);
    }

    void statusBar()
    {
        TMDIChild &w = window();
        QCOMPARE(panel(8), QStringLiteral("Words:   0   Characters:   0"));
        w.Editor()->setPlainText(QStringLiteral("well-known (really)\nnext"));
        w.Editor()->Select(3, 8);
        // 19 + 2 for the break + 4 = 25 characters. "well-known", "really" and "next" make 3
        // words.
        QCOMPARE(panel(8), QStringLiteral("Words:   3   Characters:  25"));
        // With Select(3, 8) the caret is at 8, and the column counts from 1, giving 9.
        QCOMPARE(panel(0), QStringLiteral("Line:   1  Col:   9"));
        QCOMPARE(panel(5), QStringLiteral("INSERT"));
        // The first popup item (Cut) is enabled only while text is selected.
        QVERIFY(w.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions().first()->isEnabled());
        w.Editor()->SetSelStart(21);
        QCOMPARE(panel(0), QStringLiteral("Line:   2  Col:   2"));
        QAction *cut = w.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions().first();
        QVERIFY(!cut->isEnabled());
        // Select All with the caret already at the end moves nothing but the anchor.
        w.Editor()->SetSelStart(w.Editor()->TextLength());
        // Cut enabling shows the window noticed the change, although only the anchor moved.
        run(w, QStringLiteral("SelectAll1"));
        QVERIFY(cut->isEnabled());
        w.Editor()->SetSelStart(21);

        // Insert toggles overwriting, and typing then replaces.
        w.Editor()->setFocus();
        QTest::keyClick(w.Editor(), Qt::Key_Insert);
        QCOMPARE(panel(5), QStringLiteral("OVERWRITE"));
        // In overwrite mode 'E' replaces the 'e' at 21, giving "nExt".
        QTest::keyClicks(w.Editor(), QStringLiteral("E"));
        QCOMPARE(w.Editor()->Text(), QStringLiteral("well-known (really)\nnExt"));
        QTest::keyClick(w.Editor(), Qt::Key_Insert);
        QCOMPARE(panel(5), QStringLiteral("INSERT"));
        // Offscreen there are no keyboard indicators: the toggles read as off.
        QCOMPARE(panel(3), QString());
    }

    // A lock goes on when its key goes down but, on X, off only when the key
    // comes up: the panels follow both.
    void lockIndicatorsFollowKeyDownAndUp_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toggle");
        QTest::addColumn<int>("panelIndex");
        QTest::addColumn<QString>("text");
        // Panels 2, 3 and 4 show Num, Caps and Scroll Lock.
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << int(TKeyboardState::Toggle::NumLock)
                                  << 2 << QStringLiteral("NUM");
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << int(TKeyboardState::Toggle::CapsLock)
                                   << 3 << QStringLiteral("CAPS");
        QTest::newRow("Scroll Lock")
            << int(Qt::Key_ScrollLock) << int(TKeyboardState::Toggle::ScrollLock) << 4
            << QStringLiteral("SCROLL");
    }

    void lockIndicatorsFollowKeyDownAndUp()
    {
        QFETCH(int, key);
        QFETCH(int, toggle);
        QFETCH(int, panelIndex);
        QFETCH(QString, text);
        bool on = false;
        TKeyboardState::setReader(
            [&on, toggle](TKeyboardState::Toggle t) { return on && int(t) == toggle; });
        TMDIChild &w = window();
        w.Editor()->setFocus();
        on = true;
        QTest::keyPress(w.Editor(), Qt::Key(key));
        // The panel updates on the key press.
        QCOMPARE(panel(panelIndex), text);
        QTest::keyRelease(w.Editor(), Qt::Key(key));
        QTest::keyPress(w.Editor(), Qt::Key(key));
        on = false;
        // The reader goes off before this release, so the panel must update on the release as
        // well.
        QTest::keyRelease(w.Editor(), Qt::Key(key));
        TKeyboardState::setReader({});
        QCOMPARE(panel(panelIndex), QString());
    }

    void informationBoxes()
    {
        Messages messages;
        TMDIChild &w = window();
        // imgToolTips shows the shortcut help, and each imgDocStats click shows the statistics.
        run(w, QStringLiteral("imgToolTips"));
        run(w, QStringLiteral("imgDocStats"));
        run(w, QStringLiteral("imgDocStats"));
        QCOMPARE(messages.texts.size(), 3);
        QVERIFY(messages.texts[0].startsWith(QStringLiteral("Short-Cut keys for the Editor.\r\n")));
        QVERIFY(messages.texts[1].startsWith(QStringLiteral("Curent Date: ")));
        // A new window has been open under a second, so the open time reads 00:00:00.
        QVERIFY(messages.texts[1].endsWith(QStringLiteral("Document Open Time: 00:00:00")));
        // From the second use on the clock times carry AM or PM.
        const QString currentTime = messages.texts[2].split(QStringLiteral("\r\n")).at(2);
        QVERIFY2(currentTime.endsWith(QStringLiteral("AM"))
                || currentTime.endsWith(QStringLiteral("PM")),
            qPrintable(currentTime));
    }
};

// QTEST_MAIN creates a QApplication, which the shown widgets, dialogs and clipboard need.
QTEST_MAIN(TestTMDIChildFormat)
#include "tst_tmdichildformat.moc"
