// Every file the editor writes, under the faults a disk can give: a full disk, a device
// that fails to store the data, a replace that fails, a read-only folder, and a process
// killed half-way through a save. Each row says what fails, which file, what the user
// sees and what is on disk afterwards: always the previous file, whole, and nothing
// else. The faults come from a shim that stands in for write, fdatasync, rename and
// linkat (tfaultshim.h); the read-only folder is a real one.

#include "tdocumentfile.h"
#include "teditorsettings.h"
#include "tfaultshim.h"
#include "tfiledialog.h"
#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "thistorylist.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tphraseslist.h"
#include "trichedit.h"
#include "tspellchecker.h"
#include "tspellcommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <sys/mount.h>
#include <unistd.h>

namespace {

enum class Fault { FullDisk, SyncFails, ReplaceFails, ReadOnlyFolder };
enum class Target {
    RtfDocument,
    RtcDocument,
    TxtDocument,
    PdfExport,
    Settings,
    History,
    Phrases,
    PersonalWords
};

struct TargetInfo {
    Target target;
    const char *name;
    const char *fileName;
    const char *userSees; ///< how the message the user sees starts
};

const TargetInfo Targets[] = {
    { Target::RtfDocument, "RTF document", "Letter.rtf", "Unable to save \"" },
    { Target::RtcDocument, ".rtc document", "Letter.rtc", "Unable to save \"" },
    { Target::TxtDocument, "plain-text document", "Notes.txt", "Unable to save \"" },
    { Target::PdfExport, "PDF export", "Exported.pdf", "Could not write the file " },
    { Target::Settings, "settings", "TessaryEditor.ini", "The settings could not be saved to \"" },
    { Target::History, "history", "WrdFileList.dat", "The document history could not be saved" },
    { Target::Phrases, "phrases", "WrdTextPhrasesList.dat", "The phrases list could not be saved" },
    { Target::PersonalWords, "personal dictionary", "personal-words.txt",
        "The personal word list \"" },
};

const TargetInfo &info(Target target)
{
    for (const TargetInfo &t : Targets)
        if (t.target == target) return t;
    Q_UNREACHABLE();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray documentBytes(const QString &text, DocumentKind kind)
{
    QTextDocument document;
    document.setPlainText(text);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TDocumentFile::save(document, buffer, kind);
    return buffer.data();
}

DocumentKind documentKind(Target target)
{
    return target == Target::RtcDocument ? DocumentKind::Compressed
        : target == Target::TxtDocument  ? DocumentKind::PlainAnsi
                                         : DocumentKind::Rtf;
}

/// What the file holds before the write that fails.
QByteArray previousBytes(Target target)
{
    switch (target) {
    case Target::RtfDocument:
    case Target::RtcDocument:
    case Target::TxtDocument:
        return documentBytes(
            QStringLiteral("The previous text of the document."), documentKind(target));
    case Target::PdfExport:
        return "%PDF-1.4\n% the previous export\n%%EOF\n";
    case Target::Settings:
        return "[Font Settings]\r\nSize=12\r\nName=Arial\r\nZoom=100\r\n\r\n[Window]\r\nKept=1\r\n";
    case Target::History:
        return "/home/user/previous.rtf\r\n/home/user/older.txt\r\n";
    case Target::Phrases:
        return "A previous phrase\r\nAnother previous phrase\r\n";
    case Target::PersonalWords:
        return "previousword\nolderword\n";
    }
    return {};
}

/// The file names in folder, hidden ones included.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Answers message boxes and file dialogs instead of a user and records the messages.
struct Answers {
    QStringList messages;
    QString savePath;

    Answers()
    {
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return QMessageBox::Ok;
            });
        TFileDialog::setHandler([this](TFileDialog::Request &) { return savePath; });
    }
    ~Answers()
    {
        TMessageBox::setHandler({});
        TFileDialog::setHandler({});
    }
};

/// A folder the test can make read-only for this process: as root (whom permissions do
/// not stop) a small file system of its own remounted read-only, else the write
/// permission taken away from the folder and the files in it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        if (geteuid() != 0) {
            m_ready = true;
            return;
        }
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=8m,mode=0755") == 0;
        m_ready = m_mounted;
    }
    ~ReadOnlyFolder()
    {
        setReadOnly(false);
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool ready() const { return m_ready; }
    bool setReadOnly(bool readOnly)
    {
        if (m_mounted) {
            const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
            return ::mount("tmpfs", m_folder.constData(), "tmpfs", flags, "size=8m") == 0;
        }
        const QString folder = QFile::decodeName(m_folder);
        const auto write = readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner;
        bool done = true;
        for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            done &= QFile::setPermissions(
                folder + QLatin1Char('/') + file, QFileDevice::ReadOwner | write);
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | write)
            && done;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_ready = false;
};

/// Where the lists and the settings of one row live: the target's file in a folder of
/// its own (the one the fault hits), every other file beside it in a folder of its own.
struct Scene {
    QString folder;
    QString others;
    QString path;

    Scene(const QString &root, Target target)
        : folder(root + QStringLiteral("/target"))
        , others(root + QStringLiteral("/others"))
    {
        QDir().mkpath(folder);
        QDir().mkpath(others);
        path = folder + QLatin1Char('/') + QLatin1String(info(target).fileName);
    }
    QString fileFor(Target target, Target rowTarget) const
    {
        return (target == rowTarget ? folder : others) + QLatin1Char('/')
            + QLatin1String(info(target).fileName);
    }
    /// Points the frame's settings and lists at this scene's files and writes them.
    void install(Target rowTarget) const
    {
        TEditorSettings::SetPathOverride(fileFor(Target::Settings, rowTarget));
        THistoryForm::SetListFilePath(fileFor(Target::History, rowTarget));
        TfrmCustomText::SetListFilePath(fileFor(Target::Phrases, rowTarget));
        TSpellChecker::SetPersonalListPathOverride(fileFor(Target::PersonalWords, rowTarget));
        for (Target t :
            { Target::Settings, Target::History, Target::Phrases, Target::PersonalWords })
            writeAll(fileFor(t, rowTarget), previousBytes(t));
    }
};

QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::FullDisk:
        return QStringLiteral("full disk");
    case Fault::SyncFails:
        return QStringLiteral("data not stored");
    case Fault::ReplaceFails:
        return QStringLiteral("replace fails");
    case Fault::ReadOnlyFolder:
        return QStringLiteral("read-only folder");
    }
    return {};
}

/// The system's words for the fault as the user reads them.
QString faultWords(Fault fault)
{
    switch (fault) {
    case Fault::FullDisk:
        return QStringLiteral("No space left on device");
    case Fault::SyncFails:
    case Fault::ReplaceFails:
        return QStringLiteral("Input/output error");
    case Fault::ReadOnlyFolder:
        return QStringLiteral("is not writable");
    }
    return {};
}

// The child process of the killed-save rows: writes target's file at path as the
// editor does, with the stall of TESSARY_FAULT in force.
int writeAsTheEditor(const QString &target, const QString &path)
{
    if (target == QLatin1String("settings")) {
        TEditorSettings values;
        values.Zoom = 150;
        values.DefaultFontName = QString(4000, QLatin1Char('x'));
        return values.Save(path) ? 0 : 1;
    }
    if (target == QLatin1String("history")) {
        QStringList entries;
        for (int i = 0; i < 2000; ++i)
            entries << QStringLiteral("/home/user/document %1.rtf").arg(i);
        return THistoryList::WriteFile(path, entries, nullptr) ? 0 : 1;
    }
    if (target == QLatin1String("phrases")) {
        QStringList phrases;
        for (int i = 0; i < 2000; ++i)
            phrases << QStringLiteral("Phrase number %1").arg(i);
        return TPhrasesList::Write(path, phrases) ? 0 : 1;
    }
    if (target == QLatin1String("personal dictionary")) {
        TSpellChecker::SetPersonalListPathOverride(path);
        return TSpellChecker::AddToPersonal(QStringLiteral("newword")).ok() ? 0 : 1;
    }
    return 2;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_row = 0;

    QString rowFolder() { return m_dir.filePath(QString::number(++m_row)); }

    /// What the folder of the target's file holds right after the write: that file's
    /// bytes and every file name.
    struct OnDisk {
        QByteArray bytes;
        QStringList files;
    };

    /// Does what the user does that writes target's file, in a frame, with the fault
    /// armed around it (arm() and disarm()); leaves the messages the user saw in answers
    /// and what the folder held right after the write in onDisk (before the frame goes
    /// and writes its settings once more).
    void writeAsTheUser(Target target, const Scene &scene, Answers &answers,
        const std::function<void()> &arm, const std::function<void()> &disarm, OnDisk &onDisk);

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(tessary_fault_interposed());
    }
    void cleanup()
    {
        tessary_fault_disarm();
        TEditorSettings::SetPathOverride({});
        TSpellChecker::SetPersonalListPathOverride({});
    }

    void writeFails_data();
    void writeFails();
    void killedSave_data();
    void killedSave();
};

void TestFaults::writeAsTheUser(Target target, const Scene &scene, Answers &answers,
    const std::function<void()> &arm, const std::function<void()> &disarm, OnDisk &onDisk)
{
    auto frame = std::make_unique<TMainForm>();
    const bool isDocument = target == Target::RtfDocument || target == Target::RtcDocument
        || target == Target::TxtDocument;
    if (isDocument) frame->SetCommandLineFile(scene.path);
    frame->show();
    QTRY_COMPARE(frame->DocumentCount(), 1);
    TMDIChild *window = frame->ActiveDocument();
    QVERIFY(window);
    if (isDocument) {
        window->Editor()->setFocus();
        QTest::keyClicks(window->Editor(), QStringLiteral("New words "));
    }

    arm();
    switch (target) {
    case Target::RtfDocument:
    case Target::RtcDocument:
    case Target::TxtDocument:
        QVERIFY(!window->SaveDocument());
        QVERIFY(window->Editor()->Modified()); // nothing was saved: the changes are still to save
        break;
    case Target::PdfExport:
        answers.savePath = scene.path;
        frame->findChild<QToolButton *>(QStringLiteral("ToolButton2"))->click();
        break;
    case Target::Settings:
        window->findChild<QSlider *>(QStringLiteral("ZoomBar"))->setValue(150);
        break;
    case Target::History:
        // The history is written when the frame goes, at the end of the program.
        frame.reset();
        break;
    case Target::Phrases: {
        auto *phrases = frame->findChild<TfrmCustomText *>();
        phrases->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText("A new phrase");
        phrases->btnAddClick();
        break;
    }
    case Target::PersonalWords:
        window->Spelling().AddToDictionary(QStringLiteral("Tessaryword"));
        break;
    }
    disarm();
    onDisk.bytes = readAll(scene.path);
    onDisk.files = filesIn(scene.folder);
}

void TestFaults::writeFails_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("target");
    for (Fault fault :
        { Fault::FullDisk, Fault::SyncFails, Fault::ReplaceFails, Fault::ReadOnlyFolder })
        for (const TargetInfo &t : Targets)
            QTest::addRow("%s: %s", qPrintable(faultName(fault)), t.name)
                << int(fault) << int(t.target);
}

// The write fails; the user is told which file, what went wrong in the system's words,
// and the folder holds the previous file, whole, and nothing else.
void TestFaults::writeFails()
{
    QFETCH(int, fault);
    QFETCH(int, target);
    const Fault f = Fault(fault);
    const Target t = Target(target);
    const QString root = rowFolder();
    Scene scene(root, t);
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (f == Fault::ReadOnlyFolder) {
        readOnly = std::make_unique<ReadOnlyFolder>(scene.folder);
        if (!readOnly->ready())
            QSKIP("As root, a read-only folder needs a file system of its own; mount refused");
    }
    scene.install(t);
    const QByteArray previous = previousBytes(t);
    QVERIFY(writeAll(scene.path, previous));

    Answers answers;
    const auto arm = [&] {
        switch (f) {
        case Fault::FullDisk:
            // A few bytes still go in: the disk fills up in the middle of the file.
            tessary_fault_arm(TFaultFullDisk, qPrintable(scene.folder), 8);
            break;
        case Fault::SyncFails:
            tessary_fault_arm(TFaultSyncFails, qPrintable(scene.folder), 0);
            break;
        case Fault::ReplaceFails:
            tessary_fault_arm(TFaultReplaceFails, qPrintable(scene.folder), 0);
            break;
        case Fault::ReadOnlyFolder:
            QVERIFY(readOnly->setReadOnly(true));
            break;
        }
    };
    const auto disarm = [&] {
        tessary_fault_disarm();
        if (readOnly) readOnly->setReadOnly(false);
    };
    OnDisk onDisk;
    writeAsTheUser(t, scene, answers, arm, disarm, onDisk);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(answers.messages.size(), 1);
    const QString message = answers.messages.first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(scene.path)), qPrintable(message));
    if (t == Target::PdfExport && f == Fault::ReadOnlyFolder) {
        // An export that cannot create its file says so in words of its own.
        QVERIFY2(message.startsWith(QLatin1String("Error Opening File ")), qPrintable(message));
    } else {
        QVERIFY2(message.startsWith(QLatin1String(info(t).userSees)), qPrintable(message));
        QVERIFY2(message.contains(faultWords(f)), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("previous version of the file is unchanged")),
            qPrintable(message));
    }
    QCOMPARE(onDisk.bytes, previous);
    QCOMPARE(onDisk.files, QStringList { QFileInfo(scene.path).fileName() });
}

void TestFaults::killedSave_data()
{
    QTest::addColumn<int>("target");
    for (const TargetInfo &t : Targets)
        QTest::addRow("kill -9: %s", t.name) << int(t.target);
}

// A real process is killed (SIGKILL) in the middle of writing the file over its previous
// version: the previous file is whole and no half-written file is left in the folder.
void TestFaults::killedSave()
{
    QFETCH(int, target);
    const Target t = Target(target);
    Scene scene(rowFolder(), t);
    const QByteArray previous = previousBytes(t);
    QVERIFY(writeAll(scene.path, previous));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    qint64 stallAfter = 8;
    switch (t) {
    case Target::RtfDocument:
    case Target::RtcDocument:
    case Target::TxtDocument:
    case Target::PdfExport: {
        // The converter saves as the editor does, and bigger documents than a test types.
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("Paragraph %1 of a long document that takes a while to "
                                   "write, with some words in it.\n")
                        .arg(i);
        const bool isExport = t == Target::PdfExport;
        const QString input = scene.others + QStringLiteral("/input.rtf");
        QVERIFY(
            writeAll(input, documentBytes(isExport ? text.left(3000) : text, DocumentKind::Rtf)));
        // A few kilobytes go in first: the file is half-written when the kill comes.
        stallAfter = 4096;
        const QString format = t == Target::RtfDocument ? QStringLiteral("rtf")
            : t == Target::RtcDocument                  ? QStringLiteral("rtc")
            : t == Target::TxtDocument                  ? QStringLiteral("txt")
                                                        : QStringLiteral("pdf");
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TESSARY_FAULTSHIM));
        // A sanitizer build checks that its runtime comes first; the shim comes before it.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS"))
                + QStringLiteral(":verify_asan_link_order=0"));
        process.setProgram(QStringLiteral(TESSARY_CONVERT));
        process.setArguments({ QStringLiteral("--to"), format, input, scene.path });
        break;
    }
    case Target::Settings:
    case Target::History:
    case Target::Phrases:
    case Target::PersonalWords:
        // This test's own executable writes as the editor does (main() below).
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments(
            { QStringLiteral("--write-as-the-editor"), QLatin1String(info(t).name), scene.path });
        break;
    }
    env.insert(QStringLiteral("TESSARY_FAULT"),
        QStringLiteral("stall:%1:%2").arg(scene.folder).arg(stallAfter));
    process.setProcessEnvironment(env);
    process.start();
    QVERIFY(process.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += process.readAllStandardError()).contains("tessary-fault: stalled")
            || process.state() == QProcess::NotRunning,
        120000);
    QVERIFY2(said.contains("tessary-fault: stalled"), said.constData());
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);

    QCOMPARE(readAll(scene.path), previous);
    QCOMPARE(filesIn(scene.folder), QStringList { QFileInfo(scene.path).fileName() });
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--write-as-the-editor") == 0) {
        QCoreApplication app(argc, argv);
        return writeAsTheEditor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (!tessary_fault_interposed()) {
        fprintf(stderr, "tst_faults: the fault shim does not stand in for write(); skipped\n");
        return 77;
    }
    QApplication app(argc, argv);
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
