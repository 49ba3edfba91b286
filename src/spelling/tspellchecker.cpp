/*
 * Spell checking with Hunspell dictionaries, plus word lists that are shared by the whole process.
 * checkableWords() splits text into word spans, misspelt() keeps those that isCorrect() rejects,
 * and isCorrect() checks the session's ignored and personal words before a cached dictionary
 * lookup. Words pass through iconv when the dictionary is not UTF-8. Dictionaries are found by
 * scanning search folders for .dic/.aff pairs, and MatchLanguage() resolves a requested tag to one
 * of them. Shared() hands out one live checker per matched language. The personal list is read
 * lazily once, and each addition rewrites the whole file.
 */
#include "tspellchecker.h"

#include "tsavefile.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QHash>

#include <iconv.h>

namespace {

// What every checker of the process shares.
struct Session {
    // Held in memory only; ResetSession() clears it.
    QSet<QString> ignored;
    // The set answers lookups, and personalOrder keeps the same words in file order.
    // readPersonal() and AddToPersonal() keep the two in step.
    QSet<QString> personal;
    QStringList personalOrder; ///< as the file lists them, for writing it again
    bool personalRead = false;
    QString personalPathOverride;
    QStringList searchPathsOverride;
    // A separate flag, so that an empty override list still counts as an override (no folders at
    // all).
    bool searchPathsOverridden = false;
    // Keyed by the matched language. The entries are weak, so a checker is freed once its last
    // user drops it.
    QHash<QString, std::weak_ptr<TSpellChecker>> shared;
};

Session &session()
{
    static Session s;
    return s;
}

void readPersonal()
{
    Session &s = session();
    // The flag is set before the file opens, so a missing file is not retried on every call.
    if (s.personalRead) return;
    s.personalRead = true;
    QFile file(TSpellChecker::PersonalListPath());
    if (!file.open(QIODevice::ReadOnly)) return;
    // Trimming also removes the '\r' of CRLF lines. Blank lines and repeated words are skipped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (word.isEmpty() || s.personal.contains(word)) continue;
        s.personal.insert(word);
        s.personalOrder << word;
    }
}

// Characters that join letters into one word: apostrophes and the hyphen.
bool isJoiner(QChar c)
{
    // U+2019 is the typographic apostrophe.
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-');
}

bool isWordChar(QChar c)
{
    // Marks count as word characters, so combining accents stay inside their word.
    return c.isLetterOrNumber() || c.isMark();
}

bool isAddress(QStringView token)
{
    return token.contains(QLatin1String("://")) || token.contains(QLatin1Char('@'))
        || token.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// Hunspell names some encodings its own way.
QByteArray iconvName(const QString &encoding)
{
    const QString e = encoding.trimmed();
    // For example, "microsoft-cp1252" becomes "CP1252", because the 12-character prefix is
    // replaced by "CP".
    if (e.startsWith(QLatin1String("microsoft-cp"), Qt::CaseInsensitive))
        return "CP" + e.mid(12).toLatin1();
    if (e.compare(QLatin1String("TIS620-2533"), Qt::CaseInsensitive) == 0) return "TIS-620";
    return e.toLatin1();
}

// Converts between two encodings with iconv; false when a character has no
// representation in the target or the pair is unknown.
bool convert(const QByteArray &from, const QByteArray &to, const QByteArray &in, QByteArray *out)
{
    // Words are converted one by one as the user types: each pair of encodings is
    // opened once per thread and kept, not opened and closed for every word; they are
    // closed when the thread ends (pool threads come and go over a session).
    struct Converters {
        // Keyed by "from>to". Failed opens are stored as -1 too, so an unknown pair is not tried
        // again, and the destructor skips them.
        QHash<QByteArray, iconv_t> open;
        ~Converters()
        {
            for (iconv_t cd : std::as_const(open))
                if (cd != iconv_t(-1)) iconv_close(cd);
        }
    };
    thread_local Converters converters;
    QHash<QByteArray, iconv_t> &open = converters.open;
    const QByteArray key = from + '>' + to;
    auto found = open.find(key);
    // iconv_open takes the target encoding first.
    if (found == open.end()) found = open.insert(key, iconv_open(to.constData(), from.constData()));
    iconv_t cd = found.value();
    if (cd == iconv_t(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    // The buffer holds four output bytes per input byte plus 16, so a 5-byte word gets 36.
    out->resize(in.size() * 4 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out->data();
    size_t dstLeft = size_t(out->size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // A conversion error or unconverted input left over means failure.
    if (r == size_t(-1) || srcLeft != 0) return false;
    out->resize(out->size() - qsizetype(dstLeft));
    return true;
}

} // namespace

TSpellChecker::TSpellChecker(const QString &language)
{
    readPersonal();
    // Without a matching dictionary, m_hunspell stays null. isCorrect() then accepts every word,
    // and suggestions() and misspelt() return nothing.
    const QString matched = MatchLanguage(language);
    for (const TDictionaryInfo &d : AvailableDictionaries()) {
        if (d.language != matched) continue;
        m_hunspell = std::make_unique<Hunspell>(
            QFile::encodeName(d.affPath).constData(), QFile::encodeName(d.dicPath).constData());
        m_language = d.language;
        m_encoding = QString::fromLatin1(m_hunspell->get_dict_encoding().c_str());
        // m_utf8 lets encode() and decode() skip iconv.
        m_utf8 = m_encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
        break;
    }
}

TSpellChecker::~TSpellChecker() = default;

QByteArray TSpellChecker::encode(const QString &word, bool *ok) const
{
    *ok = true;
    if (m_utf8) return word.toUtf8();
    QByteArray out;
    *ok = convert("UTF-8", iconvName(m_encoding), word.toUtf8(), &out);
    return out;
}

QString TSpellChecker::decode(const std::string &bytes) const
{
    const QByteArray in(bytes.data(), qsizetype(bytes.size()));
    if (m_utf8) return QString::fromUtf8(in);
    QByteArray out;
    // A failed decode yields an empty string, and suggestions() drops empty strings.
    if (!convert(iconvName(m_encoding), "UTF-8", in, &out)) return QString();
    return QString::fromUtf8(out);
}

bool TSpellChecker::lookUp(const QString &word) const
{
    // The cache belongs to this checker and is keyed by the exact word. It also holds the hyphen
    // parts checked below.
    if (auto it = m_cache.constFind(word); it != m_cache.constEnd()) return *it;
    bool representable = false;
    const QByteArray bytes = encode(word, &representable);
    // A word that the dictionary's encoding cannot hold cannot be in the dictionary, so it is not
    // flagged.
    bool correct = !representable || m_hunspell->spell(bytes.toStdString());
    // A compound the dictionary does not list is right when its parts are.
    if (!correct && word.contains(QLatin1Char('-'))) {
        const QStringList parts = word.split(QLatin1Char('-'));
        correct = std::all_of(
            parts.cbegin(), parts.cend(), [this](const QString &part) { return lookUp(part); });
    }
    m_cache.insert(word, correct);
    return correct;
}

bool TSpellChecker::isCorrect(const QString &word) const
{
    if (!m_hunspell || word.isEmpty()) return true;
    const Session &s = session();
    // The session lists are checked on every call and never cached, so an ignored or added word
    // takes effect at once.
    if (s.ignored.contains(word) || s.personal.contains(word)) return true;
    return lookUp(word);
}

QStringList TSpellChecker::suggestions(const QString &word, int max) const
{
    QStringList out;
    if (!m_hunspell) return out;
    bool representable = false;
    const QByteArray bytes = encode(word, &representable);
    if (!representable) return out;
    // Duplicates after decoding are dropped, and the loop stops once max words are collected.
    for (const std::string &s : m_hunspell->suggest(bytes.toStdString())) {
        const QString w = decode(s);
        if (!w.isEmpty() && !out.contains(w)) out << w;
        if (out.size() >= max) break;
    }
    return out;
}

QList<TWordSpan> TSpellChecker::misspelt(const QString &text) const
{
    QList<TWordSpan> out;
    if (!m_hunspell) return out;
    for (const TWordSpan &w : checkableWords(text)) {
        if (!isCorrect(text.mid(w.start, w.length))) out << w;
    }
    return out;
}

QList<TWordSpan> TSpellChecker::checkableWords(const QString &text)
{
    QList<TWordSpan> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        // One token between blanks (an object's placeholder counts as a blank).
        while (i < n && (text[i].isSpace() || text[i] == QChar::ObjectReplacementCharacter))
            ++i;
        int end = i;
        while (end < n && !text[end].isSpace() && text[end] != QChar::ObjectReplacementCharacter)
            ++end;
        if (isAddress(QStringView(text).mid(i, end - i))) {
            i = end;
            continue;
        }
        // The words inside the token: letters and marks, joined by inner apostrophes.
        int p = i;
        while (p < end) {
            // Leading punctuation of the token is skipped.
            while (p < end && !isWordChar(text[p]))
                ++p;
            const int start = p;
            bool digit = false, lower = false;
            while (p < end) {
                const QChar c = text[p];
                if (isWordChar(c)) {
                    digit |= c.isNumber();
                    lower |= c.isLower();
                    ++p;
                } else if (isJoiner(c) && p + 1 < end && text[p + 1].isLetter() && p > start) {
                    ++p;
                } else {
                    break;
                }
            }
            // Words with a digit or without any lowercase letter are left out, so "abc3" and
            // "NASA" are skipped and "Nasa" is kept.
            if (p > start && !digit && lower) out << TWordSpan { start, p - start };
        }
        i = end;
    }
    return out;
}

void TSpellChecker::IgnoreAll(const QString &word)
{
    session().ignored.insert(word);
}

TResult TSpellChecker::AddToPersonal(const QString &word)
{
    readPersonal();
    Session &s = session();
    // An empty or already known word succeeds without writing.
    if (word.isEmpty() || s.personal.contains(word)) return TResult::success();
    s.personal.insert(word);
    s.personalOrder << word;
    const QString path = PersonalListPath();
    // The whole list is rewritten, one word per line, in the order it was read and added.
    const TResult written = TSaveFile::write(
        path, s.personalOrder.join(QLatin1Char('\n')).toUtf8() + '\n', TSaveFile::Folder::Create);
    if (!written) {
        // The word stays known for this session; the file keeps what it had.
        return TResult::failure(
            QStringLiteral("The personal word list \"%1\" cannot be written.\n%2")
                .arg(QDir::toNativeSeparators(path), written.reason()));
    }
    return TResult::success();
}

QStringList TSpellChecker::PersonalWords()
{
    readPersonal();
    return session().personalOrder;
}

QString TSpellChecker::PersonalListPath()
{
    const Session &s = session();
    if (!s.personalPathOverride.isEmpty()) return s.personalPathOverride;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/personal-words.txt");
}

void TSpellChecker::SetPersonalListPathOverride(const QString &path)
{
    session().personalPathOverride = path;
    // Switching the path also clears the ignored words and reads the new file.
    ResetSession();
}

void TSpellChecker::ResetSession()
{
    Session &s = session();
    s.ignored.clear();
    s.personal.clear();
    s.personalOrder.clear();
    s.personalRead = false;
    readPersonal();
}

QStringList TSpellChecker::SearchPaths()
{
    const Session &s = session();
    // The override holds even when it is empty.
    if (s.searchPathsOverridden) return s.searchPathsOverride;
    QStringList paths;
    const QString env = qEnvironmentVariable("DICPATH");
    // DICPATH folders come first. Because AvailableDictionaries() keeps the first folder that has
    // a language, they win over the built-in folders.
    if (!env.isEmpty()) paths << env.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    paths << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/hunspell");
    paths << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/local/share/hunspell")
          << QStringLiteral("/usr/share/myspell") << QStringLiteral("/usr/share/myspell/dicts")
          << QStringLiteral("/usr/local/share/myspell");
    return paths;
}

void TSpellChecker::SetSearchPathsOverride(const QStringList &paths)
{
    Session &s = session();
    s.searchPathsOverride = paths;
    s.searchPathsOverridden = true;
    // Later Shared() calls build from the new folders. Checkers held elsewhere keep their
    // dictionaries.
    s.shared.clear();
}

QList<TDictionaryInfo> TSpellChecker::AvailableDictionaries()
{
    // A language tag as dictionary files are named ("en_GB", "de_DE_frami",
    // "sr-Latn"); hyphenation and thesaurus files do not look like one.
    static const QRegularExpression tag(QStringLiteral("^[a-z]{2,3}([_-][A-Za-z0-9]+)*$"));
    QList<TDictionaryInfo> out;
    QSet<QString> seen;
    for (const QString &folder : SearchPaths()) {
        const QDir dir(folder);
        for (const QFileInfo &dic : dir.entryInfoList({ QStringLiteral("*.dic") }, QDir::Files)) {
            // "en_GB.dic" gives "en_GB", while "hyph_en_GB" fails the tag because it starts with
            // four letters.
            const QString language = dic.completeBaseName();
            if (seen.contains(language) || !tag.match(language).hasMatch()) continue;
            const QString aff = dir.filePath(language + QStringLiteral(".aff"));
            // A .dic without an .aff beside it is ignored.
            if (!QFileInfo(aff).isFile()) continue;
            seen.insert(language);
            out << TDictionaryInfo { language, aff, dic.filePath() };
        }
    }
    // Sorted, so the base-language match and ChooseLanguage()'s fallback pick the alphabetically
    // first dictionary.
    std::sort(out.begin(), out.end(),
        [](const TDictionaryInfo &a, const TDictionaryInfo &b) { return a.language < b.language; });
    return out;
}

QString TSpellChecker::MatchLanguage(const QString &wanted)
{
    QString w = wanted;
    // The comparison ignores separator and case, so "en-gb" finds "en_GB". Failing that, "de-CH"
    // with only de_DE installed falls back to "de_DE".
    w.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (w.isEmpty()) return QString();
    const QList<TDictionaryInfo> all = AvailableDictionaries();
    for (const TDictionaryInfo &d : all) {
        QString l = d.language;
        if (l.replace(QLatin1Char('-'), QLatin1Char('_')).compare(w, Qt::CaseInsensitive) == 0)
            return d.language;
    }
    const QString base = w.section(QLatin1Char('_'), 0, 0).toLower();
    for (const TDictionaryInfo &d : all) {
        if (d.language.section(QRegularExpression(QStringLiteral("[_-]")), 0, 0) == base)
            return d.language;
    }
    return QString();
}

QString TSpellChecker::ChooseLanguage(const QStringList &preferred)
{
    for (const QString &p :
        preferred + QStringList { QStringLiteral("en_US"), QStringLiteral("en") }) {
        const QString m = MatchLanguage(p);
        if (!m.isEmpty()) return m;
    }
    const QList<TDictionaryInfo> all = AvailableDictionaries();
    // With no match, the first installed dictionary is used; the result is empty when none is
    // installed.
    return all.isEmpty() ? QString() : all.first().language;
}

std::shared_ptr<TSpellChecker> TSpellChecker::Shared(const QString &language)
{
    Session &s = session();
    const QString key = MatchLanguage(language);
    if (auto existing = s.shared.value(key).lock()) return existing;
    auto checker = std::make_shared<TSpellChecker>(key);
    // An invalid checker is returned but not kept, so a later call tries again.
    if (checker->isValid()) s.shared.insert(key, checker);
    return checker;
}
