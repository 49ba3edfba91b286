#pragma once

#include "tresult.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

/// One installed Hunspell dictionary: its language tag as the file names it
/// ("en_GB") and its two files.
struct TDictionaryInfo {
    QString language;
    QString affPath;
    QString dicPath;
};

/// A word of a paragraph's text: its offset and length in UTF-16 units.
struct TWordSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TWordSpan &) const = default;
};

/// Spelling over one Hunspell dictionary, with the rules for what counts as a
/// word to check, the user's personal word list and the session's ignored
/// words. Needs no window.
///
/// Words go to Hunspell in the dictionary's own encoding (its SET line); a
/// word that encoding cannot represent is never passed and counts as correct,
/// since the dictionary cannot judge it. Answers are cached per word.
///
/// The personal list ("Add to Dictionary") and the ignored words ("Ignore
/// All") are shared by every checker of the process: a word added or ignored
/// through one is known to all from then on.
class TSpellChecker {
public:
    /// Opens the installed dictionary for language ("en_GB" or "en-GB");
    /// isValid() tells whether one was found and read.
    explicit TSpellChecker(const QString &language);
    ~TSpellChecker();
    TSpellChecker(const TSpellChecker &) = delete;
    TSpellChecker &operator=(const TSpellChecker &) = delete;

    bool isValid() const { return m_hunspell != nullptr; }
    /// The dictionary's language tag, as its file is named.
    QString language() const { return m_language; }
    /// The dictionary's encoding as its SET line names it.
    QString encoding() const { return m_encoding; }

    /// True when word is spelt correctly, personal, ignored, or cannot be
    /// represented in the dictionary's encoding. Call only on a word that
    /// checkableWords() found; a checker without a dictionary accepts all.
    bool isCorrect(const QString &word) const;
    /// Up to max suggestions for word, best first.
    QStringList suggestions(const QString &word, int max = 5) const;
    /// The words of text that checkableWords() finds and isCorrect() rejects.
    QList<TWordSpan> misspelt(const QString &text) const;

    /// The words of a paragraph's text that are checked: runs of letters with
    /// inner apostrophes and hyphens (a compound is right when the dictionary
    /// lists it or all its parts), skipping words in capitals only, words with digits,
    /// and web and mail addresses (with everything attached to them).
    static QList<TWordSpan> checkableWords(const QString &text);

    /// Ignores word in every checker until the program ends.
    static void IgnoreAll(const QString &word);
    /// Adds word to the personal list: known at once to every checker, and
    /// written to the list file (QSaveFile, one word a line, UTF-8). The
    /// result carries the reason when the file could not be written; the
    /// word is known for this session all the same.
    static TResult AddToPersonal(const QString &word);
    /// The words of the personal list file.
    static QStringList PersonalWords();
    /// In the user's data folder; SetPersonalListPathOverride() replaces it (tests).
    static QString PersonalListPath();
    static void SetPersonalListPathOverride(const QString &path);
    /// Forgets the session's ignored words and reads the personal list again,
    /// as a new start of the program would (tests).
    static void ResetSession();

    /// The folders searched for dictionaries, in order: $DICPATH, the user's
    /// own, then the system's. SetSearchPathsOverride() replaces them (tests).
    static QStringList SearchPaths();
    static void SetSearchPathsOverride(const QStringList &paths);
    /// Every installed dictionary by language; the first folder holding a
    /// language wins. Sorted by language.
    static QList<TDictionaryInfo> AvailableDictionaries();
    /// The installed language best matching wanted ("de_CH" for "de-CH", else
    /// any "de_xx"); empty when none matches.
    static QString MatchLanguage(const QString &wanted);
    /// The first of preferred that an installed dictionary matches, else
    /// English, else the first installed; empty when none is installed.
    static QString ChooseLanguage(const QStringList &preferred);

    /// A checker for language shared by all its users while one lives.
    static std::shared_ptr<TSpellChecker> Shared(const QString &language);

private:
    bool lookUp(const QString &word) const;
    QByteArray encode(const QString &word, bool *ok) const;
    QString decode(const std::string &bytes) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    QString m_encoding;
    bool m_utf8 = true;
    mutable QHash<QString, bool> m_cache;
};
