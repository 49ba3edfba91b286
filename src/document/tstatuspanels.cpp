#include "tstatuspanels.h"

#include "tkeyboardstate.h"

#include <QLabel>
#include <QTextDocument>
#include <QTimer>

namespace {
constexpr int PanelWidths[TStatusPanels::PanelCount]
    = { 135, 65, 50, 50, 50, 75, 125, 115, 225, 50 };

// A panel asks for its own width whatever its text, and gives way when the bar is
// narrower than all panels together: it is then squeezed and clips its text inside
// its own frame, instead of the bar laying panels over each other.
class TStatusPanel : public QLabel {
public:
    explicit TStatusPanel(int width, QWidget *parent)
        : QLabel(parent)
        , m_width(width)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    int PanelWidth() const { return m_width; }
    void SetPanelWidth(int width)
    {
        m_width = width;
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(m_width, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override
    {
        return QSize(qMin(m_width, 2 * frameWidth() + 8), QLabel::minimumSizeHint().height());
    }

private:
    int m_width;
};
} // namespace

TStatusPanels::TStatusPanels(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    m_countSlices = new QTimer(this);
    m_countSlices->setInterval(0);
    connect(m_countSlices, &QTimer::timeout, this, [this] {
        if (!m_counter || !m_counter->CountSome(CountSliceMs)) return;
        m_countSlices->stop();
        SetText(Panel::Counts, TFormatRules::WordCountText(m_counter->Count()));
    });
    setFixedHeight(19 + 4);
    for (int i = 0; i < PanelCount; ++i) {
        // The last panel takes what the others leave.
        const bool last = i == PanelCount - 1;
        auto *label = new TStatusPanel(PanelWidths[i], this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (!last) label->setMaximumWidth(PanelWidths[i]);
        label->setAlignment(last ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label, last ? 1 : 0);
        m_panels[i] = label;
    }
    SetText(Panel::InsertMode, QStringLiteral("INSERT"));
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("StatusPageCount"));
    m_pageCount->setMinimumWidth(1); // squeezed like the panels when the bar is narrow
    m_pageCount->setFrameShape(QFrame::Panel);
    m_pageCount->setFrameShadow(QFrame::Sunken);
    addPermanentWidget(m_pageCount);
    m_pageCount->hide();
}

void TStatusPanels::SetText(Panel panel, const QString &text)
{
    auto *label = static_cast<TStatusPanel *>(m_panels[int(panel)]);
    label->setText(text);
    if (int(panel) == PanelCount - 1) return; // the last panel takes the rest of the bar
    // A panel grows to its longest text and keeps that width, so it neither
    // clips nor jumps as the text changes.
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() + 8;
    if (needed > label->PanelWidth()) {
        label->SetPanelWidth(needed);
        label->setMaximumWidth(needed);
    }
}

QString TStatusPanels::Text(Panel panel) const
{
    return m_panels[int(panel)]->text();
}

void TStatusPanels::ShowCaret(int line, int column)
{
    SetText(Panel::Caret, QString::asprintf("Line: %3d  Col: %3d", line + 1, column + 1));
}

void TStatusPanels::ShowDocumentCount(int count)
{
    SetText(Panel::DocumentCount, QStringLiteral("%1 Document(s) Open").arg(count));
}

void TStatusPanels::ShowKeyIndicators(bool overwrite)
{
    using Toggle = TKeyboardState::Toggle;
    SetText(
        Panel::NumLock, TKeyboardState::isOn(Toggle::NumLock) ? QStringLiteral("NUM") : QString());
    SetText(Panel::CapsLock,
        TKeyboardState::isOn(Toggle::CapsLock) ? QStringLiteral("CAPS") : QString());
    SetText(Panel::ScrollLock,
        TKeyboardState::isOn(Toggle::ScrollLock) ? QStringLiteral("SCROLL") : QString());
    SetText(Panel::InsertMode, overwrite ? QStringLiteral("OVERWRITE") : QStringLiteral("INSERT"));
}

void TStatusPanels::ShowCounts(QTextDocument *document)
{
    if (!m_counter || m_counter->Document() != document) {
        delete m_counter;
        m_counter = new TWordCounter(document, this);
        // A long document just loaded is counted in slices, so that the window answers
        // meanwhile; the counts show when they are whole.
        m_countSlices->stop();
        if (document && document->characterCount() > CountInSlicesCharacters) {
            m_countSlices->start();
            return;
        }
    }
    if (m_countSlices->isActive()) return;
    SetText(Panel::Counts, TFormatRules::WordCountText(m_counter->Count()));
}

void TStatusPanels::ClearCounts()
{
    m_countSlices->stop();
    delete m_counter;
    SetText(Panel::Counts, QString());
}

void TStatusPanels::ShowPageCount(int pages, bool complete)
{
    m_pageCount->setVisible(!complete);
    if (!complete) m_pageCount->setText(QStringLiteral("Counting pages: %1 so far").arg(pages));
}
