/*
 * Builds a modal dialog with one checkable row per recovery entry, all checked at first, and
 * reports which row indexes the user keeps. The constructor adds rows in the order of entries, so
 * row i stands for entries[i]. Chosen reads the check boxes back. updateRestore runs on every item
 * change and enables Restore only while at least one row is checked. Choose creates the form, runs
 * it modally and returns Chosen only when it was accepted.
 */
#include "trecoveryform.h"

#include "taboutbox.h"
#include "trecoverystore.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TRecoveryForm::TRecoveryForm(const QList<TRecoveryEntry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryForm"));
    setWindowTitle(QStringLiteral("Recover Documents"));
    setWindowIcon(TAboutBox::applicationIcon());
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Ondaro Tessary Editor ended without closing these "
                                           "documents. Check the ones to restore:"),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);

    lstDocuments = new QTreeWidget(this);
    lstDocuments->setObjectName(QStringLiteral("lstDocuments"));
    lstDocuments->setHeaderLabels(
        { QStringLiteral("Document"), QStringLiteral("Saved"), QStringLiteral("Size") });
    lstDocuments->setRootIsDecorated(false);
    lstDocuments->setSelectionMode(QAbstractItemView::NoSelection);
    const QLocale locale;
    for (const TRecoveryEntry &e : entries) {
        auto *row = new QTreeWidgetItem(lstDocuments);
        row->setText(0, e.info.title);
        // An absolute document name is shown as a native path; a relative or empty name means the
        // document never had a file of its own.
        row->setToolTip(0,
            QFileInfo(e.info.documentName).isAbsolute()
                ? QDir::toNativeSeparators(e.info.documentName)
                : QStringLiteral("Not saved yet"));
        // The saved time is converted to local time before the locale formats it.
        row->setText(1, locale.toString(e.saved.toLocalTime(), QLocale::ShortFormat));
        // The size is in the user's locale, e.g. 1536 bytes as "1.50 KiB" in English.
        row->setText(2, locale.formattedDataSize(e.size));
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // These check states are set before itemChanged is connected below, so filling the list
        // triggers no updateRestore calls.
        row->setCheckState(0, Qt::Checked);
    }
    // With last-section stretch off, the document column takes the spare width and the date and
    // size columns stay as wide as their contents.
    lstDocuments->header()->setStretchLastSection(false);
    lstDocuments->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstDocuments->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstDocuments->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(lstDocuments);

    auto *buttons = new QDialogButtonBox(this);
    btnRestore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every item change, a check box toggle included, re-evaluates Restore.
    connect(lstDocuments, &QTreeWidget::itemChanged, this, &TRecoveryForm::updateRestore);
    layout->addWidget(buttons);
    resize(560, 300);
}

QList<int> TRecoveryForm::Chosen() const
{
    QList<int> chosen;
    // Top-level rows are walked in order, so the indexes point straight into entries; rows 0 and 2
    // checked give {0, 2}.
    for (int i = 0; i < lstDocuments->topLevelItemCount(); ++i)
        if (lstDocuments->topLevelItem(i)->checkState(0) == Qt::Checked) chosen << i;
    return chosen;
}

void TRecoveryForm::updateRestore()
{
    // The user cannot accept an empty choice by unchecking every row.
    btnRestore->setEnabled(!Chosen().isEmpty());
}

QList<int> TRecoveryForm::Choose(QWidget *parent, const QList<TRecoveryEntry> &entries)
{
    // On the heap, so that a parent going away meanwhile takes it along safely.
    QPointer<TRecoveryForm> form = new TRecoveryForm(entries, parent);
    const bool restore = form->exec() == QDialog::Accepted;
    // form is null if the parent destroyed it during exec; the result is then empty. Chosen is
    // read before the delete.
    QList<int> chosen = form && restore ? form->Chosen() : QList<int>();
    // Deleting a null QPointer does nothing.
    delete form;
    return chosen;
}
