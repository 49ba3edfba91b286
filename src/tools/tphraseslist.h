#pragma once

/// @file tphraseslist.h
/// The phrase list file of the custom text dialog, free of any window.

#include <QList>
#include <QStringList>

/// Reading and writing the phrase list file ("WrdTextPhrasesList.dat"): one
/// phrase per line, lines ended by CR LF, every line a phrase (empty ones
/// inside included), no header.
class TPhrasesList {
public:
    enum class ReadResult {
        Read, ///< the file was read
        Missing, ///< there is no file yet
        Unreadable, ///< a file exists but cannot be read: it must not be overwritten
    };

    /// Reads the list at fileName. Text is UTF-8, or Windows-1252 when it is
    /// not valid UTF-8 (files of older versions), so that no character is lost.
    static ReadResult Read(const QString &fileName, QStringList *phrases, QString *error = nullptr);
    /// The phrases of a list file's bytes, decoded as Read() decodes them.
    static QStringList FromBytes(const QByteArray &bytes);
    /// The bytes Write() writes for phrases.
    static QByteArray ToBytes(const QStringList &phrases);
    /// Replaces the file with phrases in UTF-8 through QSaveFile: a failure
    /// leaves the previous file; error then says why.
    static bool Write(
        const QString &fileName, const QStringList &phrases, QString *error = nullptr);

    /// The list without the entries at rows (out-of-range rows ignored), and
    /// the row to make current afterwards: the entry that took the place of
    /// the first removed one, or the last entry; -1 when the list is empty.
    static QStringList Remove(const QStringList &phrases, QList<int> rows, int *current);
};
