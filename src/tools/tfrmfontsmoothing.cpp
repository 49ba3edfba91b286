/*
 * Edits the default font for new documents, switches smoothing of the program's own text, and
 * shows how the desktop smooths fonts. buildControls creates every widget once in the constructor.
 * The caller then passes in the font with SetDefaultFont before showing the dialog. On each
 * showing, showEvent reloads the smoothing checkbox and the read-only desktop radio buttons from
 * TFontSmoothing. done copies the combo box and spin box back into m_fontName and m_fontSize, and
 * m_fontMissing and m_faceChosen together decide whether a face that is not installed survives
 * that copy.
 */
#include "tfrmfontsmoothing.h"

#include "installedfamily.h"
#include "tfontsmoothing.h"
#include "tmessagebox.h"
#include "ttitleband.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Turns a subpixel order keyword into the caption used in the hinting line; any other keyword,
// including an empty one, gives an empty string.
QString subpixelText(const QString &order)
{
    if (order == QLatin1String("rgb")) return QStringLiteral("RGB");
    if (order == QLatin1String("bgr")) return QStringLiteral("BGR");
    if (order == QLatin1String("vrgb")) return QStringLiteral("vertical RGB");
    if (order == QLatin1String("vbgr")) return QStringLiteral("vertical BGR");
    return QString();
}
} // namespace

// The dialog is frameless and of fixed size; all child widgets exist once the constructor returns,
// so SetDefaultFont may be called right after it.
TfrmFontSmoothing::TfrmFontSmoothing(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmFontSmoothing"));
    setWindowTitle(QStringLiteral("Enhance Font Smoothing Options"));
    setModal(true);
    setFixedSize(518, 446);
    buildControls();
}

void TfrmFontSmoothing::buildControls()
{
    // The returned layout takes the white panel and then the button band, in that order, so the
    // band sits below the panel.
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Font Options / Smoothing"));

    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *body = new QVBoxLayout(panel);
    body->setContentsMargins(14, 12, 14, 12);
    body->setSpacing(10);

    auto *fontGroup = new QGroupBox(QStringLiteral("  Default Font Name and Size  "), panel);
    auto *fontLayout = new QVBoxLayout(fontGroup);
    auto *fontRow = new QHBoxLayout;
    FontComboBox1 = new QFontComboBox(fontGroup);
    FontComboBox1->setObjectName(QStringLiteral("FontComboBox1"));
    NumSpinEdit1 = new QSpinBox(fontGroup);
    NumSpinEdit1->setObjectName(QStringLiteral("NumSpinEdit1"));
    // The range is the same one SetDefaultFont clamps to, so a clamped size always fits the box.
    NumSpinEdit1->setRange(MinimumFontSize, MaximumFontSize);
    // m_fontSize still holds its default of 12 here; SetDefaultFont overwrites both the member and
    // the box later.
    NumSpinEdit1->setValue(m_fontSize);
    NumSpinEdit1->setAlignment(Qt::AlignCenter);
    NumSpinEdit1->setSuffix(QStringLiteral(" pt"));
    fontRow->addWidget(FontComboBox1, 1);
    fontRow->addWidget(NumSpinEdit1);
    fontLayout->addLayout(fontRow);
    // Stays hidden until SetDefaultFont finds the handed-in face missing; it shares the orange
    // warn palette with lblSmoothingOff.
    lblMissingFont = new QLabel(fontGroup);
    lblMissingFont->setObjectName(QStringLiteral("lblMissingFont"));
    lblMissingFont->setWordWrap(true);
    QPalette warn = lblMissingFont->palette();
    warn.setColor(QPalette::WindowText, QColor(160, 60, 0));
    lblMissingFont->setPalette(warn);
    lblMissingFont->hide();
    fontLayout->addWidget(lblMissingFont);
    body->addWidget(fontGroup);

    chkAnti = new QCheckBox(QStringLiteral("Enable Font Smoothing - make font curves appear "
                                           "smoother.\n{ Also known as anti-aliasing }"),
        panel);
    chkAnti->setObjectName(QStringLiteral("chkAnti"));
    body->addWidget(chkAnti);
    lblSmoothingOff = new QLabel(
        QStringLiteral("The desktop's font settings turn smoothing off; only they can turn it on."),
        panel);
    lblSmoothingOff->setObjectName(QStringLiteral("lblSmoothingOff"));
    lblSmoothingOff->setPalette(warn);
    lblSmoothingOff->hide();
    body->addWidget(lblSmoothingOff);

    // The group, the hinting line and the help name the desktop's fontconfig, not a
    // Windows version or ClearType contrast: Linux has no system-wide smoothing switch of
    // that kind, so those captions describe what this dialog really shows and does.
    auto *desktopGroup = new QGroupBox(QStringLiteral("   The Desktop's Font Smoothing   "), panel);
    auto *desktopLayout = new QVBoxLayout(desktopGroup);
    rdbStandard = new QRadioButton(
        QStringLiteral("Standard Anti-Aliasing - CRT screens { Recommended for All Screens }"),
        desktopGroup);
    rdbStandard->setObjectName(QStringLiteral("rdbStandard"));
    rdbClearType
        = new QRadioButton(QStringLiteral("ClearType font smoothing - LCD screens"), desktopGroup);
    rdbClearType->setObjectName(QStringLiteral("rdbClearType"));
    // They show what the desktop uses; only a showing of the dialog changes them.
    for (QRadioButton *b : { rdbStandard, rdbClearType }) {
        b->setEnabled(false);
        desktopLayout->addWidget(b);
    }
    auto *hintingRow = new QHBoxLayout;
    hintingRow->addWidget(
        new QLabel(QStringLiteral("Hinting of the Desktop's Fonts:"), desktopGroup));
    // Reads "unknown" only until showDesktopSmoothing runs at the first showing.
    lblHinting = new QLabel(QStringLiteral("unknown"), desktopGroup);
    lblHinting->setObjectName(QStringLiteral("lblHinting"));
    hintingRow->addWidget(lblHinting);
    hintingRow->addStretch(1);
    desktopLayout->addLayout(hintingRow);
    btnChange = new QPushButton(QStringLiteral("Change Settings..."), desktopGroup);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setAutoDefault(false);
    // Disabled until showEvent finds a desktop settings command to run.
    btnChange->setEnabled(false);
    auto *changeRow = new QHBoxLayout;
    changeRow->addStretch(1);
    changeRow->addWidget(btnChange);
    desktopLayout->addLayout(changeRow);
    body->addWidget(desktopGroup);
    body->addStretch(1);
    outer->addWidget(panel, 1);

    auto *band = new QWidget(this);
    band->setFixedHeight(45);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(10, 6, 10, 6);
    auto *help = new QPushButton(QStringLiteral("?"), band);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setFlat(true);
    help->setFixedSize(32, 30);
    help->setAutoDefault(false);
    QFont helpFont = help->font();
    helpFont.setBold(true);
    help->setFont(helpFont);
    help->setStyleSheet(QStringLiteral(
        "QPushButton { background: #ffe84a; border: 1px solid #c8b400; border-radius: 3px; }"));
    auto *close = new QPushButton(QStringLiteral("Close"), band);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    close->setMinimumWidth(90);
    bandLayout->addWidget(help);
    bandLayout->addStretch(1);
    bandLayout->addWidget(close);
    outer->addWidget(band);

    // clicked, not toggled, so only a user's click reaches chkAntiClick and the setChecked in
    // showEvent never writes the setting back.
    connect(chkAnti, &QCheckBox::clicked, this, &TfrmFontSmoothing::chkAntiClick);
    connect(btnChange, &QPushButton::clicked, this, &TfrmFontSmoothing::btnChangeClick);
    connect(help, &QPushButton::clicked, this, &TfrmFontSmoothing::btnHelpClick);
    // Close accepts, but done records the font on every way of closing, so accept versus reject
    // makes no difference to the font.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Any face change that arrives while signals flow counts as the user's choice and removes the
    // missing-font warning; SetDefaultFont blocks this signal so that its own setCurrentFont does
    // neither.
    connect(FontComboBox1, &QFontComboBox::currentFontChanged, this, [this] {
        m_faceChosen = true;
        lblMissingFont->hide();
    });
}

// Clamps the size into 1..1638, so 2000 becomes 1638 and 0 becomes 1. It resets m_faceChosen so
// that a choice made in an earlier showing does not carry over.
void TfrmFontSmoothing::SetDefaultFont(const QString &name, int size)
{
    m_fontName = name;
    m_fontSize = qBound(MinimumFontSize, size, MaximumFontSize);
    m_fontMissing = !IsFontInstalled(name);
    m_faceChosen = false;
    // Without the blocker, the setCurrentFont calls below would set m_faceChosen and hide the
    // warning that was just shown.
    const QSignalBlocker blocker(FontComboBox1);
    if (m_fontMissing) {
        // The list can only show an installed face: it shows the one the desktop draws
        // the missing face with, and says so.
        const QString standIn = InstalledFamily(QFont(name));
        FontComboBox1->setCurrentFont(QFont(standIn));
        lblMissingFont->setText(QStringLiteral("The font \"%1\" is not installed; documents show "
                                               "it in \"%2\". Choose a face to replace it.")
                                    .arg(name, standIn));
        lblMissingFont->show();
    } else {
        FontComboBox1->setCurrentFont(QFont(name));
        lblMissingFont->hide();
    }
    NumSpinEdit1->setValue(m_fontSize);
}

// Runs on every showing: the checkbox takes the current application smoothing, a stale "smoothing
// off" warning is hidden, and the desktop state is read again.
void TfrmFontSmoothing::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    {
        // Blocked so that setting the state from TFontSmoothing emits no toggled signal while the
        // dialog loads.
        const QSignalBlocker blocker(chkAnti);
        chkAnti->setChecked(TFontSmoothing::ApplicationSmoothing());
    }
    lblSmoothingOff->hide();
    showDesktopSmoothing();
    // An empty command means there is no settings program to start, so the button stays disabled.
    btnChange->setEnabled(!TFontSmoothing::DesktopSettingsCommand().isEmpty());
}

void TfrmFontSmoothing::showDesktopSmoothing()
{
    const TDesktopSmoothing desktop
        = TFontSmoothing::Desktop(FontComboBox1->currentFont().family());
    // Radio buttons of one group: unchecking both needs the group's exclusivity off.
    rdbStandard->setAutoExclusive(false);
    rdbClearType->setAutoExclusive(false);
    rdbStandard->setChecked(desktop.known && desktop.antialias && !desktop.subpixel());
    rdbClearType->setChecked(desktop.known && desktop.subpixel());
    rdbStandard->setAutoExclusive(true);
    rdbClearType->setAutoExclusive(true);
    QString hinting = desktop.hinting.isEmpty() ? QStringLiteral("unknown") : desktop.hinting;
    if (desktop.subpixel())
        hinting += QStringLiteral(", subpixel order %1").arg(subpixelText(desktop.subpixelOrder));
    if (desktop.known && !desktop.antialias) hinting += QStringLiteral(", no smoothing");
    lblHinting->setText(hinting);
}

// Writes the setting and then reads it back. If the user checked the box but the setting still
// reads off, the desktop is keeping smoothing off and the warning appears; unchecking always hides
// it.
void TfrmFontSmoothing::chkAntiClick(bool checked)
{
    TFontSmoothing::SetApplicationSmoothing(checked);
    // The program can only force smoothing off; a desktop that turns it off wins over "on".
    lblSmoothingOff->setVisible(checked && !TFontSmoothing::ApplicationSmoothing());
    update();
}

// The first element of the command is the program and the rest are its arguments. The program is
// started detached, so the dialog does not wait for it and it keeps running after the dialog
// closes. When it cannot start, the message names the program with native path separators.
void TfrmFontSmoothing::btnChangeClick()
{
    QStringList command = TFontSmoothing::DesktopSettingsCommand();
    if (command.isEmpty()) return;
    const QString program = command.takeFirst();
    if (!QProcess::startDetached(program, command))
        TMessageBox::information(this,
            QStringLiteral("The desktop's font settings (\"%1\") could not be started.")
                .arg(QDir::toNativeSeparators(program)));
}

// Static, so the text can be read without a dialog; each element becomes one line, and each empty
// QString becomes a blank line.
QString TfrmFontSmoothing::HelpText()
{
    // The tutorial's opening lines are the familiar ones; the rest tell of this program's own
    // switch and of the desktop's settings program, as there is no system-wide switch here.
    return QStringList {
        QStringLiteral("This is a short help tutorial."),
        QString(),
        QStringLiteral("To turn on/off anti-aliasing or font smoothing, just select the "
                       "\"Font Smoothing\" checkbox."),
        QStringLiteral("- The change is made immediately, for the text of this program; the "
                       "desktop's own setting is left as it is."),
        QString(),
        QStringLiteral("To change the smoothing of the whole desktop, click on the "
                       "\"Change Settings...\" button."),
        QString(),
        QStringLiteral("- When the desktop's settings appear, look for its font settings."),
        QStringLiteral("- There, select \"Greyscale\" (standard) or \"Subpixel\" (ClearType) "
                       "smoothing, depending on your display type or choice."),
    }
        .join(QLatin1Char('\n'));
}

void TfrmFontSmoothing::btnHelpClick()
{
    TMessageBox::information(this, HelpText());
}

void TfrmFontSmoothing::done(int result)
{
    // However the dialog closes, the chosen face and size become the default font; a
    // missing face the user did not replace stays.
    if (!m_fontMissing || m_faceChosen) m_fontName = FontComboBox1->currentFont().family();
    m_fontSize = NumSpinEdit1->value();
    QDialog::done(result);
}
