#pragma once

#include <QMetaObject>

#include <functional>
#include <optional>

class QTextDocument;

/// Keeps a document's default text direction left to right while none of its characters
/// is a strong right-to-left one, and automatic otherwise.
///
/// A paragraph without a direction of its own takes the direction of its first strong
/// character, and left to right when it has none; without any right-to-left character
/// every paragraph is therefore left to right, and saying so up front spares the text
/// layout a scan of every later paragraph's text at each edit. Lines and pages are the
/// same either way. The first right-to-left character typed, pasted or loaded turns the
/// document back to automatic (one full layout).
///
/// Depends on QtGui only.
class TTextDirectionHint {
public:
    TTextDirectionHint() = default;
    ~TTextDirectionHint();
    TTextDirectionHint(const TTextDirectionHint &) = delete;
    TTextDirectionHint &operator=(const TTextDirectionHint &) = delete;

    /// Follows @p document (nullptr: none) from now on, after one scan of its text.
    /// rightToLeft, when given, is what hasRightToLeft() found in document already.
    void setDocument(QTextDocument *document, std::optional<bool> rightToLeft = {});

    /// Whether @p document holds a strong right-to-left character.
    static bool hasRightToLeft(const QTextDocument &document);

    /// Called after the document's default direction changed (its layout starts again).
    void setOnChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void contentsChange(int position, int added);
    void apply(bool rightToLeft);

    QTextDocument *m_document = nullptr;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_destroyed;
    QMetaObject::Connection m_pendingApply;
    bool m_rightToLeft = false;
    std::function<void()> m_changed;
};
