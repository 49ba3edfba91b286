#pragma once

/// @file tmarginsform.h
/// The dialog that edits the page margins and band heights.

#include "tpgtooldialog.h"
#include "tpgtypes.h"

#include <QSpinBox>

class QLabel;
class TPgPreview;

/// The page geometry the margins dialog edits, in whole millimetres.
struct TMarginsMm {
    int top = 19;
    int left = 19;
    int bottom = 19;
    int right = 19;
    int header = 10;
    int footer = 10;
    bool operator==(const TMarginsMm &) const = default;

    /// The preview's margins and band heights, rounded to whole millimetres.
    static TMarginsMm FromPreview(TPgPreview &preview);
    /// Sets the preview's margins and band heights (the caller brackets the update).
    void ApplyTo(TPgPreview &preview) const;
    /// Empty when the margins, header and footer leave room for text on @p paper (in
    /// inches); otherwise the reason, a sentence for the user.
    QString Check(const TPgPageSize &paper) const;
};

/// A spin box that lets the user type up to MaxDigits() digits even when the number is
/// out of range, and corrects it to the nearest bound when the typing ends ("20" in a
/// box of 5 to 15 becomes 15).
class TClampSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TClampSpinBox(QWidget *parent = nullptr);
    int MaxDigits() const { return m_maxDigits; }
    void SetMaxDigits(int digits) { m_maxDigits = digits; }
    /// Tag of the box: 1 top, 2 left, 3 bottom, 4 right, 5 header, 6 footer.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_maxDigits = 3;
    int m_tag = 0;
};

/// "Page Margins": the four margins and the header and footer heights in millimetres,
/// with a line that shows the value under the mouse in inches. Apply refuses margins that
/// leave no room for text on the paper given by SetPaper(), and says so in the dialog.
class TMarginsForm : public TPgToolDialog {
    Q_OBJECT

public:
    explicit TMarginsForm(QWidget *parent = nullptr);

    TMarginsMm Values() const;
    void SetValues(const TMarginsMm &values);
    /// The paper the margins are checked against, in inches.
    void SetPaper(const TPgPageSize &paper) { m_paper = paper; }

    /// The information line's text for the box with @p tag ("Value in Inches: 0.98 >>
    /// Including Header: 1.38").
    QString InformationText(int tag) const;
    /// A value in millimetres as inches with one or two decimals ("0.04", "1.0").
    static QString Inches(int mm);

    TClampSpinBox *Box(int tag) const;
    QLabel *InformationLine() const { return Label6; }

protected:
    void ApplyClicked() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInformation(int tag);

    TClampSpinBox *SpinEdit1 = nullptr; // left
    TClampSpinBox *SpinEdit2 = nullptr; // top
    TClampSpinBox *SpinEdit3 = nullptr; // right
    TClampSpinBox *SpinEdit4 = nullptr; // bottom
    TClampSpinBox *SpinHeader = nullptr;
    TClampSpinBox *SpinFooter = nullptr;
    QLabel *Label6 = nullptr;
    TPgPageSize m_paper { 8.26, 11.69 };
};
