#pragma once

#include <QString>
#include <QStringList>

/// The outcome of an operation the user can act on: success or failure with
/// the reason, and the warnings about recoverable damage that was skipped
/// (a picture shown as a placeholder, a table read as text).
///
/// The reason and every warning are complete sentences that a window may
/// show as they are. A failure may carry warnings too; a success never has a
/// reason. Engines return it and never show it: the caller decides.
class TResult {
public:
    /// A success without warnings.
    TResult() = default;

    static TResult success() { return {}; }
    static TResult failure(const QString &reason)
    {
        TResult r;
        r.m_ok = false;
        r.m_reason = reason;
        return r;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    /// Why it failed; empty on success.
    const QString &reason() const { return m_reason; }
    const QStringList &warnings() const { return m_warnings; }

    /// Adds a warning unless the same one is already there.
    void addWarning(const QString &warning)
    {
        if (!m_warnings.contains(warning)) m_warnings << warning;
    }
    void addWarnings(const QStringList &warnings)
    {
        for (const QString &w : warnings)
            addWarning(w);
    }

private:
    bool m_ok = true;
    QString m_reason;
    QStringList m_warnings;
};
