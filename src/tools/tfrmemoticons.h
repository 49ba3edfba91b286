#pragma once

/// @file tfrmemoticons.h
/// The emoticon picker.

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

class QLabel;

/// Shows the emoticon pictures and the divider lines; a click on one chooses it
/// and closes the dialog, "Close" closes it without a choice. The pictures are
/// drawn in code, so they can be rendered at any resolution.
class TfrmEmoticons : public QDialog {
    Q_OBJECT
public:
    static constexpr int PictureCount = 29;
    static constexpr int DividerCount = 6;

    explicit TfrmEmoticons(QWidget *parent = nullptr);

    /// The name the name line shows for a picture ("Smiley   :)").
    static QString PictureName(int index);
    /// A picture's size on the screen, in pixels.
    static QSize PictureSize(int index);
    /// Draws a picture at `scale` times its screen size on a transparent ground.
    static QImage RenderPicture(int index, qreal scale);
    /// The text a divider sample inserts.
    static QString DividerText(int index);

    /// True once a picture or a divider was clicked; the caller clears it after reading.
    bool Inserted() const { return m_inserted; }
    void ClearInserted();
    /// The clicked picture, or -1 when a divider was clicked (or nothing).
    int ChosenPicture() const { return m_picture; }
    /// The clicked divider's text; empty for a picture.
    QString ChosenText() const { return m_text; }

    /// What a click on a picture or a divider does.
    void PictureClick(int index);
    void DividerClick(int index);
    /// Shows a picture's name in the name line (the mouse moved over it).
    void PictureHover(int index);

private:
    bool m_inserted = false;
    int m_picture = -1;
    QString m_text;
    QLabel *lblName = nullptr;
};
