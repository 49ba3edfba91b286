// Feeds arbitrary bytes to the document history's reader as the file
// "WrdFileList.dat", writes the entries back and reads them again (they must come
// back as they were), and runs the list's rules over them: filters, search, the
// row pictures, opening and removing entries. Any crash, hang, runaway allocation
// or changed entry is a finding.

#include "fuzz_application.h"
#include "thistorylist.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    const QStringList entries = THistoryList::FromBytes(data);
    // What was read is written and read back as it was; text that no encoding holds
    // (a lone surrogate of damaged UTF-16) comes back as U+FFFD, and then stays.
    const QStringList again = THistoryList::FromBytes(THistoryList::ToBytes(entries));
    if (std::all_of(
            entries.cbegin(), entries.cend(), [](const QString &s) { return s.isValidUtf16(); }))
        FUZZ_CHECK(again == entries);
    else
        FUZZ_CHECK(THistoryList::FromBytes(THistoryList::ToBytes(again)) == again);

    THistoryList list;
    list.SetEntries(entries);
    for (const QString &entry : entries)
        (void)THistoryList::PictureIndex(entry);
    for (THistoryFilter filter :
        { THistoryFilter::RichText, THistoryFilter::OtherTypes, THistoryFilter::AllDocuments }) {
        list.ApplyFilter(filter);
        FUZZ_CHECK(list.Shown().size() <= list.Stored().size());
    }
    if (!entries.isEmpty()) {
        const QString last = entries.last();
        (void)list.Search(THistoryList::FileNamePart(last).left(3));
        int current = list.RecordOpened(last, int(entries.size()) / 2);
        FUZZ_CHECK(list.FirstShown() == last);
        current = list.RecordSaved(entries.first(), current);
        list.MoveToTop(int(list.Shown().size()) - 1);
        list.Remove({ 0, current, int(list.Shown().size()) - 1, -1 });
        FUZZ_CHECK(list.Shown().size() == list.Stored().size());
    }
    return 0;
}
