/*
 * Moves page margins between a preview and whole millimetres and edits them in a dialog of six
 * clamping spin boxes. TMarginsMm carries the values. FromPreview rounds the preview's margins and
 * band heights to millimetres, Check rejects sets that leave no text width or height, and ApplyTo
 * writes them back. The dialog addresses its boxes by tag: 1 top, 2 left, 3 bottom, 4 right, 5
 * header, 6 footer. Value changes and hovering show the tagged value in inches in Label6.
 * ApplyClicked commits typed text, checks against m_paper, and then either accepts or shows the
 * problem in red.
 */
#include "tmarginsform.h"

#include "tpgpreview.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TMarginsMm TMarginsMm::FromPreview(TPgPreview &preview)
{
    TPgMargins &m = preview.Margins();
    TMarginsMm v;
    // qRound gives whole millimetres. For example, 0.75 in is 19.05 mm, which becomes 19.
    v.left = qRound(m.LeftMargin().AsMillimeters());
    v.top = qRound(m.TopMargin().AsMillimeters());
    v.right = qRound(m.RightMargin().AsMillimeters());
    v.bottom = qRound(m.BottomMargin().AsMillimeters());
    v.header = qRound(preview.Header().Height(pgMillimeters));
    v.footer = qRound(preview.Footer().Height(pgMillimeters));
    return v;
}

void TMarginsMm::ApplyTo(TPgPreview &preview) const
{
    TPgMargins &m = preview.Margins();
    m.LeftMargin().SetAsMillimeters(left);
    m.TopMargin().SetAsMillimeters(top);
    m.RightMargin().SetAsMillimeters(right);
    m.BottomMargin().SetAsMillimeters(bottom);
    preview.Header().SetHeight(pgMillimeters, header);
    preview.Footer().SetHeight(pgMillimeters, footer);
}

QString TMarginsMm::Check(const TPgPageSize &paper) const
{
    // The paper in whole millimetres, as the user reads the margins.
    const int widthMm = qRound(paper.width * 25.4);
    const int heightMm = qRound(paper.height * 25.4);
    // Header and footer take only height, so they appear in contentHeight alone. For example, A4
    // is 210 mm wide, and left + right = 210 leaves contentWidth 0, which gives the first message.
    const int contentWidth = widthMm - left - right;
    const int contentHeight = heightMm - top - bottom - header - footer;
    if (contentWidth <= 0)
        return QStringLiteral("Left and right margins of %1 mm leave no room for text on "
                              "paper %2 mm wide.")
            .arg(left + right)
            .arg(widthMm);
    if (contentHeight <= 0)
        return QStringLiteral("Top and bottom margins with header and footer (%1 mm) leave "
                              "no room for text on paper %2 mm high.")
            .arg(top + bottom + header + footer)
            .arg(heightMm);
    // An empty string means the set passes.
    return QString();
}

TClampSpinBox::TClampSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // Out-of-range text is corrected to the nearest bound rather than reverting to the previous
    // value.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setMouseTracking(true);
}

QValidator::State TClampSpinBox::validate(QString &input, int &pos) const
{
    const QString t = input.trimmed();
    // Empty text is still being typed, so it is not rejected.
    if (t.isEmpty()) return QValidator::Intermediate;
    // Only digits are accepted, so a sign or a decimal point is refused outright.
    for (QChar c : t)
        if (!c.isDigit()) return QValidator::Invalid;
    // The digit cap stops unbounded typing. The margins allow 3 digits and the bands 2.
    if (t.size() > m_maxDigits) return QValidator::Invalid;
    const QValidator::State s = QSpinBox::validate(input, pos);
    // Out of range but short enough: typed on, corrected when the typing ends.
    return s == QValidator::Invalid ? QValidator::Intermediate : s;
}

void TClampSpinBox::fixup(QString &input) const
{
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    if (!ok) {
        QSpinBox::fixup(input);
        return;
    }
    // Out-of-range numbers are clamped. For example, "150" in a 1..100 box becomes "100".
    input = QString::number(std::clamp(v, minimum(), maximum()));
}

TMarginsForm::TMarginsForm(QWidget *parent)
    : TPgToolDialog(QStringLiteral("Page Margins"), QSize(360, 280), parent)
{
    setObjectName(QStringLiteral("MarginsForm"));
    auto *grid = new QGridLayout(Body());
    grid->setContentsMargins(24, 12, 24, 6);
    grid->setHorizontalSpacing(14);
    const auto box = [this](const char *name, int tag, int min, int max, int value, int digits) {
        auto *b = new TClampSpinBox(Body());
        b->setObjectName(QString::fromLatin1(name));
        b->SetTag(tag);
        b->SetMaxDigits(digits);
        b->setRange(min, max);
        b->setValue(value);
        b->installEventFilter(this);
        // The inner line edit gets the same filter and mouse tracking, so hovering over the text
        // also shows its value.
        if (QLineEdit *e = b->findChild<QLineEdit *>()) {
            e->setMouseTracking(true);
            e->installEventFilter(this);
        }
        // Each change shows the value for that box's tag.
        connect(b, &QSpinBox::valueChanged, this, [this, tag] { showInformation(tag); });
        return b;
    };
    // Tags here do not follow the object-name digits: SpinEdit2 is top (1), SpinEdit1 left (2),
    // SpinEdit4 bottom (3) and SpinEdit3 right (4).
    SpinEdit2 = box("SpinEdit2", 1, 1, 100, 19, 3);
    SpinEdit1 = box("SpinEdit1", 2, 1, 100, 19, 3);
    SpinEdit4 = box("SpinEdit4", 3, 1, 100, 19, 3);
    SpinEdit3 = box("SpinEdit3", 4, 1, 100, 19, 3);
    // The header and footer boxes are limited to 5..15 mm with 2 digits.
    SpinHeader = box("SpinHeader", 5, 5, 15, 10, 2);
    SpinFooter = box("SpinFooter", 6, 5, 15, 10, 2);
    const auto label = [this](const QString &text) {
        auto *l = new QLabel(text, Body());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Top")), 0, 0);
    grid->addWidget(SpinEdit2, 0, 1);
    grid->addWidget(label(QStringLiteral("Header")), 0, 2);
    grid->addWidget(SpinHeader, 0, 3);
    grid->addWidget(label(QStringLiteral("Left")), 1, 0);
    grid->addWidget(SpinEdit1, 1, 1);
    grid->addWidget(label(QStringLiteral("Right")), 1, 2);
    grid->addWidget(SpinEdit3, 1, 3);
    auto *unitLeft = new QLabel(QStringLiteral("Millimeters"), Body());
    auto *unitRight = new QLabel(QStringLiteral("Millimeters"), Body());
    for (QLabel *u : { unitLeft, unitRight }) {
        u->setStyleSheet(QStringLiteral("color: grey;"));
        u->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    grid->addWidget(unitLeft, 2, 1);
    grid->addWidget(unitRight, 2, 3);
    grid->addWidget(label(QStringLiteral("Bottom")), 3, 0);
    grid->addWidget(SpinEdit4, 3, 1);
    grid->addWidget(label(QStringLiteral("Footer")), 3, 2);
    grid->addWidget(SpinFooter, 3, 3);
    Label6 = new QLabel(QStringLiteral("Value in Inches: 0"), Body());
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
    grid->addWidget(Label6, 4, 0, 1, 4);
    Body()->setMouseTracking(true);
    Body()->installEventFilter(this);
}

TClampSpinBox *TMarginsForm::Box(int tag) const
{
    switch (tag) {
    case 1:
        return SpinEdit2;
    case 2:
        return SpinEdit1;
    case 3:
        return SpinEdit4;
    case 4:
        return SpinEdit3;
    case 5:
        return SpinHeader;
    case 6:
        return SpinFooter;
    default:
        return nullptr;
    }
}

TMarginsMm TMarginsForm::Values() const
{
    TMarginsMm v;
    v.top = SpinEdit2->value();
    v.left = SpinEdit1->value();
    v.bottom = SpinEdit4->value();
    v.right = SpinEdit3->value();
    v.header = SpinHeader->value();
    v.footer = SpinFooter->value();
    return v;
}

void TMarginsForm::SetValues(const TMarginsMm &v)
{
    for (auto [box, value] :
        { std::pair { SpinEdit2, v.top }, { SpinEdit1, v.left }, { SpinEdit4, v.bottom },
            { SpinEdit3, v.right }, { SpinHeader, v.header }, { SpinFooter, v.footer } }) {
        // Blocking signals stops each setValue from triggering showInformation.
        const QSignalBlocker block(box);
        box->setValue(value);
    }
    // This resets Label6 to the orange information style after a red error from ApplyClicked.
    Label6->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
}

QString TMarginsForm::Inches(int mm)
{
    // Two decimals, then one trailing zero dropped. For example, 127 mm gives "5.00", which
    // becomes "5.0", while 19 mm gives "0.75", which is kept.
    QString s = QString::number(mm / 25.4, 'f', 2);
    // One decimal at least, two at most: "1.00" reads "1.0", "0.50" reads "0.5".
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s;
}

QString TMarginsForm::InformationText(int tag) const
{
    const QString prefix = QStringLiteral("Value in Inches: ");
    switch (tag) {
    // Top adds the header height, because the text starts below both. For example, 19 + 10 mm
    // gives "0.75 >> Including Header: 1.14".
    case 1:
        return prefix + Inches(SpinEdit2->value()) + QStringLiteral(" >> Including Header: ")
            + Inches(SpinEdit2->value() + SpinHeader->value());
    case 3:
        return prefix + Inches(SpinEdit4->value()) + QStringLiteral(" >> Including Footer: ")
            + Inches(SpinEdit4->value() + SpinFooter->value());
    default:
        // Tags 2, 4, 5 and 6 show the bare value. An unknown tag shows 0.
        if (const TClampSpinBox *b = Box(tag)) return prefix + Inches(b->value());
        return prefix + QLatin1Char('0');
    }
}

void TMarginsForm::showInformation(int tag)
{
    Label6->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
    Label6->setText(InformationText(tag));
    Label6->show();
}

void TMarginsForm::ApplyClicked()
{
    // Typed text that was not yet taken counts as the value.
    for (int tag = 1; tag <= 6; ++tag)
        Box(tag)->interpretText();
    // Errors stay in the dialog in red, and it is accepted only when Check passes.
    const QString problem = Values().Check(m_paper);
    if (!problem.isEmpty()) {
        Label6->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
        Label6->setText(problem);
        Label6->show();
        return;
    }
    accept();
}

bool TMarginsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Hovering over the empty body hides the label.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == Body()) {
            Label6->hide();
        } else {
            QObject *o = watched;
            // The filter may see the inner line edit, so the walk climbs parents up to its
            // TClampSpinBox.
            while (o && !qobject_cast<TClampSpinBox *>(o))
                o = o->parent();
            if (auto *b = qobject_cast<TClampSpinBox *>(o)) showInformation(b->Tag());
        }
    }
    // Events are passed on, never consumed.
    return TPgToolDialog::eventFilter(watched, event);
}
