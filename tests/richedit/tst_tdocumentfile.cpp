/*
 * Checks TDocumentFile, which reads and writes a QTextDocument as RTF, compressed RTF, templates,
 * plain text, packages, HTML and Markdown. The two helpers run every in-memory case through a
 * QBuffer: saved() writes a document and turns a failure into a visible marker string, and
 * loaded() reads bytes into a document and returns the TResult. The tests go in this order: how a
 * path and a filter index pick a kind, round trips, what given bytes read as, and damaged or
 * oversized input that must leave the previous content in place. After those come the splitting of
 * long paragraphs, the dropping of script links, list markers in plain text, and the by-file-name
 * wrappers.
 */
#include "tdocumentfile.h"

#include "readlimits.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

// Lets DocumentKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DocumentKind)

namespace {
// Returns the saved bytes, or "<failed: reason>" on failure, so a later startsWith or contains
// check fails and its message shows the reason instead of an empty array.
QByteArray saved(const QTextDocument &document, DocumentKind kind)
{
    // The buffer must be open for writing before save writes into it; buffer.data() then holds
    // everything written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const TResult r = TDocumentFile::save(document, buffer, kind);
    return r ? buffer.data() : QByteArray("<failed: ") + r.reason().toUtf8() + '>';
}

// Wraps the bytes in a read-only QBuffer so load reads from a device, as it would from a file; the
// tests expect a refused load to leave the given document as it was.
TResult loaded(QTextDocument &document, const QByteArray &bytes, DocumentKind kind)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return TDocumentFile::load(document, buffer, kind);
}

// A picture the reader keeps but cannot draw (a Macintosh PICT).
QByteArray macPicture(const char *hex)
{
    // picw and pich make the picture 20 x 20; hex is the picture data as RTF hex digits, so "0102"
    // gives two bytes.
    return QByteArray("{\\pict\\macpict\\picw20\\pich20 ") + hex + '}';
}
} // namespace

// Each private slot is one test; a slot with a _data partner runs once for each row that partner
// adds.
class TestTDocumentFile : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a path, the save dialog's filter index, and the kinds kindForLoad(path) and
    // kindForSave(path, filterIndex) must return; loading goes by the extension alone, while some
    // filter indexes override the extension when saving.
    void kinds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<DocumentKind>("load");
        QTest::addColumn<DocumentKind>("save");
        QTest::newRow("rtf") << "/d/Report.rtf" << 1 << DocumentKind::Rtf << DocumentKind::Rtf;
        QTest::newRow("doc is rtf") << "/d/old.doc" << 3 << DocumentKind::Rtf << DocumentKind::Rtf;
        // Unknown and missing extensions fall back to RTF both ways; "/d.x/README" has a dot only
        // in its folder name, so the extension must be taken from the file name alone.
        QTest::newRow("unknown extension")
            << "/d/file.xyz" << 13 << DocumentKind::Rtf << DocumentKind::Rtf;
        QTest::newRow("no extension")
            << "/d.x/README" << 13 << DocumentKind::Rtf << DocumentKind::Rtf;
        QTest::newRow("rtc") << "/d/a.rtc" << 2 << DocumentKind::Compressed
                             << DocumentKind::Compressed;
        // Only the lower-case ".rtc" means compressed RTF; ".RTC" is read and written as plain
        // RTF.
        QTest::newRow("RTC upper is plain rtf")
            << "/d/a.RTC" << 1 << DocumentKind::Rtf << DocumentKind::Rtf;
        QTest::newRow("template") << "/d/t.mvt" << 4 << DocumentKind::Template
                                  << DocumentKind::Template;
        QTest::newRow("txt") << "/d/n.txt" << 6 << DocumentKind::PlainAnsi
                             << DocumentKind::PlainAnsi;
        // Loading compares the plain-text group in lower case, saving as written.
        QTest::newRow("Notes.TXT")
            << "/d/Notes.TXT" << 1 << DocumentKind::PlainAnsi << DocumentKind::Rtf;
        QTest::newRow("cpp") << "/d/main.cpp" << 8 << DocumentKind::PlainAnsi
                             << DocumentKind::PlainAnsi;
        QTest::newRow("html") << "/d/p.html" << 11 << DocumentKind::PlainAnsi
                              << DocumentKind::PlainAnsi;
        QTest::newRow("unicode filter wins")
            << "/d/u.rtf" << 5 << DocumentKind::Rtf << DocumentKind::PlainUtf16;
        // The package types in any letter case; the types after the plain-text ones by filter.
        QTest::newRow("docx") << "/d/w.docx" << 1 << DocumentKind::Docx << DocumentKind::Docx;
        QTest::newRow("odt") << "/d/o.odt" << 14 << DocumentKind::Odt << DocumentKind::Odt;
        QTest::newRow("ODT") << "/d/o.ODT" << 1 << DocumentKind::Odt << DocumentKind::Odt;
        // A .md file is read as RTF, but filter 16 saves it as Markdown.
        QTest::newRow("md") << "/d/r.md" << 16 << DocumentKind::Rtf << DocumentKind::Markdown;
        QTest::newRow("odt filter wins")
            << "/d/o.rtf" << 14 << DocumentKind::Rtf << DocumentKind::Odt;
        QTest::newRow("html filter")
            << "/d/p.html" << 15 << DocumentKind::PlainAnsi << DocumentKind::Html;
        QTest::newRow("markdown filter")
            << "/d/p.txt" << 16 << DocumentKind::PlainAnsi << DocumentKind::Markdown;
    }
    void kinds()
    {
        QFETCH(QString, path);
        QFETCH(int, filterIndex);
        QFETCH(DocumentKind, load);
        QFETCH(DocumentKind, save);
        QCOMPARE(TDocumentFile::kindForLoad(path), load);
        QCOMPARE(TDocumentFile::kindForSave(path, filterIndex), save);
    }

    // Every kind written to memory and read back: the bytes start as the
    // format says, the text comes back whole, formatting only through RTF.
    void roundTripInMemory_data()
    {
        // start is the prefix the saved bytes must begin with; keepsFormatting says whether the
        // bold first word survives the trip.
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("keepsFormatting");
        QTest::newRow("rtf") << DocumentKind::Rtf << QByteArray("{\\rtf") << true;
        // RFC 1950 header: deflate with a 32K window, level 1 ("fastest").
        QTest::newRow("rtc") << DocumentKind::Compressed << QByteArray("\x78\x01") << true;
        QTest::newRow("mvt") << DocumentKind::Template << QByteArray("{\\rtf") << true;
        // PlainAnsi writes UTF-8, so "ß" comes out as the two bytes C3 9F.
        QTest::newRow("ansi is utf-8")
            << DocumentKind::PlainAnsi << QByteArray("Stra\xC3\x9F") << false;
        // PlainUtf16 writes little-endian UTF-16 behind an FF FE byte-order mark, so 'S' is 53 00;
        // the length 6 is given because the literal holds NUL bytes, where a plain char*
        // constructor would stop.
        QTest::newRow("utf16 with bom")
            << DocumentKind::PlainUtf16 << QByteArray("\xFF\xFES\0t\0", 6) << false;
        // ODT is a zip package, so it starts with the zip local file header signature PK 03 04.
        QTest::newRow("odt") << DocumentKind::Odt << QByteArray("PK\x03\x04") << true;
    }
    void roundTripInMemory()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, start);
        QFETCH(bool, keepsFormatting);
        // Holds a two-byte UTF-8 letter, a three-byte euro sign, an emoji outside the BMP (a
        // surrogate pair in QString) and a line break, so characters of each encoded width are
        // written and read back.
        const QString text = QStringLiteral("Stra\u00dfe \u20ac \U0001F600\nline two");
        QTextDocument document;
        document.setPlainText(text);
        QTextCursor bold(&document);
        // Selects from the start over the first word, which becomes bold.
        bold.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        bold.mergeCharFormat(f);

        const QByteArray bytes = saved(document, kind);
        // On failure prints the first 40 bytes as hex, which also shows the "<failed: ...>" marker
        // from saved().
        QVERIFY2(bytes.startsWith(start), bytes.left(40).toHex().constData());

        QTextDocument reopened;
        // The target already holds text, so the comparison below shows that load replaces it
        // rather than appending.
        reopened.setPlainText(QStringLiteral("previous"));
        const TResult r = loaded(reopened, bytes, kind);
        QVERIFY2(r, qPrintable(r.reason()));
        QCOMPARE(r.warnings(), QStringList());
        QCOMPARE(reopened.toPlainText(), text);
        // A loaded document must look freshly opened: not modified, and with no undo history from
        // the load itself.
        QVERIFY(!reopened.isModified());
        QVERIFY(!reopened.isUndoAvailable());
        QTextCursor first(&reopened);
        // At position 1, charFormat() reports the format of the character before the cursor, here
        // the bold 'S'.
        first.setPosition(1);
        QCOMPARE(first.charFormat().fontWeight() == QFont::Bold, keepsFormatting);
    }

    // What reading makes of given bytes, warnings included.
    void load_data()
    {
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning"); ///< a part of the one warning; empty: none
        // The RTF kind reads bytes without an RTF header as plain text, and CR LF becomes a single
        // line break.
        QTest::newRow("rtf kind, plain content")
            << DocumentKind::Rtf << QByteArray("just text\r\nsecond") << "just text\nsecond"
            << QString();
        // The plain kind does not look for RTF: the control words stay as literal text.
        QTest::newRow("txt kind, rtf content")
            << DocumentKind::PlainAnsi << QByteArray("{\\rtf1 a}") << "{\\rtf1 a}" << QString();
        // E9 and 80 do not form valid UTF-8 here, so the bytes are read as Windows-1252, where E9
        // is é and 80 is the euro sign.
        QTest::newRow("windows-1252 when not utf-8")
            << DocumentKind::PlainAnsi << QByteArray("caf\xE9 \x80") << "caf\u00e9 \u20ac"
            << QString();
        // An FE FF byte-order mark switches even the ANSI kind to big-endian UTF-16, so 00 68 00
        // 69 reads as "hi".
        QTest::newRow("utf-16 big endian bom")
            << DocumentKind::PlainAnsi << QByteArray("\xFE\xFF\0h\0i", 6) << "hi" << QString();
        // A PICT the reader keeps but cannot draw becomes one object character, U+FFFC, with one
        // placeholder warning.
        QTest::newRow("one placeholder picture")
            << DocumentKind::Rtf << "{\\rtf1 a" + macPicture("0102") + "b}"
            << "a\uFFFCb"
            << "A picture is shown as a placeholder";
        // Three placeholders still give a single warning, and it carries the count.
        QTest::newRow("three placeholder pictures in a template")
            << DocumentKind::Template
            << "{\\rtf1 " + macPicture("01") + macPicture("02") + macPicture("03") + "}"
            << "\uFFFC\uFFFC\uFFFC"
            << "3 pictures are shown as placeholders";
        // compress() wraps the whole string, so "more" lies inside the stream after the closing
        // brace and is dropped with a warning.
        QTest::newRow("compressed, text after the end")
            << DocumentKind::Compressed << TDocumentFile::compress("{\\rtf1 text}more") << "text"
            << "Text after the end of the document was ignored.";
    }
    void load()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QTextDocument document;
        const TResult r = loaded(document, bytes, kind);
        QVERIFY2(r, qPrintable(r.reason()));
        QCOMPARE(document.toPlainText(), text);
        if (warning.isEmpty()) {
            QCOMPARE(r.warnings(), QStringList());
        } else {
            QCOMPARE(r.warnings().size(), 1);
            QVERIFY2(r.warnings().first().contains(warning), qPrintable(r.warnings().first()));
        }
    }

    // Each row is compressed input the reader must refuse: garbage, the first half of a good
    // stream, nothing at all, and a good stream with its last byte changed.
    void damagedCompressedKeepsContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = TDocumentFile::compress("{\\rtf1 hello}");
        QTest::newRow("garbage") << QByteArray("this is not zlib at all");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("empty") << QByteArray();
        QByteArray flipped = good;
        // In the zlib format the last four bytes are the Adler-32 trailer, so changing one of them
        // leaves the deflate data whole and only the checksum check can catch it.
        flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x55); // checksum
        QTest::newRow("bad checksum") << flipped;
    }
    void damagedCompressedKeepsContent()
    {
        QFETCH(QByteArray, bytes);
        QTextDocument document;
        document.setPlainText(QStringLiteral("previous content"));
        const TResult r = loaded(document, bytes, DocumentKind::Compressed);
        QVERIFY(!r);
        QVERIFY(!r.reason().isEmpty());
        // A refused load leaves the earlier text in place.
        QCOMPARE(document.toPlainText(), QStringLiteral("previous content"));
        QByteArray inflated;
        // decompress() by itself also returns false for each of these inputs.
        QVERIFY(!TDocumentFile::decompress(bytes, &inflated));
    }

    // More than the editor holds is refused before it is held, and the document
    // keeps what it had.
    void refusesWhatTheEditorCannotHold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("reason");
        // One byte more than ReadLimits::MaxPlainText; the refusal reason states the limit as 32
        // MiB.
        QTest::newRow("plain text over its limit") << QByteArray(ReadLimits::MaxPlainText + 1,
            'x') << DocumentKind::PlainAnsi << QStringLiteral("plain text of up to 32 MiB");
        QByteArray big = "{\\rtf1 ";
        // The 7-byte header plus MaxInflated letters inflate beyond the limit, while compress()
        // keeps the input itself small.
        big += QByteArray(ReadLimits::MaxInflated, 'a');
        QTest::newRow("compressed beyond what the editor opens") << TDocumentFile::compress(
            big) << DocumentKind::Compressed << QStringLiteral("inflates to more than 256 MiB");
    }
    void refusesWhatTheEditorCannotHold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DocumentKind, kind);
        QFETCH(QString, reason);
        QTextDocument document;
        document.setPlainText(QStringLiteral("previous content"));
        const TResult r = loaded(document, bytes, kind);
        QVERIFY(!r);
        QVERIFY2(r.reason().contains(reason), qPrintable(r.reason()));
        QCOMPARE(document.toPlainText(), QStringLiteral("previous content"));
    }

    // A paragraph longer than the layout takes in good time becomes paragraphs of
    // that length, at spaces, with all of its text; a list item stays one item.
    void longParagraphsAreSplit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("text");
        // 30,000 five-character words make 150,000 characters in one paragraph, with a space after
        // each word for the cuts.
        const QString words = QStringLiteral("word ").repeated(30'000);
        QTest::newRow("plain text line") << words.toUtf8() << DocumentKind::PlainAnsi << words;
        // 100,000 characters without a space, so no cut can fall at a space.
        const QString unbroken(100'000, u'x');
        QTest::newRow("plain text without spaces")
            << unbroken.toUtf8() << DocumentKind::PlainAnsi << unbroken;
        // One list item (list 1, override ls1) holding all the words, to check that splitting it
        // still leaves a single list item.
        QTest::newRow("RTF list item")
            << "{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc0}}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 "
                + words.toLatin1() + "\\par}"
            << DocumentKind::Rtf << words;
    }
    void longParagraphsAreSplit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DocumentKind, kind);
        QFETCH(QString, text);
        QTextDocument document;
        const TResult r = loaded(document, bytes, kind);
        QVERIFY2(r, qPrintable(r.reason()));
        QVERIFY(r.warnings().join(u' ').contains(QLatin1String("are split")));
        QString joined;
        int items = 0;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
            // length() counts the block separator, hence the - 1.
            QVERIFY(b.length() - 1 <= ReadLimits::MaxParagraph);
            if (b.next().isValid()) { // cut at a space where there is one, never short
                // Every paragraph but the last must end at a space when the text has spaces, and
                // must hold more than half the limit, so the text is not broken into many short
                // pieces.
                QVERIFY(b.text().endsWith(u' ') || !text.contains(u' '));
                QVERIFY(b.length() - 1 > ReadLimits::MaxParagraph / 2);
            }
            joined += b.text();
            if (b.textList()) ++items;
        }
        // The paragraphs joined again must give back the text; trimmed() allows for whitespace at
        // either end.
        QCOMPARE(joined.trimmed(), text.trimmed());
        // Only the RTF row has a list, and exactly one of its paragraphs keeps the list.
        QCOMPARE(items, kind == DocumentKind::Rtf ? 1 : 0);
    }

    // HTML and Markdown keep a link's text but never a target that runs a script, however
    // its scheme is written; other links stay.
    void scriptLinksLeftOut_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("kept");
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // The scheme check ignores letter case and leading whitespace.
        QTest::newRow("letter case and a leading space") << " JavaScript:alert(1)" << false;
        // A tab inside the scheme still counts as javascript:.
        QTest::newRow("tab inside the scheme") << "java\tscript:alert(1)" << false;
        QTest::newRow("vbscript") << "vbscript:msgbox" << false;
        // Only the scheme is checked, so "javascript:" later in the path keeps the link.
        QTest::newRow("web address") << "https://example.com/javascript:" << true;
        QTest::newRow("local file") << "file:///tmp/a.rtf" << true;
    }
    void scriptLinksLeftOut()
    {
        QFETCH(QString, href);
        QFETCH(bool, kept);
        QTextDocument document;
        QTextCursor c(&document);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(href);
        c.insertText(QStringLiteral("Click here"), link);
        const QString html = QString::fromUtf8(saved(document, DocumentKind::Html));
        QVERIFY(html.contains(QLatin1String("Click here")));
        // "href=" appears in the HTML only when the link target is kept.
        QCOMPARE(html.contains(QLatin1String("href=")), kept);
        const QString md = QString::fromUtf8(saved(document, DocumentKind::Markdown));
        QVERIFY(md.contains(QLatin1String("Click here")));
        // Markdown writes a link as [text](target), so "](" shows that the target was kept.
        QCOMPARE(md.contains(QLatin1String("](")), kept);
    }

    // Plain text shows list items with the marker the document shows, then a tab.
    void plainTextKeepsListMarkers()
    {
        QTextDocument document;
        QTextCursor c(&document);
        c.insertText(QStringLiteral("Shopping"));
        c.insertBlock();
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        c.createList(bullets);
        c.insertText(QStringLiteral("bread"));
        c.insertBlock();
        c.insertText(QStringLiteral("milk"));
        c.insertBlock();
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        // Called inside the bulleted list's block, createList starts a new decimal list for this
        // block.
        c.createList(numbers);
        c.insertText(QStringLiteral("first"));
        c.insertBlock();
        c.insertText(QStringLiteral("second"));
        c.insertBlock();
        // A default block format takes the last paragraph out of any list.
        c.setBlockFormat(QTextBlockFormat());
        c.insertText(QStringLiteral("done"));

        // Bullets come out as U+2022 and decimal items as "1." and "2.", each followed by a tab.
        const QString expected
            = QStringLiteral("Shopping\n\u2022\tbread\n\u2022\tmilk\n1.\tfirst\n2.\tsecond\ndone");
        QCOMPARE(TDocumentFile::plainTextOf(document), expected);
        // Saving as PlainAnsi writes the same text as plainTextOf().
        QCOMPARE(QString::fromUtf8(saved(document, DocumentKind::PlainAnsi)), expected);
        // and from RTF as word processors write a numbered list
        QTextDocument fromRtf;
        // levelnfc0 is a decimal level; \ls1 puts both paragraphs in list 7, and the second \pard,
        // which has no \ls, ends the list.
        QVERIFY(loaded(fromRtf,
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid7}}"
            "{\\listoverridetable{\\listoverride\\listid7\\ls1}}"
            "\\pard\\ls1 one\\par two\\par\\pard after\\par}",
            DocumentKind::Rtf));
        QCOMPARE(TDocumentFile::plainTextOf(fromRtf), QStringLiteral("1.\tone\n2.\ttwo\nafter"));
    }

    // The by-file-name wrappers: reasons for missing files, and a failed
    // write leaves nothing behind.
    void files()
    {
        QTemporaryDir dir;
        QTextDocument document;
        document.setPlainText(QStringLiteral("Compressed text\nsecond line \u00e9\u4e2d"));
        const QString rtc = dir.filePath("doc.rtc");
        TResult r = TDocumentFile::save(document, rtc, DocumentKind::Compressed);
        QVERIFY2(r, qPrintable(r.reason()));
        QTextDocument reopened;
        // The kind comes from the ".rtc" extension, so this also checks that kindForLoad agrees
        // with the kind that was saved.
        r = TDocumentFile::load(reopened, rtc, TDocumentFile::kindForLoad(rtc));
        QVERIFY2(r, qPrintable(r.reason()));
        QCOMPARE(reopened.toPlainText(), document.toPlainText());

        // A missing file gives a reason and leaves the document loaded above untouched.
        r = TDocumentFile::load(reopened, QStringLiteral("/nonexistent/x.rtf"), DocumentKind::Rtf);
        QVERIFY(!r);
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(reopened.toPlainText(), document.toPlainText());

        // A folder that cannot exist (its parent is a file): even root cannot write there.
        const QString blocker = dir.filePath("plain-file");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        for (const DocumentKind kind : { DocumentKind::Rtf, DocumentKind::Compressed }) {
            // Both kinds must fail because blocker is a file, so blocker/doc.rtf has no folder to
            // go in.
            r = TDocumentFile::save(document, blocker + "/doc.rtf", kind);
            QVERIFY(!r);
            QVERIFY(!r.reason().isEmpty());
        }
        // Only the saved .rtc and the blocker are left; no partly written or temporary file from
        // the failed saves is in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            (QStringList { "doc.rtc", "plain-file" }));
    }
};

QTEST_MAIN(TestTDocumentFile)
#include "tst_tdocumentfile.moc"
