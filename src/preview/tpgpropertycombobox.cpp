#include "tpgpropertycombobox.h"

#include "tpgglyphs.h"
#include "tpgpreview.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>

namespace {

constexpr int ItemHeight = 20;

// Rows of the glyph, then the text 24 pixels in, on one line, vertically centred.
class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(TPgPropertyComboBox *box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 24, ItemHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QPixmap glyph
            = PgGlyph(TPgPropertyComboBox::GlyphNameFor(m_box->PreviewProperty(), text));
        painter->drawPixmap(
            option.rect.left() + 6, option.rect.top() + (ItemHeight - 16) / 2, glyph);
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        painter->drawText(option.rect.adjusted(24, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    TPgPropertyComboBox *m_box;
};

} // namespace

TPgPropertyComboBox::TPgPropertyComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new ItemDelegate(this));
    setIconSize(QSize(16, 16));
    connect(this, &QComboBox::activated, this, &TPgPropertyComboBox::Choose);
}

TPgPropertyComboBox::~TPgPropertyComboBox()
{
    disconnect(m_destroyedConnection);
}

void TPgPropertyComboBox::SetPreview(TPgPreview *preview)
{
    if (m_preview) m_preview->UnregisterControl(this);
    disconnect(m_destroyedConnection);
    m_preview = preview;
    if (preview) {
        preview->RegisterControl(this);
        // Unbound, the list keeps its items.
        m_destroyedConnection
            = connect(preview, &QObject::destroyed, this, [this] { m_preview = nullptr; });
    }
    Refill();
}

void TPgPropertyComboBox::SetPreviewProperty(TPgComboPropertyType property)
{
    m_property = property;
    Refill();
}

QString TPgPropertyComboBox::GlyphNameFor(TPgComboPropertyType property, const QString &item)
{
    if (property == pgPrinterList) return QStringLiteral("Printer");
    static const QStringList envelopes = { QStringLiteral("B5"), QStringLiteral("C5"),
        QStringLiteral("C6"), QStringLiteral("C65"), QStringLiteral("B4"),
        QStringLiteral("Envelope_DL"), QStringLiteral("Envelope_DL_Maxi"),
        QStringLiteral("Envelope_09"), QStringLiteral("Envelope_10"), QStringLiteral("Envelope_11"),
        QStringLiteral("Envelope_12"), QStringLiteral("Envelope_14") };
    return envelopes.contains(item) ? QStringLiteral("Envelope") : QStringLiteral("Paper");
}

void TPgPropertyComboBox::Refill()
{
    TPgPreview *p = m_preview;
    if (!p || m_filling) return;
    m_filling = true;
    ++m_refills;
    const auto done = qScopeGuard([this] { m_filling = false; });
    QStringList items;
    QString current;
    if (m_property == pgPaperList) {
        items = TPgPreview::PaperSizeNames();
        current = PaperSizeName(p->PaperSize());
    } else {
        TPgPrinter &printer = p->PgPrinter();
        items = printer.Printers();
        current = items.value(printer.PrinterIndex());
    }
    QStringList shown;
    for (const QString &item : std::as_const(items)) {
        bool add = true;
        emit OnAddItem(item, &add);
        if (add) shown << item;
    }
    // The list's own signals stay quiet: filling is no choice.
    const QSignalBlocker block(this);
    clear();
    addItems(shown);
    setCurrentIndex(current.isEmpty() ? -1 : findText(current, Qt::MatchExactly));
}

void TPgPropertyComboBox::Choose(int index)
{
    TPgPreview *p = m_preview;
    if (!p || m_filling) return;
    if (index != currentIndex()) {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    const QString text = currentText();
    if (m_property == pgPaperList) {
        // Any text that is no paper name is a custom size.
        p->SetPaperSize(PaperSizeFromName(text));
    } else {
        const int printer = p->PgPrinter().Printers().indexOf(text);
        if (printer >= 0) p->PgPrinter().SetPrinterIndex(printer);
    }
    emit OnChange();
}

void TPgPropertyComboBox::PreviewNotification(TPgPreview *preview, TPgNotification kind)
{
    if (preview != m_preview) return;
    if (kind == TPgNotification::PaperSizeChanged || kind == TPgNotification::PrinterChanged)
        Refill();
}
