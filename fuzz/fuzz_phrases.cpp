// Feeds arbitrary bytes to the phrases list's reader as the file
// "WrdTextPhrasesList.dat" (text in UTF-8, Windows-1252 or with a byte-order mark),
// writes the phrases back and reads them again: they must come back as they were.
// Removing rows keeps a current row inside the list. Any crash, hang, runaway
// allocation or changed phrase is a finding.

#include "fuzz_application.h"
#include "tphraseslist.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    const QStringList phrases = TPhrasesList::FromBytes(data);
    // What was read is written and read back as it was; text that no encoding holds
    // (a lone surrogate of damaged UTF-16) comes back as U+FFFD, and then stays.
    const QStringList again = TPhrasesList::FromBytes(TPhrasesList::ToBytes(phrases));
    if (std::all_of(
            phrases.cbegin(), phrases.cend(), [](const QString &s) { return s.isValidUtf16(); }))
        FUZZ_CHECK(again == phrases);
    else
        FUZZ_CHECK(TPhrasesList::FromBytes(TPhrasesList::ToBytes(again)) == again);

    int current = int(size % 7) - 1;
    const QStringList left
        = TPhrasesList::Remove(phrases, { 0, int(phrases.size()) / 2 }, &current);
    FUZZ_CHECK(left.isEmpty() ? current == -1 : current >= 0 && current < left.size());
    return 0;
}
