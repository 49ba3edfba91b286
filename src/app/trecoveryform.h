#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
struct TRecoveryEntry;

/// "Recover Documents": the documents earlier runs left behind when they ended without
/// closing them, a row each (name, when its copy was saved, the copy's size) with a
/// check box, all checked at first. Restore takes the checked ones; Close takes none.
class TRecoveryForm : public QDialog {
    Q_OBJECT
public:
    explicit TRecoveryForm(const QList<TRecoveryEntry> &entries, QWidget *parent = nullptr);

    /// The indexes of the checked rows, in order.
    QList<int> Chosen() const;
    /// Shows the form modally over parent; the checked rows once Restore was pressed,
    /// none otherwise.
    static QList<int> Choose(QWidget *parent, const QList<TRecoveryEntry> &entries);

private:
    void updateRestore();

    QTreeWidget *lstDocuments = nullptr;
    QPushButton *btnRestore = nullptr;
};
