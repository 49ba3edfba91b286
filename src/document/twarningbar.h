#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

/// A closable bar above the document that says what could not be shown of it,
/// the way browsers and office suites report a partly read file: an icon, one
/// line of text and a close button. It never takes the focus from the document.
class TWarningBar : public QFrame {
    Q_OBJECT
public:
    /// At most this many warnings are named; the rest are counted.
    static constexpr int ShownWarnings = 3;

    explicit TWarningBar(QWidget *parent = nullptr);

    /// Shows the bar naming warnings; an empty list leaves the bar as it is.
    void ShowWarnings(const QStringList &warnings);
    QString Text() const;

    /// The sentence the bar shows for warnings.
    static QString TextFor(const QStringList &warnings);

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_close = nullptr;
};
