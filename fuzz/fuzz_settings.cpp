// Feeds arbitrary bytes to the settings reader as the file "TessaryEditor.ini",
// writes the values read over those same bytes as saving does, and reads the result
// again: the values must come back as they were. Any crash, hang, runaway
// allocation or changed value is a finding.

#include "fuzz_application.h"
#include "teditorsettings.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    const TEditorSettings read = TEditorSettings::FromText(data);
    const QByteArray written = read.ToText(data);
    FUZZ_CHECK(TEditorSettings::FromText(written) == read);
    // Other values over the same file: what the editor writes after a change.
    TEditorSettings changed = read;
    changed.Zoom = read.Zoom == 150 ? 75 : 150;
    changed.DefaultFontName = QStringLiteral("Liberation Serif");
    changed.CheckSpelling = !read.CheckSpelling;
    changed.SpellingLanguage = QStringLiteral("en_GB");
    FUZZ_CHECK(TEditorSettings::FromText(changed.ToText(data)) == changed);
    return 0;
}
