/*
 * Tests a Hunspell-based spell checker through its public interface: which words in a text get
 * flagged, suggestions, a dictionary stored in a non-UTF-8 encoding, a personal word list kept on
 * disk, a session-wide ignore list, and matching wanted language tags to installed dictionaries.
 * initTestCase has to run first, because it redirects the personal list into a temporary folder,
 * writes the small test dictionary and sets the dictionary search paths. Qt Test runs the slots in
 * declaration order, so the words that later slots add to the personal list are not yet present
 * when misspelt runs.
 */
#include "tspellchecker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes each span that misspelt returns, in order, and joins the words with commas. A text with
// nothing flagged gives an empty string, which is what the "" rows expect.
QString flaggedWords(const TSpellChecker &checker, const QString &text)
{
    QStringList words;
    for (const TWordSpan &w : checker.misspelt(text))
        words << text.mid(w.start, w.length);
    return words.join(QLatin1Char(','));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestTSpellChecker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void misspelt_data();
    void misspelt();
    void suggestions();
    void dictionaryInItsOwnEncoding();
    void personalListSurvivesRestart();
    void ignoreAllLastsTheSession();
    void languageMatching_data();
    void languageMatching();

private:
    QTemporaryDir m_dir;
};

void TestTSpellChecker::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every later AddToPersonal writes into the temporary folder, so the file checked after a
    // restart holds only what that test added.
    TSpellChecker::SetPersonalListPathOverride(m_dir.filePath(QStringLiteral("words.txt")));
    // A small dictionary in ISO-8859-1 beside the system's folder: the system's
    // English dictionaries are UTF-8, and the conversion must be exercised.
    const QString folder = m_dir.filePath(QStringLiteral("dicts"));
    QVERIFY(QDir().mkpath(folder));
    // The SET line names the dictionary's encoding, and both files are written as raw bytes in
    // that encoding; dictionaryInItsOwnEncoding expects encoding() to report this name.
    writeFile(folder + QStringLiteral("/de_TEST.aff"),
        "SET ISO8859-1\nTRY esianrtolcdugmfphbyvkw\xdf\xfc\n");
    // In Hunspell's format the first line of a .dic file is the entry count, here 3 for the three
    // words after it.
    writeFile(folder + QStringLiteral("/de_TEST.dic"),
        "3\ngr\xfc\xdf"
        "e\nstra\xdf"
        "e\ncaf\xe9\n");
    // The temporary folder is searched first and the system folder second. languageMatching
    // expects de_TEST from the first and en_US and en_GB from the second.
    TSpellChecker::SetSearchPathsOverride({ folder, QStringLiteral("/usr/share/hunspell") });
    // Skipping inside initTestCase skips every test of this class.
    if (TSpellChecker::MatchLanguage(QStringLiteral("en_US")).isEmpty())
        QSKIP("The English (US) Hunspell dictionary is not installed.");
}

void TestTSpellChecker::misspelt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flagged");
    QTest::newRow("typos") << "Teh quick brwon fox"
                           << "Teh,brwon";
    QTest::newRow("correct") << "the quick brown fox"
                             << "";
    QTest::newRow("capitals only") << "HTTP and NASA"
                                   << "";
    QTest::newRow("digits") << "R2D2 met abc123 and x86"
                            << "";
    // An address is skipped as a whole, even though it contains words that are flagged elsewhere,
    // such as "teh" and "brwon".
    QTest::newRow("web address") << "see http://x.org/teh now"
                                 << "";
    QTest::newRow("www address") << "at www.brwon-fox.com"
                                 << "";
    QTest::newRow("mail address") << "write to teh@brwon.org"
                                  << "";
    QTest::newRow("apostrophes") << "don't say it\u2019s wrong"
                                 << "";
    // The flagged span leaves out the brackets, quotes and commas around a word.
    QTest::newRow("punctuation around") << "(brwon), \"teh\"."
                                        << "brwon,teh";
    // A hyphenated word is one span: "brwon-ish" is flagged whole, while "well-known" and
    // "self-made" pass.
    QTest::newRow("hyphenated") << "well-known self-made brwon-ish"
                                << "brwon-ish";
    // U+FFFC ends a word just as a space would, so only "teh" before it is flagged.
    QTest::newRow("object placeholder") << "teh\uFFFCfox"
                                        << "teh";
}

void TestTSpellChecker::misspelt()
{
    QFETCH(QString, text);
    QFETCH(QString, flagged);
    const TSpellChecker checker(QStringLiteral("en_US"));
    QVERIFY(checker.isValid());
    QCOMPARE(flaggedWords(checker, text), flagged);
}

void TestTSpellChecker::suggestions()
{
    // The hyphenated tag is accepted here as well, and the second argument caps the list at 5.
    const TSpellChecker checker(QStringLiteral("en-US"));
    const QStringList s = checker.suggestions(QStringLiteral("brwon"), 5);
    QVERIFY(s.size() <= 5);
    QVERIFY2(s.contains(QStringLiteral("brown")), qPrintable(s.join(',')));
}

void TestTSpellChecker::dictionaryInItsOwnEncoding()
{
    const TSpellChecker checker(QStringLiteral("de_TEST"));
    QVERIFY(checker.isValid());
    QCOMPARE(checker.encoding(), QStringLiteral("ISO8859-1"));
    QCOMPARE(
        flaggedWords(checker, QStringLiteral("gr\u00fc\u00dfe stra\u00dfe caf\u00e9")), QString());
    QCOMPARE(flaggedWords(checker, QStringLiteral("gr\u00fcsse")), QStringLiteral("gr\u00fcsse"));
    QVERIFY(checker.suggestions(QStringLiteral("gr\u00fcsse"))
                .contains(QStringLiteral("gr\u00fc\u00dfe")));
    // Not representable in ISO-8859-1: never passed, never flagged.
    QCOMPARE(flaggedWords(checker, QStringLiteral("\u017elu\u0165")), QString());
}

void TestTSpellChecker::personalListSurvivesRestart()
{
    const TSpellChecker checker(QStringLiteral("en_US"));
    // The word is unknown at first, so the later pass shows that adding it took effect.
    QVERIFY(!checker.isCorrect(QStringLiteral("Zo\u00ebtessa")));
    QVERIFY(TSpellChecker::AddToPersonal(QStringLiteral("Zo\u00ebtessa")));
    QVERIFY(TSpellChecker::AddToPersonal(QStringLiteral("brwon")));
    // A checker that already exists sees the added word immediately.
    QVERIFY(checker.isCorrect(QStringLiteral("Zo\u00ebtessa")));

    TSpellChecker::ResetSession(); // what a new start of the program reads
    QFile f(TSpellChecker::PersonalListPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds one word per line, in the order the words were added.
    QCOMPARE(f.readAll(), QByteArray("Zo\xc3\xabtessa\nbrwon\n"));
    // A checker for another language reads the same list, so "brwon" is no longer flagged while
    // "teh" still is.
    const TSpellChecker after(QStringLiteral("en_GB"));
    QVERIFY(after.isCorrect(QStringLiteral("Zo\u00ebtessa")));
    QCOMPARE(flaggedWords(after, QStringLiteral("teh brwon")), QStringLiteral("teh"));
}

void TestTSpellChecker::ignoreAllLastsTheSession()
{
    const TSpellChecker a(QStringLiteral("en_US"));
    const TSpellChecker b(QStringLiteral("en_GB"));
    QVERIFY(!a.isCorrect(QStringLiteral("qwzx")));
    TSpellChecker::IgnoreAll(QStringLiteral("qwzx"));
    QVERIFY(a.isCorrect(QStringLiteral("qwzx")));
    // IgnoreAll applies to every checker, whatever its language.
    QVERIFY(b.isCorrect(QStringLiteral("qwzx")));
    TSpellChecker::ResetSession();
    // ResetSession clears the ignore list, so the same checker flags the word again.
    QVERIFY(!a.isCorrect(QStringLiteral("qwzx")));
}

void TestTSpellChecker::languageMatching_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("matched");
    QTest::newRow("exact") << "en_GB"
                           << "en_GB";
    QTest::newRow("hyphen") << "en-US"
                            << "en_US";
    // With no dictionary for the region, any dictionary of the same language is taken.
    QTest::newRow("other region") << "de_AT"
                                  << "de_TEST";
    QTest::newRow("language only") << "de"
                                   << "de_TEST";
    QTest::newRow("not installed") << "fi_FI"
                                   << "";
}

void TestTSpellChecker::languageMatching()
{
    QFETCH(QString, wanted);
    QFETCH(QString, matched);
    QCOMPARE(TSpellChecker::MatchLanguage(wanted), matched);
    // ChooseLanguage takes the first preference that matches. "fi" matches nothing here, so the
    // result is the wanted tag's match, or en_US when nothing matches.
    QCOMPARE(TSpellChecker::ChooseLanguage({ QStringLiteral("fi"), wanted }),
        matched.isEmpty() ? QStringLiteral("en_US") : matched);
}

QTEST_GUILESS_MAIN(TestTSpellChecker)
#include "tst_tspellchecker.moc"
