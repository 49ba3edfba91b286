// Enhanced metafiles are drawn by libemf2svg, which ends every text it draws by glyph
// index with FcFini(): it finalizes the process's fontconfig under Qt's font database.
// While patterns of the font caches are in use, as they are whenever Qt shows text,
// fontconfig then aborts the program (an assertion); when none is, Qt goes on with a
// configuration that was destroyed. The picture reader must leave fontconfig alone.

#include "rtfpicture.h"

#include <QFile>
#include <QtTest>

#include <fontconfig/fontconfig.h>

class TestEmfFonts : public QObject {
    Q_OBJECT
private slots:
    void glyphIndexTextLeavesFontconfigAlone()
    {
        QFile file(
            QStringLiteral(TESSARY_FUZZ_FINDINGS "/fuzz_emf/glyph-index-text-ends-fontconfig.emf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        PictureData data;
        data.kind = PictureKind::Emf;
        data.bytes = file.readAll();
        data.goalw = 2880;
        data.goalh = 2160;

        // Patterns of the font caches in use, as Qt's font database holds them.
        FcConfig *config = FcConfigGetCurrent();
        FcPattern *all = FcPatternCreate();
        FcObjectSet *family = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
        FcFontSet *fonts = FcFontList(config, all, family);
        QVERIFY(fonts && fonts->nfont > 0);

        bool drawn = false;
        RtfPicture::decode(data, &drawn);
        QVERIFY(drawn);
        QCOMPARE(FcConfigGetCurrent(), config);

        FcFontSetDestroy(fonts);
        FcObjectSetDestroy(family);
        FcPatternDestroy(all);
    }
};

QTEST_MAIN(TestEmfFonts)
#include "tst_emffonts.moc"
