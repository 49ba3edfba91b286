/*
 * Tests a document window's spelling commands against the installed Hunspell dictionaries.
 * initTestCase points the settings file, the personal word list and the dictionary search at test
 * locations before any window exists, and skips the whole class without an en_US dictionary. init
 * sends every message box into m_messages, and cleanup deletes the settings file so each test
 * starts with default settings. Most tests build text with setText, wait for the highlighter with
 * waitIdle, then read the drawn underline with waves and compare it with what commands, menus, the
 * dialog and saving do.
 */
#include "teditorlayout.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"
#include "tspellcommands.h"
#include "tspelldialog.h"
#include "tspellhighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

// Spelling in the document window: what is flagged in which context, the
// context menu's suggestions, the dialog, the language and the missing
// dictionary. The underline must stay on the screen: page pictures and saved
// files are compared with checking on and off.
class TestTSpellCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs these two around every test function, so each test starts with an empty message
    // log and no saved settings from the test before it.
    void init();
    void cleanup();
    void flaggedInContext_data();
    void flaggedInContext();
    void typedWordFlaggedWithItsKey();
    void underlineStaysWhenATableComesAndGoes();
    void suggestionKeepsFormatAsOneUndoStep();
    void underlineStaysOffPagesAndFiles();
    void dialogWalksFromTheCaret();
    void switchIsKeptInSettings();
    void documentLanguage_data();
    void documentLanguage();
    void noDictionaryOneMessage();

private:
    // Holds the settings file and the personal word list that initTestCase points at, so it must
    // live for the whole run.
    QTemporaryDir m_dir;
    // Text of every message box raised in the current test; init clears it and installs the
    // handler that fills it.
    QStringList m_messages;
};

namespace {

// Highlighting runs apart from the edit, so any check on the underline first polls, with the event
// loop running, until the highlighter has nothing pending; QTRY_VERIFY fails the calling test
// after its timeout.
void waitIdle(TMDIChild &window)
{
    QTRY_VERIFY(window.Spelling().Highlighter().isIdle());
}

// The wavy ranges the screen draws in the editor's first block.
QList<QTextLayout::FormatRange> waves(TRichEditor *editor, int blockNumber = 0)
{
    // QTextLayout::formats() gives the extra ranges set on the block's layout, not the document's
    // character formats; only wave-underlined ones are kept, so other drawn ranges don't count.
    QList<QTextLayout::FormatRange> out;
    // Every call here uses the default block 0.
    const QTextBlock block = editor->document()->findBlockByNumber(blockNumber);
    for (const auto &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) out << r;
    return out;
}

// Rebuilds the document as before + word + after, with only the word carrying wordFormat, so the
// word starts at before.length(): 4 for "one ".
void setText(TRichEditor *editor, const QString &before, const QString &word,
    const QTextCharFormat &wordFormat, const QString &after)
{
    editor->ClearLines();
    QTextCursor c(editor->document());
    // The empty formats keep the outer text from taking on the word's link, hidden or bold format.
    c.insertText(before, QTextCharFormat());
    c.insertText(word, wordFormat);
    c.insertText(after, QTextCharFormat());
}

} // namespace

// Windows read these paths as they are built, so the overrides must come first; every expected
// flag depends on en_US, hence the skip.
void TestTSpellCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TEditorSettings::SetPathOverride(m_dir.filePath(QStringLiteral("TessaryEditor.ini")));
    TSpellChecker::SetPersonalListPathOverride(m_dir.filePath(QStringLiteral("words.txt")));
    TSpellChecker::SetSearchPathsOverride({ QStringLiteral("/usr/share/hunspell") });
    if (TSpellChecker::MatchLanguage(QStringLiteral("en_US")).isEmpty())
        QSKIP("The English (US) Hunspell dictionary is not installed.");
}

void TestTSpellCommands::init()
{
    m_messages.clear();
    // Answering Ok at once keeps boxes from blocking the test while their text is logged.
    TMessageBox::setHandler(
        [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
            m_messages << text;
            return QMessageBox::Ok;
        });
}

void TestTSpellCommands::cleanup()
{
    TMessageBox::setHandler({});
    // Removing the file undoes the switch that switchIsKeptInSettings turns off, so later windows
    // check as you type again.
    QFile::remove(m_dir.filePath(QStringLiteral("TessaryEditor.ini")));
}

// Only the "typo" row expects a flag: capitals, words with digits, addresses, link text and hidden
// text are all passed over.
void TestTSpellCommands::flaggedInContext_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("typo") << "teh"
                          << "plain" << true;
    QTest::newRow("correct") << "the"
                             << "plain" << false;
    QTest::newRow("capitals") << "HTTP"
                              << "plain" << false;
    QTest::newRow("digits") << "R2D2"
                            << "plain" << false;
    QTest::newRow("address") << "http://x.org"
                             << "plain" << false;
    QTest::newRow("in a link") << "teh"
                               << "link" << false;
    QTest::newRow("hidden") << "teh"
                            << "hidden" << false;
}

// The word sits after "one ", so a flagged range must start at 4, and position 5 lies inside the
// word for every row.
void TestTSpellCommands::flaggedInContext()
{
    QFETCH(QString, word);
    QFETCH(QString, context);
    QFETCH(bool, flagged);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QTextCharFormat f;
    // A link is a character format with an anchor and an href.
    if (context == QLatin1String("link")) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("http://example.org"));
    } else if (context == QLatin1String("hidden")) {
        // Hidden text is set through TTextAttributes, which writes the hidden flag into the
        // format.
        TTextAttributes a;
        a.SetHidden(true);
        a.applyTo(f);
    }
    setText(window.Editor(), QStringLiteral("one "), word, f, QStringLiteral(" two"));
    waitIdle(window);
    const auto ranges = waves(window.Editor());
    QCOMPARE(!ranges.isEmpty(), flagged);
    if (flagged) QCOMPARE(ranges.first().start, 4);
    TWordSpan at;
    QCOMPARE(window.Spelling().Highlighter().misspeltAt(5, &at), flagged);
}

// Waiting first lets the pass over the empty document finish, so the typed keys are what is
// tested.
void TestTSpellCommands::typedWordFlaggedWithItsKey()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    TRichEditor *editor = window.Editor();
    waitIdle(window);
    QTest::keyClicks(editor, QStringLiteral("one teh"));
    // The word at the caret waits while it is typed ...
    QVERIFY(waves(editor).isEmpty());
    // ... and the key that leaves it puts the underline on the screen's layout at once,
    // before any pass of the event loop.
    QTest::keyClick(editor, Qt::Key_Space);
    QCOMPARE(waves(editor).size(), 1);
    // Start 4 and length 3 are "teh" after "one ".
    QCOMPARE(waves(editor).first().start, 4);
    QCOMPARE(waves(editor).first().length, 3);
    // Deleting the space takes the word back under the caret.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(waves(editor).isEmpty());
    waitIdle(window);
    QVERIFY(waves(editor).isEmpty());
}

// A table takes the editor from its own layout to Qt's and its removal back: the
// paragraphs' layouts are made anew each time, and the words flagged are flagged again.
void TestTSpellCommands::underlineStaysWhenATableComesAndGoes()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    TRichEditor *editor = window.Editor();
    setText(editor, QStringLiteral("one "), QStringLiteral("teh"), QTextCharFormat(),
        QStringLiteral(" two\nthree"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitIdle(window);
    QCOMPARE(waves(editor).size(), 1);
    QTextDocument *doc = editor->document();
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.insertTable(1, 1);
    // The layout swap is polled for, not assumed to have happened by the time insertTable returns.
    QTRY_VERIFY(!qobject_cast<TEditorLayout *>(doc->documentLayout()));
    waitIdle(window);
    QCOMPARE(waves(editor).size(), 1);
    // Undoing the insert removes the table, which should bring back TEditorLayout.
    doc->undo();
    QTRY_VERIFY(qobject_cast<TEditorLayout *>(doc->documentLayout()));
    waitIdle(window);
    QCOMPARE(waves(editor).size(), 1);
}

void TestTSpellCommands::suggestionKeepsFormatAsOneUndoStep()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    TRichEditor *editor = window.Editor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // "brwon" is bold at offsets 2 to 7, between plain "a " and " fox".
    setText(editor, QStringLiteral("a "), QStringLiteral("brwon"), bold, QStringLiteral(" fox"));
    // Clearing the stacks here means the single Undo below proves the replacement was one step.
    editor->document()->clearUndoRedoStacks();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitIdle(window);

    QTextCursor at(editor->document());
    // Position 4 lies inside "brwon"; the menu is asked about the point at its centre.
    at.setPosition(4);
    QMenu menu;
    // An action placed beforehand shows where suggestions go: first, with existing actions kept
    // last.
    menu.addAction(QStringLiteral("Existing"));
    window.Spelling().PrepareContextMenu(&menu, editor->cursorRect(at).center());
    const QList<QAction *> actions = menu.actions();
    QAction *brown = nullptr;
    int suggestions = 0;
    for (QAction *a : actions) {
        if (a->objectName() == QLatin1String("SpellingSuggestion")) {
            ++suggestions;
            if (a->text() == QLatin1String("brown")) brown = a;
        }
    }
    QVERIFY(brown);
    QVERIFY(suggestions <= 5);
    QCOMPARE(actions.first()->objectName(), QStringLiteral("SpellingSuggestion"));
    QCOMPARE(actions.last()->text(), QStringLiteral("Existing"));
    // findChild looks through all the menu's children, not only the top-level action list.
    QVERIFY(menu.findChild<QAction *>(QStringLiteral("SpellingIgnoreAll")));
    QVERIFY(menu.findChild<QAction *>(QStringLiteral("SpellingAdd")));

    brown->trigger();
    QCOMPARE(editor->Text(), QStringLiteral("a brown fox"));
    // A cursor's charFormat is that of the character before it: position 3 reads the "b" and 7 the
    // final "n" of "brown", so both ends stay bold.
    for (int p : { 3, 7 }) {
        QTextCursor c(editor->document());
        c.setPosition(p);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }
    editor->Undo();
    QCOMPARE(editor->Text(), QStringLiteral("a brwon fox"));
    QVERIFY(!editor->CanUndo());
}

void TestTSpellCommands::underlineStaysOffPagesAndFiles()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    TRichEditor *editor = window.Editor();
    setText(editor, QStringLiteral("Teh quick "), QStringLiteral("brwon"), QTextCharFormat(),
        QStringLiteral(" fox"));
    // Draws the range into a fixed white image; FormatRange is paired with ReleaseFormatRange on
    // each call.
    const auto picture = [editor] {
        QImage page(400, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        const QRect twips(0, 0, 6000, 3000);
        editor->FormatRange(&p, twips, twips, 0, editor->TextLength());
        p.end();
        editor->ReleaseFormatRange();
        return page;
    };
    const auto rtf = [editor] {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        editor->SaveToStream(b, StreamFormat::Rtf);
        return b.data();
    };
    // Pictures and RTF taken with checking off are the baseline the checked state must match.
    window.Spelling().SetCheckAsYouType(false);
    // Processing events lets turning checking off take effect before the layout is read.
    QCoreApplication::processEvents();
    QVERIFY(waves(editor).isEmpty());
    const QImage plainPicture = picture();
    const QByteArray plainRtf = rtf();

    window.Spelling().SetCheckAsYouType(true);
    waitIdle(window);
    // Two ranges: "Teh" and "brwon".
    QCOMPARE(waves(editor).size(), 2);
    QCOMPARE(picture(), plainPicture);
    QCOMPARE(rtf(), plainRtf);
    QVERIFY(!plainRtf.contains("\\ulw"));
    QTextCursor c(editor->document());
    // Position 1 reads the "T" of "Teh": the underline is on the layout only, never on the
    // character.
    c.setPosition(1);
    QCOMPARE(c.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
}

void TestTSpellCommands::dialogWalksFromTheCaret()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    TRichEditor *editor = window.Editor();
    setText(editor, QString(), QStringLiteral("Teh quick brwon fox jumps"), QTextCharFormat(),
        QStringLiteral(" ovr teh dog"));
    // Offset 10 is the "b" of "brwon"; the walk then goes on to "ovr" and "teh" and wraps round to
    // "Teh".
    editor->SetSelStart(10); // on "brwon": the walk starts there and comes round
    window.Spelling().btnSpellCheckerClick();
    TSpellDialog *dialog = window.Spelling().Dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->Word(), QStringLiteral("brwon"));
    QCOMPARE(editor->SelText(), QStringLiteral("brwon"));
    QCOMPARE(dialog->ChangeTo()->text(), QStringLiteral("brown"));
    dialog->btnChangeClick();
    QCOMPARE(dialog->Word(), QStringLiteral("ovr"));
    dialog->btnIgnoreClick();
    QCOMPARE(dialog->Word(), QStringLiteral("teh"));
    dialog->ChangeTo()->setText(QStringLiteral("the"));
    // The replacement text set just above is used for every matching word.
    dialog->btnChangeAllClick(); // "Teh" differs in case: it stays for its own turn
    QCOMPARE(dialog->Word(), QStringLiteral("Teh"));
    QVERIFY(m_messages.isEmpty());
    dialog->ChangeTo()->setText(QStringLiteral("The"));
    dialog->btnChangeClick();
    // Only the last change finishes the walk, so the completion message is the first and only box.
    QCOMPARE(m_messages, QStringList { QStringLiteral("The spelling check is complete.") });
    QCOMPARE(editor->Text(), QStringLiteral("The quick brown fox jumps ovr the dog"));
    // The dialog goes away later, so its closing is polled for.
    QTRY_VERIFY(!window.Spelling().Dialog());
}

void TestTSpellCommands::switchIsKeptInSettings()
{
    const QString ini = m_dir.filePath(QStringLiteral("TessaryEditor.ini"));
    {
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        QVERIFY(window.Spelling().CheckAsYouType());
        window.Spelling().SetCheckAsYouType(false);
    }
    QVERIFY(!TEditorSettings::Load(ini).CheckSpelling);
    TMDIChild again(nullptr, QStringLiteral("New Document"));
    QVERIFY(!again.Spelling().CheckAsYouType());
    setText(again.Editor(), QString(), QStringLiteral("teh"), QTextCharFormat(), QString());
    // A short wait gives a pass a chance to run; with checking off none should flag the word.
    QTest::qWait(20);
    QVERIFY(waves(again.Editor()).isEmpty());
}

void TestTSpellCommands::documentLanguage_data()
{
    // Each row pairs the RTF's language code with the dictionary the test expects; with no code,
    // or no dictionary for it, the window stays on en_US.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("language");
    QTest::newRow("deflang") << QByteArray("{\\rtf1\\ansi\\deflang2057 colour}") << "en_GB";
    QTest::newRow("lang of the text") << QByteArray("{\\rtf1\\ansi\\lang2057 colour}") << "en_GB";
    QTest::newRow("no dictionary for it") << QByteArray("{\\rtf1\\ansi\\deflang1061 x}") << "en_US";
    QTest::newRow("none") << QByteArray("{\\rtf1\\ansi x}") << "en_US";
}

void TestTSpellCommands::documentLanguage()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, language);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QBuffer b(&rtf);
    b.open(QIODevice::ReadOnly);
    // Loading through a stream tests that the language follows the text read, not a file name.
    QVERIFY(window.Editor()->LoadFromStream(b, StreamFormat::Rtf));
    QCOMPARE(window.Spelling().Language(), language);
}

void TestTSpellCommands::noDictionaryOneMessage()
{
    QTemporaryDir empty;
    // An empty directory leaves no dictionary to find.
    TSpellChecker::SetSearchPathsOverride({ empty.path() });
    // The message is shown once; resetting that here makes this test see it whatever ran before.
    TSpellCommands::ResetNoDictionaryMessage();
    {
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        setText(window.Editor(), QString(), QStringLiteral("teh"), QTextCharFormat(), QString());
        window.Spelling().btnSpellCheckerClick();
        // The second click must not raise a second box, open the dialog, change the text or draw
        // underline.
        window.Spelling().btnSpellCheckerClick();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(QStringLiteral("No spelling dictionary")));
        QVERIFY(!window.Spelling().Dialog());
        QCOMPARE(window.Editor()->Text(), QStringLiteral("teh"));
        QVERIFY(waves(window.Editor()).isEmpty());
    }
    // Restoring the search path comes before the temporary directory is deleted at the end of the
    // test.
    TSpellChecker::SetSearchPathsOverride({ QStringLiteral("/usr/share/hunspell") });
}

QTEST_MAIN(TestTSpellCommands)
#include "tst_tspellcommands.moc"
