/*
 * Shows a modal switcher with one picture tile for each document sub-window of an MDI area, in
 * creation order, in a white strip that scrolls sideways above a dark caption band. Each tile is a
 * label whose pixmap is the blank sheet with the tile's 1-based number and the file name drawn on
 * it. m_windows maps each tile to a guarded pointer to its sub-window. The dialog filters mouse
 * releases on the tiles, brings the matching window forward and then accepts. The host's redraw is
 * locked while the tiles are built and while a window is activated.
 */
#include "tformselectorform.h"

#include "tdocumenthost.h"
#include "tmessagebox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The drawn 128 x 170 image is scaled to fit this size with its aspect kept: min(166/128, 170/170)
// = 1, so it stays 128 x 170, centred by the label's alignment.
constexpr int TileWidth = 166;
constexpr int TileHeight = 170;
// Names narrower than this many pixels in the tile font are drawn whole and centred. Wider names
// are cut by VisibleName.
constexpr int NameWidthLimit = 129;

// Arial 12 point bold, at the 96 dots per inch the tiles are drawn for.
QFont tileFont()
{
    // Pixel size rather than point size, so the text measures the same on any screen. VisibleName
    // and DrawTile both measure with this font, so their width tests agree.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}
} // namespace

TFormSelectorForm::TFormSelectorForm(QMdiArea *area, TDocumentHost *host, QWidget *parent)
    : QDialog(parent)
    , m_area(area)
    , m_host(host)
{
    setObjectName(QStringLiteral("FormSelectorForm"));
    setWindowTitle(QStringLiteral("  Ondaro Tessary Editor - Open Documents"));
    setFixedSize(942, 270);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    thumbScroller = new QScrollArea(this);
    thumbScroller->setObjectName(QStringLiteral("thumbScroller"));
    thumbScroller->setFrameShape(QFrame::NoFrame);
    thumbScroller->setWidgetResizable(true);
    // Tiles sit in one row, so a long list of windows scrolls only sideways.
    thumbScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip = new QWidget;
    m_strip->setAutoFillBackground(true);
    QPalette white = m_strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_strip->setPalette(white);
    thumbScroller->setPalette(white);
    auto *tiles = new QHBoxLayout(m_strip);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(0);
    // The stretch is added before any tile, and buildTiles inserts each tile at its own index
    // ahead of it. The stretch therefore stays last and the tiles pack to the left in creation
    // order.
    tiles->addStretch(1);
    thumbScroller->setWidget(m_strip);
    layout->addWidget(thumbScroller, 1);

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("BottomBand"));
    band->setFixedHeight(45);
    band->setAutoFillBackground(true);
    QPalette dark = band->palette();
    dark.setColor(QPalette::Window, QColor(58, 66, 82));
    dark.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(dark);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 0, 12, 0);
    bandLayout->setSpacing(16);
    auto *current = new QLabel(QStringLiteral("Current Document"), band);
    current->setObjectName(QStringLiteral("Label1"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(13);
    bold.setBold(true);
    current->setFont(bold);
    auto *hint = new QLabel(
        QStringLiteral("Move your mouse cursor over the document and click to activate..."), band);
    hint->setObjectName(QStringLiteral("Label2"));
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(13);
    hint->setFont(plain);
    bandLayout->addWidget(current);
    bandLayout->addWidget(hint, 1);
    layout->addWidget(band);

    // Centred only after setFixedSize, since rect() is final only then.
    if (QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());

    // The layouts are already built, so without an area the dialog can still be shown, just with
    // no tiles.
    if (!m_area) {
        TMessageBox::error(this, QStringLiteral("\"MDI Container\" not a MDI Form!"));
        return;
    }
    buildTiles();
}

QImage TFormSelectorForm::BlankTile()
{
    // RGB888 has no alpha, so the white fill shows everywhere the sheet does not cover.
    QImage tile(128, 170, QImage::Format_RGB888);
    tile.fill(Qt::white);
    QPainter p(&tile);
    // A sheet with a folded corner and a few lines of "text"; the strip
    // below it is left free for the document's name.
    p.setPen(QColor(150, 150, 150));
    const QPolygon sheet(
        { QPoint(8, 4), QPoint(100, 4), QPoint(119, 23), QPoint(119, 146), QPoint(8, 146) });
    p.setBrush(QColor(250, 250, 250));
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygon({ QPoint(100, 4), QPoint(100, 23), QPoint(119, 23) }));
    p.setPen(QColor(205, 210, 220));
    // Seven lines, at y = 34 to 82 in steps of 8.
    for (int y = 34; y < 90; y += 8)
        p.drawLine(20, y, y % 16 ? 106 : 90, y);
    return tile;
}

QString TFormSelectorForm::VisibleName(const QString &name)
{
    const QFontMetrics metrics(tileFont());
    // The test is strictly less than, so a name exactly 129 pixels wide is cut. For example, a
    // wide "Quarterly report.rtf" becomes "Quarterly ...".
    if (metrics.horizontalAdvance(name) < NameWidthLimit) return name;
    return name.left(10) + QStringLiteral("...");
}

QImage TFormSelectorForm::DrawTile(int index, const QString &name)
{
    // Each call paints on its own copy, so tiles never share pixels.
    QImage tile = BlankTile().convertToFormat(QImage::Format_RGB888);
    QPainter p(&tile);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    const QFont font = tileFont();
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QString label = QStringLiteral("- %1 -").arg(index + 1);
    // The name sits on the bottom edge with room for its descenders. The number's top is 70 pixels
    // above the bottom (y 100 on a 170-high tile), inside the sheet, which ends at 146.
    const int baseline = tile.height() - metrics.descent();
    const int labelTop = tile.height() - 70;
    // This is the same test as VisibleName's. A cut name is drawn from x 2 and its number moves to
    // x 12.
    if (metrics.horizontalAdvance(name) < NameWidthLimit) {
        p.drawText(15, labelTop + metrics.ascent(), label);
        // Centred on the tile. For a 60-pixel name, x = 64 - 30 = 34.
        const int x = tile.width() / 2 - metrics.horizontalAdvance(name) / 2;
        p.drawText(x, baseline, name);
    } else {
        p.drawText(12, labelTop + metrics.ascent(), label);
        p.drawText(2, baseline, VisibleName(name));
    }
    return tile;
}

void TFormSelectorForm::buildTiles()
{
    // The host is optional. Without one, tiles are built with redraw left on.
    if (m_host) m_host->LockRedraw();
    auto *layout = static_cast<QHBoxLayout *>(m_strip->layout());
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows[i];
        const QWidget *document = sub->widget();
        // The document widget's title is preferred. fileName() drops any directory part, so a
        // title that holds a full path shows only the file name.
        const QString name
            = QFileInfo(document ? document->windowTitle() : sub->windowTitle()).fileName();
        auto *tile = new QLabel(m_strip);
        tile->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        tile->setFixedSize(TileWidth, TileHeight);
        tile->setAlignment(Qt::AlignCenter);
        tile->setPixmap(
            QPixmap::fromImage(DrawTile(i, name))
                .scaled(TileWidth, TileHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setToolTip(name);
        // A QPointer, so a window closed while the switcher is open reads as null in tileClick.
        m_windows.insert(tile, sub);
        // QLabel has no click signal, so the dialog's eventFilter receives the tile's events
        // instead.
        tile->installEventFilter(this);
        layout->insertWidget(i, tile);
        m_tiles.append(tile);
    }
    if (m_host) m_host->UnlockRedraw();
}

bool TFormSelectorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only labels in m_tiles count. Returning true consumes the release so the label does not
        // handle it too.
        if (auto *tile = qobject_cast<QLabel *>(watched); tile && m_tiles.contains(tile)) {
            tileClick(tile);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSelectorForm::tileClick(QLabel *tile)
{
    // The window may have gone since the tiles were built.
    QPointer<QMdiSubWindow> sub = m_windows.value(tile);
    if (sub && m_area) {
        // A minimized window is only restored. Any other window is activated and shown with redraw
        // locked.
        if (sub->isMinimized()) {
            sub->showNormal();
        } else {
            if (m_host) m_host->LockRedraw();
            m_area->setActiveSubWindow(sub);
            sub->show();
            if (m_host) m_host->UnlockRedraw();
        }
    }
    // The switcher closes whether or not a window was still there.
    accept();
}
