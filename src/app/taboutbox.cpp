/*
 * Builds the "About" dialog (an icon beside the product name, version, a one-line description and
 * a credit line, with an OK button below) and draws the application icon itself instead of loading
 * it from a file. The constructor places the 64-pixel picture from applicationIcon at the top left
 * of the panel.
 */
#include "taboutbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Ondaro Tessary Editor"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    auto *icon = new QLabel(this);
    // The icon is drawn at 64 by 64 pixels, the same size applicationIcon paints, so no scaling
    // takes place.
    icon->setPixmap(applicationIcon().pixmap(64, 64));
    panel->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("Ondaro Tessary Editor"), this);
    QFont big = product->font();
    // Five points larger than the label's own font, and bold, so the name stands above the other
    // lines.
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    product->setFont(big);
    texts->addWidget(product);
    texts->addWidget(new QLabel(QStringLiteral("Version 2.6.1"), this));
    texts->addWidget(
        new QLabel(QStringLiteral("A word processor for rich text, pages and print."), this));
    texts->addWidget(new QLabel(QStringLiteral("Made by the Ondaro developers."), this));
    panel->addLayout(texts);
    layout->addLayout(panel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QIcon TAboutBox::applicationIcon()
{
    QPixmap pm(64, 64);
    // Transparent fill first, so the corners outside the rounded tile stay see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(70, 130, 200));
    g.setColorAt(1, QColor(30, 70, 140));
    p.fillPath(tile, g);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(16, 12, 32, 40), 3, 3);
    p.setPen(QPen(QColor(30, 70, 140), 3));
    // Draws y = 22, 29, 36 and 42: the first three lines end at x 42 and the last at 34, so it
    // looks like the shorter closing line of a page of text.
    for (int y = 22; y <= 42; y += 7)
        p.drawLine(22, y, y == 42 ? 34 : 42, y);
    p.end();
    return QIcon(pm);
}
