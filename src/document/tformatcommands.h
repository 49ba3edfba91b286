#pragma once

#include "ttextattributes.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QColor;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TMDIChild;
class TRichEditor;

/// The formatting commands of a document window: character and paragraph
/// formats, headings, case conversion, the format painter and the font and
/// colour dialogs, with the toolbar buttons and the two button menus ("Font"
/// and "Paragraph") they are reached by. Owned by its window, which must
/// outlive it; the buttons are the window's and are handed over at creation.
///
/// Each command ends by rebuilding the window's pages when it changes what a
/// page shows, and by giving the focus back to the editor.
class TFormatCommands : public QObject {
    Q_OBJECT
public:
    /// The window's controls these commands drive; every one must be set.
    struct Controls {
        QToolButton *btnFont = nullptr;
        QToolButton *btnBold = nullptr;
        QToolButton *btnItalic = nullptr;
        QToolButton *btnUnderline = nullptr;
        QToolButton *btnFormatPainter = nullptr;
        QToolButton *btnLeftAlign = nullptr;
        QToolButton *btnCenterAlign = nullptr;
        QToolButton *btnJustify = nullptr;
        QToolButton *btnDedent = nullptr;
        QToolButton *btnFirstIndentM = nullptr;
        QToolButton *btnFirstIndentP = nullptr;
        QToolButton *btnIndent = nullptr;
        QToolButton *btnParagraph = nullptr;
        QToolButton *btnHighlight = nullptr;
        QToolButton *btnCharColor = nullptr;
        QToolButton *btnBullets = nullptr;
        QToolButton *btnIncFontSize = nullptr;
        QToolButton *btnDecFontSize = nullptr;
        QLabel *lblFontSize = nullptr;
    };

    /// Builds the button menus and connects the controls.
    TFormatCommands(TMDIChild &window, TRichEditor &editor, const Controls &controls);

    /// The paragraph dialog, which edits the caret's paragraph of the window
    /// it is given live and returns true for OK. Until one is installed the
    /// paragraph command does nothing.
    using ParagraphDialogFunction = std::function<bool(TMDIChild &window)>;
    static void SetParagraphDialog(ParagraphDialogFunction dialog);

    /// Asks for a colour with a dialog owned by parent; invalid when cancelled
    /// or when parent went while the dialog was up.
    static QColor PickColour(QWidget *parent, const QColor &initial, const QString &title);

    /// Set while the toolbar follows the selection; toggles do nothing then.
    bool UpdatingUi() const { return m_updatingUi; }
    /// Start indent and following-line offset of the caret's paragraph, in
    /// points, as last read from the paragraph or set by the indent buttons.
    int StartIndentPt() const { return m_startIndentPt; }
    int HangingIndentPt() const { return m_hangingIndentPt; }
    /// A heading preset was applied; the next Enter returns to default text.
    bool HeadingMode() const { return m_headingMode; }
    /// The format painter holds captured attributes.
    bool PainterActive() const { return m_painterActive; }
    /// The selection's attributes, or the word's at the caret without one.
    TTextAttributes CurrentAttributes() const;

    /// Sets the buttons, menu checks and tracked indents from the text at the
    /// caret. The buttons are set, not clicked: their commands stay quiet.
    void FollowSelection();
    void UpdateAlignmentButtons();
    /// Forgets the tracked indents (the paragraph they were read from went).
    void ResetTrackedIndents();
    /// The paragraph that follows a heading starts as default text.
    void HeadingKeyUp(int key);

public slots:
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void Subscript1Click();
    void Superscript1Click();
    void HiddenText1Click();
    void DisabledText1Click();
    void ProtectedText1Click();
    void btnFontClick();
    void btnHighlightClick();
    void btnCharColorClick();
    void btnIncFontSizeClick();
    void btnDecFontSizeClick();
    void btnLeftAlignClick();
    void btnCenterAlignClick();
    void btnJustifyClick();
    void btnBulletsClick();
    void btnIndentClick();
    void btnDedentClick();
    void btnFirstIndentPClick();
    void btnFirstIndentMClick();
    void btnParagraphClick();
    void SingleLineSpacing1Click();
    void N15LineSpacing1Click();
    void DoubleLineSpacing1Click();
    void Heading11Click();
    void Heading21Click();
    void Heading31Click();
    void DefaultText1Click();
    void AllCaps1Click();
    void SmallCaps1Click();
    void btnFormatPainterClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void connectControls();
    bool SetCurrentAttributes(const TTextAttributes &attributes);
    void toggleStyle(QToolButton *button, bool (TTextAttributes::*get)() const,
        void (TTextAttributes::*set)(bool), bool repaginate);
    void setAlignment(int alignment);
    void stepIndent(std::optional<int> next, const QString &limitMessage, bool hanging);
    void applyHeading(int level);
    void applyDefaultText();
    void convertCase(bool toUpper);
    void applyFormatPainter();
    void finishCommand(bool repaginate);
    void EditorProtectChange(int start, int end, bool &allow);

    TMDIChild &m_window;
    TRichEditor *m_editor;
    Controls m_controls;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Subscript1 = nullptr;
    QAction *Superscript1 = nullptr;
    QAction *HiddenText1 = nullptr;
    QAction *DisabledText1 = nullptr;
    QAction *ProtectedText1 = nullptr;

    bool m_updatingUi = false;
    int m_startIndentPt = 0;
    int m_hangingIndentPt = 0;
    bool m_headingMode = false;
    bool m_painterActive = false;
    TTextAttributes m_capturedAttributes;
    bool m_allowProtectChange = false;
};
