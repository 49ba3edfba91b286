/*
 * Exercises the font-smoothing dialog against the real fontconfig state: the default font taken on
 * close, a face that is not installed, the size range, the smoothing switch and the help text.
 * NoSmoothingDesktop makes fontconfig's current configuration the desktop's own rules plus a rule
 * that assigns antialias false, and it puts the old configuration back when destroyed. cleanup
 * runs after every test and resets the program-wide smoothing and the message-box handler, since
 * both are global and would leak into later tests. smoothingSwitch skips when the desktop already
 * turns smoothing off, while desktopWithoutSmoothing forces that state for its own scope.
 */
#include "tfontsmoothing.h"
#include "tfrmfontsmoothing.h"
#include "tmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <fontconfig/fontconfig.h>

// For its lifetime, fontconfig's current configuration is the desktop's own with
// antialiasing turned off for every face, as a desktop that wants no smoothing has it.
class NoSmoothingDesktop {
public:
    // FcConfigReference(nullptr) takes a reference on the current configuration, so m_previous
    // stays valid after another configuration becomes current.
    NoSmoothingDesktop()
        : m_previous(FcConfigReference(nullptr))
    {
        // This is the path of the desktop's default configuration file, or null; in both cases it
        // is passed to FcStrFree below.
        FcChar8 *standard = FcConfigFilename(nullptr);
        // The desktop file is included first, with ignore_missing so that an absent file is not an
        // error. The match that follows therefore overrides whatever antialias setting the desktop
        // gave any face.
        const QByteArray rules = QByteArrayLiteral("<?xml version=\"1.0\"?><fontconfig>")
            + (standard ? "<include ignore_missing=\"yes\">"
                        + QByteArray(reinterpret_cast<const char *>(standard)) + "</include>"
                        : QByteArray())
            + "<match target=\"font\"><edit name=\"antialias\" mode=\"assign\">"
              "<bool>false</bool></edit></match></fontconfig>";
        FcStrFree(standard);
        FcConfig *config = FcConfigCreate();
        // The && chain stops at the first failure, so m_active is true only when the configuration
        // was created, parsed with error reporting (FcTrue) and made current.
        m_active = config
            && FcConfigParseAndLoadFromMemory(
                config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue)
            && FcConfigSetCurrent(config);
        // The current configuration holds a reference of its own.
        if (config) FcConfigDestroy(config);
    }
    ~NoSmoothingDesktop()
    {
        // The old configuration is restored only if ours replaced it; otherwise it is still
        // current.
        if (m_active) FcConfigSetCurrent(m_previous);
        // This releases the reference taken in the constructor, whether or not the switch
        // happened.
        FcConfigDestroy(m_previous);
    }
    // A copy would release m_previous a second time.
    NoSmoothingDesktop(const NoSmoothingDesktop &) = delete;
    NoSmoothingDesktop &operator=(const NoSmoothingDesktop &) = delete;
    bool active() const { return m_active; }

private:
    FcConfig *m_previous;
    bool m_active = false;
};

class TestTfrmFontSmoothing : public QObject {
    Q_OBJECT

    template <typename T> static T *control(TfrmFontSmoothing &dialog, const char *name)
    {
        // qFatal stops the whole run, so a renamed control fails with its name instead of a null
        // dereference.
        T *c = dialog.findChild<T *>(QString::fromLatin1(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }
    static QString installedFace()
    {
        // DejaVu Serif is preferred so results do not depend on family order; otherwise the first
        // installed family is used.
        const QStringList families = QFontDatabase::families();
        return families.contains("DejaVu Serif") ? QStringLiteral("DejaVu Serif")
                                                 : families.first();
    }

private slots:
    void cleanup()
    {
        // Both settings are process-wide, and cleanup runs after each test function.
        TFontSmoothing::ResetApplicationSmoothing();
        TMessageBox::setHandler({});
    }

    // However the dialog closes, the face and size shown become the default font.
    void closingTakesTheFont_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << true;
    }
    void closingTakesTheFont()
    {
        QFETCH(bool, escape);
        TfrmFontSmoothing dialog;
        // The size starts at 12 and is changed to 17 before closing, so the test can see which
        // value is kept.
        dialog.SetDefaultFont(installedFace(), 12);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!control<QLabel>(dialog, "lblMissingFont")->isVisible());
        control<QSpinBox>(dialog, "NumSpinEdit1")->setValue(17);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QWidget *>("btnClose"), Qt::LeftButton);
        // Both ways of closing must keep the spin box value 17 and the face that was set.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.DefaultFontName(), installedFace());
        QCOMPARE(dialog.DefaultFontSize(), 17);
    }

    // A face that is not installed is named as missing and stays unless another is chosen.
    void missingFace()
    {
        TfrmFontSmoothing dialog;
        dialog.SetDefaultFont(QStringLiteral("No Such Face Anywhere"), 12);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *missing = control<QLabel>(dialog, "lblMissingFont");
        QVERIFY(missing->isVisible());
        QVERIFY(missing->text().contains("No Such Face Anywhere"));
        // Accepting keeps the missing face name rather than swapping in an installed one.
        dialog.accept();
        QCOMPARE(dialog.DefaultFontName(), QStringLiteral("No Such Face Anywhere"));

        dialog.show();
        // Choosing an installed face hides the missing-face label at once, and accepting then
        // stores that face.
        control<QFontComboBox>(dialog, "FontComboBox1")->setCurrentFont(QFont(installedFace()));
        QVERIFY(!missing->isVisible());
        dialog.accept();
        QCOMPARE(dialog.DefaultFontName(), installedFace());
    }

    // The size box has a range; a stored size outside it comes in clamped.
    void sizeRange()
    {
        TfrmFontSmoothing dialog;
        auto *size = control<QSpinBox>(dialog, "NumSpinEdit1");
        QCOMPARE(size->minimum(), TfrmFontSmoothing::MinimumFontSize);
        QCOMPARE(size->maximum(), TfrmFontSmoothing::MaximumFontSize);
        // 5000 lies above the spin box range, so it is read back as MaximumFontSize.
        dialog.SetDefaultFont(installedFace(), 5000);
        QCOMPARE(size->value(), TfrmFontSmoothing::MaximumFontSize);
    }

    // The switch smooths the program's text, or stops smoothing it, at once; the
    // desktop's buttons only show.
    void smoothingSwitch()
    {
        // If the desktop font is already unsmoothed, switching smoothing on cannot take effect, so
        // the test cannot run.
        if (!TFontSmoothing::Desktop(QApplication::font().family()).antialias)
            QSKIP("This desktop's fontconfig turns smoothing off.");
        TfrmFontSmoothing dialog;
        dialog.SetDefaultFont(installedFace(), 12);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *check = control<QCheckBox>(dialog, "chkAnti");
        QCOMPARE(check->isChecked(), TFontSmoothing::ApplicationSmoothing());
        const bool was = check->isChecked();
        // The click lands 5 pixels in from the left at half the height, which is inside the box
        // rather than past its text.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QCOMPARE(check->isChecked(), !was);
        QCOMPARE(TFontSmoothing::ApplicationSmoothing(), !was);
        QVERIFY(!control<QLabel>(dialog, "lblSmoothingOff")->isVisible());
        // After switching off (was true) the program font must carry NoAntialias; after switching
        // on it must carry PreferAntialias.
        const QFont::StyleStrategy strategy = QApplication::font().styleStrategy();
        QVERIFY(strategy & (was ? QFont::NoAntialias : QFont::PreferAntialias));
        // Widgets that never chose a strategy take the program's, as soon as events run.
        QTRY_COMPARE(
            check->font().styleStrategy() & QFont::NoAntialias, strategy & QFont::NoAntialias);
        // The second click restores the starting state.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QCOMPARE(TFontSmoothing::ApplicationSmoothing(), was);

        // Both desktop radio buttons are disabled, so they only report the desktop's state.
        for (const char *name : { "rdbStandard", "rdbClearType" })
            QVERIFY(!control<QRadioButton>(dialog, name)->isEnabled());
        const TDesktopSmoothing desktop = TFontSmoothing::Desktop(installedFace());
        QVERIFY(desktop.known);
        // ClearType is checked exactly when the desktop uses subpixel smoothing, and Standard when
        // it smooths without subpixel.
        QCOMPARE(control<QRadioButton>(dialog, "rdbClearType")->isChecked(), desktop.subpixel());
        QCOMPARE(control<QRadioButton>(dialog, "rdbStandard")->isChecked(),
            desktop.antialias && !desktop.subpixel());
    }

    // The program can force smoothing off, but not on where the desktop turns it off: the
    // switch then reads off, and switching it on says that the desktop keeps it off.
    void desktopWithoutSmoothing()
    {
        // The forced configuration lasts until this function returns, including an early return
        // from a failed QVERIFY.
        NoSmoothingDesktop desktop;
        QVERIFY(desktop.active());
        QVERIFY(!TFontSmoothing::Desktop(installedFace()).antialias);
        // With the desktop off, program smoothing reads off from the start.
        QVERIFY(!TFontSmoothing::ApplicationSmoothing());

        TfrmFontSmoothing dialog;
        dialog.SetDefaultFont(installedFace(), 12);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *check = control<QCheckBox>(dialog, "chkAnti");
        auto *note = control<QLabel>(dialog, "lblSmoothingOff");
        QVERIFY(!check->isChecked());
        QVERIFY(!note->isVisible());
        // The box turns on, but program smoothing stays off and the note explains why.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QVERIFY(check->isChecked());
        QVERIFY(!TFontSmoothing::ApplicationSmoothing());
        QVERIFY(note->isVisible());
        // Unticking hides the note, and smoothing stays off.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QVERIFY(!note->isVisible());
        QVERIFY(!TFontSmoothing::ApplicationSmoothing());
    }

    void help()
    {
        QString shown;
        // The handler records the text and returns Ok at once, so no real box blocks the test;
        // cleanup removes it.
        TMessageBox::setHandler(
            [&](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                shown = text;
                return QMessageBox::Ok;
            });
        TfrmFontSmoothing dialog;
        QTest::mouseClick(dialog.findChild<QWidget *>("btnHelp"), Qt::LeftButton);
        const QStringList lines = shown.split('\n');
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.at(0), QStringLiteral("This is a short help tutorial."));
        QCOMPARE(lines.at(1), QString());
        QCOMPARE(lines.at(2),
            QStringLiteral("To turn on/off anti-aliasing or font smoothing, just select the "
                           "\"Font Smoothing\" checkbox."));
        QCOMPARE(lines.at(4), QString());
        QCOMPARE(lines.at(5),
            QStringLiteral(
                "To change the smoothing of the whole desktop, click on the \"Change Settings...\" "
                "button."));
        QCOMPARE(lines.at(6), QString());
    }
};

QTEST_MAIN(TestTfrmFontSmoothing)
#include "tst_tfrmfontsmoothing.moc"
