/*
 * Builds the viewing-time dialog: a white rounded panel with a heading and a seconds spin box, and
 * a default Save button that accepts. Seconds reads the spin box directly, so its value can be
 * read however the dialog was closed.
 */
#include "tfrminterval.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmInterval::TfrmInterval(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInterval"));
    setWindowTitle(QStringLiteral("Viewing Time Interval"));
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setStyleSheet(QStringLiteral(
        "#Panel1 { background: white; border: 2px solid silver; border-radius: 8px; }"));
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    auto *heading = new QLabel(QStringLiteral("Set the Viewing Time Per Page"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *row = new QHBoxLayout;
    NumSpinEdit1 = new QSpinBox(panel);
    NumSpinEdit1->setObjectName(QStringLiteral("NumSpinEdit1"));
    // QSpinBox clamps typed values into 5 to 60.
    NumSpinEdit1->setRange(5, 60);
    NumSpinEdit1->setValue(5);
    row->addWidget(NumSpinEdit1);
    row->addWidget(new QLabel(QStringLiteral("Seconds"), panel));
    row->addStretch();
    layout->addLayout(row);
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(save, 0, Qt::AlignRight);
}

int TfrmInterval::Seconds() const
{
    return NumSpinEdit1->value();
}
