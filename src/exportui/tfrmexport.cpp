/*
 * Progress window an export drives in the order Start, SetProgress calls, Finish. It is
 * application-modal but shown without its own event loop, so the export keeps running on the
 * caller's stack while processEvents, excluding user input, lets the window and its BusyPicture
 * repaint. m_running, set by Start and cleared by Finish, makes close requests and Escape do
 * nothing in between.
 */
#include "tfrmexport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
/// The 32 x 32 busy picture: a ring of dots whose bright dot turns while it is shown.
class BusyPicture : public QWidget {
public:
    explicit BusyPicture(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs only while the picture is visible, so a hidden window does no repaint work.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16);
        for (int i = 0; i < 12; ++i) {
            // Dot i is drawn i*30 degrees round; age counts steps since the bright dot passed it.
            // At step 3: dot 3 has age 0 and alpha 255, dot 2 age 1 and alpha 237, dot 4 age 11
            // and alpha 57, giving a fading tail. At 80 ms per step a turn takes 960 ms.
            const int age = (m_step - i + 12) % 12;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 128, 192, 255 - age * 18));
            p.drawEllipse(QPointF(0, -11), 3, 3);
            p.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    font.setBold(true);
    font.setItalic(true);
    return font;
}
} // namespace

TfrmExport::TfrmExport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Document Export Status..."));
    // Shown without waiting, but the rest of the application takes no input meanwhile.
    setWindowModality(Qt::ApplicationModal);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    m_busy = new BusyPicture(this);
    m_busy->setObjectName(QStringLiteral("imgBusy"));
    layout->addWidget(m_busy, 0, Qt::AlignHCenter);
    lblProgBar = new QLabel(QStringLiteral("0%"), this);
    lblProgBar->setObjectName(QStringLiteral("lblProgBar"));
    lblProgBar->setFont(labelFont());
    lblProgBar->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblProgBar);
    lblStatus = new QLabel(QStringLiteral("Exporting Data..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(labelFont());
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    setFixedSize(360, 200);
}

void TfrmExport::Start()
{
    m_running = true;
    lblProgBar->setText(QStringLiteral("0%"));
    if (parentWidget()) {
        const QRect frame = parentWidget()->window()->geometry();
        move(frame.center() - rect().center());
    }
    show();
    // Lets the window appear and paint before the export's work blocks the event loop; user input
    // stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmExport::SetProgress(int percent)
{
    lblProgBar->setText(QString::number(percent) + QLatin1Char('%'));
    // Without this the label would not repaint until the export returns to the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmExport::Finish()
{
    m_running = false;
    // m_running is cleared first; otherwise closeEvent would ignore this close.
    close();
    FormClose();
}

void TfrmExport::FormClose()
{
    lblProgBar->setText(QStringLiteral("0%"));
}

void TfrmExport::closeEvent(QCloseEvent *event)
{
    // A running export ends by itself; the window's close button does not stop it.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmExport::reject()
{
    // Stops Escape from hiding the window mid-export.
    if (!m_running) QDialog::reject();
}
