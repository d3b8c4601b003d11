// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, locking and replacing the library file with real files, real writers and real users:
// other processes racing on one file, a holder of the lock that is killed, lock files of every
// kind, an editor that writes the file in place while it is saved, links that another user plants,
// files that are no library (a FIFO, a device), what a replace keeps of the file (owner, group,
// ACL, extended attributes), a folder that cannot be written, a write in place cut short, and the
// temporary files a killed program leaves behind. The test program also serves as the other
// writer: run with a mode as its first argument, it does that one job (see main).

#include "library/inplacewrite.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/librarylock.h"
#include "library/libraryplace.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include "programrun.h"
#include "testlimits.h"
#include "testusers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace sparvel;

namespace {

QByteArray Record(const QString &description)
{
    return TrickRecord(description, QStringLiteral("Go"), {{10, 10, 0}}, {{20, 20, 4}});
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList Descriptions(const QByteArray &bytes)
{
    QStringList texts;
    for (const DescriptionLine &d : ReadTrickList(bytes).tricks)
        texts.append(d.text);
    return texts;
}

QStringList Numbered(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return texts;
}

// Where the test runs as an ordinary user it cannot give files away or act as another user.
bool Root()
{
    return ::geteuid() == 0;
}

// The user and group "nobody" of Debian.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

struct Run {
    int exitCode = -1;
    QString out;
};

// For a child process: become "nobody", of no group of the test.
void BecomeNobody()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0)
        _exit(99);
}

// Runs this test program in one of its writer modes, as root or as the user `become` makes it.
Run RunSelf(const QStringList &arguments, const std::function<void()> &become = {},
            rlim_t fileSizeLimit = 0)
{
    const ProgramRun run = RunProgram(QCoreApplication::applicationFilePath(), QString(), arguments,
                                      60, [become, fileSizeLimit] {
                                          if (fileSizeLimit) {
                                              std::signal(SIGXFSZ, SIG_DFL);
                                              const rlimit limit{fileSizeLimit, fileSizeLimit};
                                              setrlimit(RLIMIT_FSIZE, &limit);
                                          }
                                          if (become)
                                              become();
                                      });
    return {run.exitCode, QString::fromLocal8Bit(run.out)};
}

// An environment variable set while the object lives (and for the processes started meanwhile).
class Setting {
public:
    Setting(const char *variable, const QByteArray &value)
        : name(variable), had(qEnvironmentVariableIsSet(variable)), old(qgetenv(variable))
    {
        qputenv(variable, value);
    }
    ~Setting()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool had;
    QByteArray old;
};

QString OutcomeName(LibraryEdit::Outcome outcome)
{
    static const char *const names[] = {"Done",          "CannotLock", "CannotRead", "CannotWrite",
                                        "Damaged",       "Full",       "TooLarge",   "NotThere",
                                        "UntrustedLink", "Changing"};
    return QString::fromLatin1(names[outcome]);
}

// A named ACL entry: on Linux an ACL is the extended attribute system.posix_acl_access, a
// version word and then one entry (tag, permissions, id) after another, sorted by tag and id.
QByteArray AclGivingReadTo(uint32_t user)
{
    QByteArray acl;
    const auto put16 = [&acl](uint16_t v) { acl.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&acl](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    const uint32_t none = 0xffffffffu;
    put32(2);
    put16(0x01), put16(6), put32(none); // the owner: read and write
    put16(0x02), put16(4), put32(user); // the named user: read
    put16(0x04), put16(4), put32(none); // the owning group: read
    put16(0x10), put16(4), put32(none); // the mask
    put16(0x20), put16(0), put32(none); // others: nothing
    return acl;
}

// Every extended attribute of the file, "name=hex value", sorted.
QStringList Attributes(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    QByteArray names(65536, '\0');
    const ssize_t size = ::listxattr(native.constData(), names.data(), size_t(names.size()));
    QStringList entries;
    if (size <= 0)
        return entries;
    names.truncate(size);
    names.chop(1);
    for (const QByteArray &name : names.split('\0')) {
        QByteArray value(65536, '\0');
        const ssize_t length =
            ::getxattr(native.constData(), name.constData(), value.data(), size_t(value.size()));
        value.truncate(qMax<ssize_t>(length, 0));
        entries.append(QString::fromLatin1(name + '=' + value.toHex()));
    }
    entries.sort();
    return entries;
}

struct Ownership {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
};

Ownership OwnershipOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777, info.st_ino};
}

void Chown(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    if (::lchown(native.constData(), uid, gid) != 0
        || (mode && ::chmod(native.constData(), mode) != 0))
        qFatal("cannot give %s away", qPrintable(path));
}

// Writes `bytes` over the file in place, keeping its inode, as an editor that saves in place does.
void WriteInPlace(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || ::close(fd) != 0)
        qFatal("cannot write %s in place", qPrintable(path));
}

// The files in a folder, hidden ones and all kinds included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Waits for a file that a child process makes when it is ready.
bool WaitForFile(const QString &path, QProcess &child)
{
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void SetAge(const QString &path, int seconds)
{
    const timeval now{time(nullptr) - seconds, 0};
    const timeval times[2] = {now, now};
    ::utimes(QFile::encodeName(path).constData(), times);
}

} // namespace

class TestLibraryFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void writersRacingOnOneFileLoseNothing_data();
    void writersRacingOnOneFileLoseNothing();
    void lockHeldByAnotherWriterIsRefusedInTime();
    void lockLeftByADeadWriterIsTakenOver();
    void killedHolderLetsGoForEveryUser_data();
    void killedHolderLetsGoForEveryUser();
    void lockFileOfEveryKindIsTakenOrRefusedAtOnce_data();
    void lockFileOfEveryKindIsTakenOrRefusedAtOnce();

    void editorWritingInPlaceIsWaitedForAndNeverCut();
    void fileThatNeverStandsStillIsNotSaved();
    void linkIsFollowedOnlyWhereItsOwnerIsTrusted_data();
    void linkIsFollowedOnlyWhereItsOwnerIsTrusted();

    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void deviceOrFifoIsNeverLockedOrWritten_data();
    void deviceOrFifoIsNeverLockedOrWritten();

    void replaceKeepsOwnerGroupAclAndAttributes_data();
    void replaceKeepsOwnerGroupAclAndAttributes();
    void replaceThatCannotKeepTheGroupWritesNothing();
    void fileInAFolderThatCannotBeWrittenIsWrittenInPlace_data();
    void fileInAFolderThatCannotBeWrittenIsWrittenInPlace();
    void writeInPlaceCutShortIsFinishedByTheNextSave_data();
    void writeInPlaceCutShortIsFinishedByTheNextSave();

    void leftoverTemporaryFilesAreRemovedAtTheNextSave();
    void appendOfSeveralTricksNeedsRoomForAll_data();
    void appendOfSeveralTricksNeedsRoomForAll();

    void fileStartStopsOncePiecesSuffice();
    void trickReadFromFileStartIsTheTrickOfTheWholeFile();
    void placesOfTheListAreTrustedOnlyWhileTheFileIsAsRead_data();
    void placesOfTheListAreTrustedOnlyWhileTheFileIsAsRead();

private:
    // Makes the test's folder one of the test group that both its users may write, as a club's
    // shared folder is, with a library of user a in it that the group may write too. False where
    // there are no test users.
    bool shareWithTheGroup(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> dir;
    QString library() const { return dir->filePath(QStringLiteral("Sparvel.txt")); }
    // Made once for all the tests.
    TestUsers users;
};

void TestLibraryFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

bool TestLibraryFile::shareWithTheGroup(const QByteArray &bytes)
{
    if (!users.ready())
        return false;
    WriteBytes(library(), bytes);
    Chown(library(), users.a.uid, users.groupId, 0664);
    Chown(dir->path(), 0, users.groupId, 02775);
    return true;
}

// Two windows on one library: each add and delete reads the file, changes it and replaces it, and
// without a lock the second writer would put back what it read before the first one wrote.
void TestLibraryFile::writersRacingOnOneFileLoseNothing_data()
{
    QTest::addColumn<bool>("secondDeletes");
    QTest::newRow("two writers adding") << false;
    QTest::newRow("one adding, one deleting") << true;
}

void TestLibraryFile::writersRacingOnOneFileLoseNothing()
{
    QFETCH(bool, secondDeletes);
    constexpr int Rounds = 60;
    QByteArray start = "My tricks\r\n";
    for (const QString &d : Numbered(QStringLiteral("Old"), Rounds))
        start += Record(d);
    WriteBytes(library(), start);

    const QString go = dir->filePath(QStringLiteral("go"));
    QProcess first;
    QProcess second;
    first.start(QCoreApplication::applicationFilePath(),
                {"--append", library(), "A", QString::number(Rounds), go});
    second.start(QCoreApplication::applicationFilePath(),
                 secondDeletes
                     ? QStringList{"--delete-first", library(), QString::number(Rounds), go}
                     : QStringList{"--append", library(), "B", QString::number(Rounds), go});
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    WriteBytes(go, "");
    QVERIFY(first.waitForFinished(100000));
    QVERIFY(second.waitForFinished(100000));
    QCOMPARE(first.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    QStringList expected = secondDeletes ? QStringList() : Numbered(QStringLiteral("Old"), Rounds);
    expected += Numbered(QStringLiteral("A"), Rounds);
    if (!secondDeletes)
        expected += Numbered(QStringLiteral("B"), Rounds);
    QStringList found = Descriptions(ReadBytes(library()));
    QVERIFY(ReadBytes(library()).startsWith("My tricks\r\n"));
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
    QVERIFY(QFile::remove(go));
    QCOMPARE(Entries(dir->path()), (QStringList{"Sparvel.txt", "Sparvel.txt.lock"}));
}

void TestLibraryFile::lockHeldByAnotherWriterIsRefusedInTime()
{
    WriteBytes(library(), Record("Alpha"));
    LibraryLock held(library());
    QVERIFY(held.acquire());

    LibraryLock second(library());
    QString reason;
    QVERIFY(!second.acquire(&reason, std::chrono::milliseconds(300)));
    QVERIFY2(reason.contains(QStringLiteral("Sparvel.txt.lock")), qPrintable(reason));
    // The kernel says which process holds it.
    QVERIFY2(
        reason.startsWith(
            QStringLiteral("process %1 (test_libraryfil").arg(QCoreApplication::applicationPid())),
        qPrintable(reason));
    // A second window in this state writes nothing; once the first lets go, it can.
    const Setting wait("SPARVEL_LOCK_WAIT_MS", "300");
    const Run run = RunSelf({"--append-once", library(), "Beta"});
    QCOMPARE(run.out.section(u' ', 0, 0), QStringLiteral("CannotLock"));
    QCOMPARE(ReadBytes(library()), Record("Alpha"));
    held.release();
    QVERIFY(second.acquire(&reason, std::chrono::milliseconds(300)));
}

// A window that ends without letting go (as if killed) leaves its lock file; the next save must not
// wait for it at all, since the kernel let go of its lock with the window.
void TestLibraryFile::lockLeftByADeadWriterIsTakenOver()
{
    WriteBytes(library(), Record("Alpha"));
    QCOMPARE(RunSelf({"--lock-and-die", library()}).exitCode, 0);
    QVERIFY(QFile::exists(library() + QStringLiteral(".lock")));

    const Setting wait("SPARVEL_LOCK_WAIT_MS", "0");
    QCOMPARE(RunSelf({"--append-once", library(), "Beta"}).out, QStringLiteral("Done \n"));
    QCOMPARE(ReadBytes(library()), Record("Alpha") + Record("Beta"));
    // The lock file stays, for the next save; nothing else is left.
    QCOMPARE(Entries(dir->path()), (QStringList{"Sparvel.txt", "Sparvel.txt.lock"}));
}

// A save killed while it holds the lock (by its user, or by the machine going down) must not keep
// anyone out: the kernel lets go of the lock with the holder, for every user, so the next save,
// by the same user or another one of the group, goes ahead without waiting. While the holder
// lives, a save that gives up says which process of which user holds the lock.
void TestLibraryFile::killedHolderLetsGoForEveryUser_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::newRow("same user") << false;
    QTest::newRow("another user of the group") << true;
}

void TestLibraryFile::killedHolderLetsGoForEveryUser()
{
    QFETCH(bool, otherUser);
    if (!otherUser)
        WriteBytes(library(), Record("Alpha"));
    else if (!shareWithTheGroup(Record("Alpha")))
        QSKIP(qPrintable(users.whyNot));
    const std::function<void()> saver =
        otherUser ? TestUsers::As(users.b) : std::function<void()>();
    const QString held = dir->filePath("held");
    QProcess holder;
    if (otherUser)
        holder.setChildProcessModifier(TestUsers::As(users.a));
    holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", library(), held});
    QVERIFY(WaitForFile(held, holder));

    const Setting wait("SPARVEL_LOCK_WAIT_MS", "200");
    const Run blocked = RunSelf({"--append-once", library(), "Beta"}, saver);
    const QString holderName = otherUser ? users.a.name : QStringLiteral("root");
    QVERIFY2(blocked.out.startsWith(
                 QStringLiteral("CannotLock process %1 (test_libraryfil) of user %2 holds "
                                "its lock file ")
                     .arg(holder.processId())
                     .arg(holderName)),
             qPrintable(blocked.out));
    QCOMPARE(ReadBytes(library()), Record("Alpha"));

    QCOMPARE(::kill(pid_t(holder.processId()), SIGKILL), 0);
    QVERIFY(holder.waitForFinished());
    QCOMPARE(RunSelf({"--append-once", library(), "Beta"}, saver).out, QStringLiteral("Done \n"));
    QCOMPARE(ReadBytes(library()), Record("Alpha") + Record("Beta"));
    if (otherUser) {
        // Made by the holder with the library's group, for exactly those who may write it.
        const Ownership lock = OwnershipOf(library() + QStringLiteral(".lock"));
        QCOMPARE(lock.uid, users.a.uid);
        QCOMPARE(lock.gid, users.groupId);
        QCOMPARE(lock.mode, mode_t(0660));
    }
}

// Whatever stands where the lock file goes: a lock file of this user or of another user of the
// group is taken; one that cannot be opened, a FIFO, a folder or a symbolic link is refused at
// once, with a message that says what it is and blames no window. A FIFO must not hang the save,
// and a link must not be written through.
void TestLibraryFile::lockFileOfEveryKindIsTakenOrRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byAnotherUser"); // user b saves, and user a made the lock file
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::newRow("regular file left behind") << "regular" << false << "Done"
                                              << "";
    QTest::newRow("another user's, the group may write it") << "regular" << true << "Done"
                                                            << "";
    QTest::newRow("another user's, others may only read it") << "readable" << true << "Done"
                                                             << "";
    QTest::newRow("another user's, private") << "private" << true << "CannotLock"
                                             << "cannot be opened";
    QTest::newRow("FIFO") << "fifo" << false << "CannotLock"
                          << "is a FIFO (named pipe), not a regular file";
    QTest::newRow("folder") << "folder" << false << "CannotLock"
                            << "is a folder, not a regular file";
    QTest::newRow("symbolic link to a file") << "link" << false << "CannotLock"
                                             << "is a symbolic link, not a regular file";
    QTest::newRow("symbolic link to nothing") << "dangling" << false << "CannotLock"
                                              << "is a symbolic link, not a regular file";
    QTest::newRow("hard link to a private file")
        << "hard link" << false << "CannotLock"
        << "is also another file, under another name (a hard link)";
}

void TestLibraryFile::lockFileOfEveryKindIsTakenOrRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(bool, byAnotherUser);
    QFETCH(QString, outcome);
    QFETCH(QString, reason);
    if (!byAnotherUser)
        WriteBytes(library(), Record("Alpha"));
    else if (!shareWithTheGroup(Record("Alpha")))
        QSKIP(qPrintable(users.whyNot));
    const QString lock = library() + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(lock);
    const QString target = dir->filePath(QStringLiteral("target.txt"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0666), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(lock));
    } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
        if (kind == QLatin1String("link"))
            WriteBytes(target, "not a lock file");
        QVERIFY(QFile::link(target, lock));
    } else if (kind == QLatin1String("hard link")) {
        WriteBytes(target, "not a lock file");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        QCOMPARE(::link(QFile::encodeName(target).constData(), native.constData()), 0);
    } else {
        WriteBytes(lock, "12345\nsparvel\nelsewhere\n");
        if (byAnotherUser) {
            const mode_t mode = kind == QLatin1String("private")    ? 0600
                                : kind == QLatin1String("readable") ? 0644
                                                                    : 0660;
            Chown(lock, users.a.uid, users.groupId, mode);
        }
    }

    const Watchdog watchdog(20);
    const Setting wait("SPARVEL_LOCK_WAIT_MS", "200");
    QString found;
    if (byAnotherUser) {
        found = RunSelf({"--append-once", library(), "Beta"}, TestUsers::As(users.b)).out;
    } else {
        const LibraryEdit edit = AppendToLibrary(library(), Record("Beta"));
        found = OutcomeName(edit.outcome) + u' ' + edit.reason + u'\n';
    }
    QVERIFY2(found.startsWith(outcome + u' '), qPrintable(found));
    QVERIFY2(found.contains(reason), qPrintable(found));
    QVERIFY2(!found.contains(QStringLiteral("window")), qPrintable(found));
    if (kind == QLatin1String("private"))
        QVERIFY2(found.contains(users.a.name), qPrintable(found));
    QCOMPARE(ReadBytes(library()),
             outcome == QLatin1String("Done") ? Record("Alpha") + Record("Beta") : Record("Alpha"));
    if (kind == QLatin1String("link") || kind == QLatin1String("hard link"))
        QCOMPARE(ReadBytes(target), QByteArray("not a lock file"));
    if (kind == QLatin1String("hard link"))
        QCOMPARE(OwnershipOf(target).mode, mode_t(0600));
    if (kind == QLatin1String("dangling"))
        QVERIFY(!QFileInfo::exists(target));
}

// An editor that saves by emptying the file and writing it again takes no lock. A save that read
// the file in between, or replaced it while the editor was still writing, would keep the half it
// saw (a library of 10,000 tricks once fell to 54 that way). Here the editor pauses in the middle
// of its write while saves come one after another: each save waits until the file stands still,
// and none replaces the file while it is written, so the library ends as the editor wrote it,
// whole, with the tricks saved after it.
void TestLibraryFile::editorWritingInPlaceIsWaitedForAndNeverCut()
{
    WriteBytes(library(), "My tricks\r\n" + Record("Alpha"));
    QByteArray edited = "My tricks, edited\r\n";
    for (int i = 0; i < 400; ++i)
        edited += Record(QStringLiteral("Hand %1").arg(i));
    const QString source = dir->filePath(QStringLiteral("edited"));
    WriteBytes(source, edited);
    const Setting settle("SPARVEL_SETTLE_MS", "400");

    QProcess editor;
    editor.start(QCoreApplication::applicationFilePath(),
                 {"--write-slowly", library(), source, "250"});
    QVERIFY(editor.waitForStarted());
    QStringList outcomes;
    int saves = 0;
    for (bool last = false; !last && saves < 10000;) {
        last = editor.state() == QProcess::NotRunning || editor.waitForFinished(0);
        const LibraryEdit edit =
            AppendToLibrary(library(), Record(QStringLiteral("Saved %1").arg(saves++)));
        outcomes.append(OutcomeName(edit.outcome) + u' ' + edit.reason);
    }
    QCOMPARE(editor.exitCode(), 0);
    QVERIFY2(QFile::exists(source + QStringLiteral(".begun")), "the editor never wrote");
    QCOMPARE(outcomes.filter(QStringLiteral("Done ")).size(), outcomes.size());

    const QByteArray now = ReadBytes(library());
    QVERIFY2(now.startsWith(edited), now.left(200).constData());
    // After what the editor wrote come only whole tricks saved after it.
    QByteArray saved;
    for (const QString &description : Descriptions(now.mid(edited.size())))
        saved += Record(description);
    QCOMPARE(now.mid(edited.size()), saved);
    QVERIFY(!saved.isEmpty());
}

// A file that is written to all the time (a log, or a program gone wrong) never stands still: the
// save gives up after the wait and says so, and writes nothing.
void TestLibraryFile::fileThatNeverStandsStillIsNotSaved()
{
    WriteBytes(library(), Record("Alpha"));
    const QString begun = dir->filePath(QStringLiteral("begun"));
    QProcess editor;
    editor.start(QCoreApplication::applicationFilePath(),
                 {"--keep-writing", library(), begun, "3000"});
    QVERIFY(WaitForFile(begun, editor));
    const Setting settle("SPARVEL_SETTLE_MS", "200");
    const Setting wait("SPARVEL_LOCK_WAIT_MS", "500");

    const LibraryEdit edit = AppendToLibrary(library(), Record("Saved"));

    editor.kill();
    QVERIFY(editor.waitForFinished());
    QCOMPARE(OutcomeName(edit.outcome), QStringLiteral("Changing"));
    QVERIFY2(edit.reason.contains(QStringLiteral("not stood still")), qPrintable(edit.reason));
    QVERIFY(!ReadBytes(library()).contains("*Saved"));
}

// A symbolic link in a folder that others may write is followed only where its owner is the one
// saving or the owner of that folder. Otherwise another member of the group could plant a link
// to a private file of the one saving, which would then get the tricks appended, and which the
// planter could never write himself.
void TestLibraryFile::linkIsFollowedOnlyWhereItsOwnerIsTrusted_data()
{
    QTest::addColumn<QString>("planter");  // who made the link: a or b
    QTest::addColumn<bool>("inOwnFolder"); // the link stands in a folder of its maker's
    QTest::addColumn<bool>("onTheWay");    // the link is a folder on the way, not the library
    QTest::addColumn<bool>("followed");
    QTest::newRow("the saver's own link") << "b" << false << false << true;
    QTest::newRow("a link of the folder's owner") << "a" << true << false << true;
    QTest::newRow("a link another user planted") << "a" << false << false << false;
    QTest::newRow("a folder link another user planted") << "a" << false << true << false;
}

void TestLibraryFile::linkIsFollowedOnlyWhereItsOwnerIsTrusted()
{
    QFETCH(QString, planter);
    QFETCH(bool, inOwnFolder);
    QFETCH(bool, onTheWay);
    QFETCH(bool, followed);
    if (!users.ready())
        QSKIP(qPrintable(users.whyNot));
    const QDir top(dir->path());
    Chown(dir->path(), 0, 0, 0755);
    // The group's shared folder, a folder of user a's, and user b's private folder.
    QVERIFY(top.mkdir("shared") && top.mkdir("ahome") && top.mkdir("bhome")
            && top.mkdir("bhome/club"));
    Chown(top.filePath("shared"), 0, users.groupId, 02775);
    Chown(top.filePath("ahome"), users.a.uid, users.groupId, 0755);
    Chown(top.filePath("bhome"), users.b.uid, users.groupId, 0700);
    Chown(top.filePath("bhome/club"), users.b.uid, users.groupId, 0700);
    const QString privateFile =
        top.filePath(onTheWay ? "bhome/club/Sparvel.txt" : "bhome/private.txt");
    WriteBytes(privateFile, Record("Private"));
    Chown(privateFile, users.b.uid, users.groupId, 0600);
    const QString sharedFile = top.filePath("shared/tricks.txt");
    WriteBytes(sharedFile, Record("Shared"));
    Chown(sharedFile, users.a.uid, users.groupId, 0664);

    const QString linkFolder = top.filePath(inOwnFolder ? "ahome" : "shared");
    const QString link =
        linkFolder + (onTheWay ? QStringLiteral("/club") : QStringLiteral("/Sparvel.txt"));
    const QString target =
        followed && !onTheWay ? sharedFile : (onTheWay ? top.filePath("bhome/club") : privateFile);
    const TestUser &maker = planter == QLatin1String("a") ? users.a : users.b;
    QCOMPARE(RunSelf({"--plant-link", target, link}, TestUsers::As(maker)).exitCode, 0);
    const QString path = onTheWay ? link + QStringLiteral("/Sparvel.txt") : link;

    const Run run = RunSelf({"--append-once", path, "Planted"}, TestUsers::As(users.b));

    const QString saved = followed ? target : privateFile;
    if (followed) {
        QCOMPARE(run.out, QStringLiteral("Done \n"));
        QVERIFY(ReadBytes(saved).endsWith(Record("Planted")));
    } else {
        QVERIFY2(run.out.startsWith(
                     QStringLiteral("UntrustedLink the symbolic link %1 belongs to user %2, "
                                    "who is neither you nor the owner of the folder it "
                                    "stands in (user root)")
                         .arg(link, users.a.name)),
                 qPrintable(run.out));
        QCOMPARE(ReadBytes(privateFile), Record("Private"));
    }
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestLibraryFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "FIFO";
    QTest::newRow("link to /dev/zero") << "/dev/zero"
                                       << "device";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom"
                                          << "device";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("larger than the limit") << "large"
                                           << "MiB";
}

// A reader that waited for a FIFO's writer would hang the window, and one that read /dev/zero to
// its end would fill the memory.
void TestLibraryFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QByteArray path = QFile::encodeName(library());
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(library()));
    } else if (kind == QLatin1String("large")) {
        // Sparse: it takes no room on the disk.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, off_t(MaxLibraryBytes + 1)), 0);
        ::close(fd);
    } else {
        QVERIFY(QFile::link(kind, library()));
    }

    const Watchdog watchdog(20);
    const MemoryCeiling ceiling(rlim_t(1) << 30);
    QString error;
    QVERIFY(!ReadWholeFile(library(), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// An add or a delete never makes a lock file beside a device, nor replaces one.
void TestLibraryFile::deviceOrFifoIsNeverLockedOrWritten_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("delete") << false;
}

void TestLibraryFile::deviceOrFifoIsNeverLockedOrWritten()
{
    QFETCH(bool, add);
    QCOMPARE(::mkfifo(QFile::encodeName(library()).constData(), 0644), 0);
    const Watchdog watchdog(20);
    const LibraryEdit edit = add ? AppendToLibrary(library(), Record("New"))
                                 : DeleteFromLibrary(library(), 1, "Alpha", Record("Alpha"));
    QCOMPARE(OutcomeName(edit.outcome), QStringLiteral("CannotRead"));
    QVERIFY2(edit.reason.contains(QStringLiteral("FIFO")), qPrintable(edit.reason));
    QCOMPARE(QDir(dir->path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Sparvel.txt"});
    QFileInfo fifo(library());
    QVERIFY(!fifo.isFile());
}

// A library shared by a group: a save by any of its users must not take it away from the others.
void TestLibraryFile::replaceKeepsOwnerGroupAclAndAttributes_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("add");
    // A new file in a folder with a default ACL gets an ACL of its own, which the library lacks.
    for (const char *what : {"owner and group", "group", "ACL", "user attribute",
                             "trusted attribute", "folder's default ACL"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, add").arg(what)))
            << QString::fromLatin1(what) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, delete").arg(what)))
            << QString::fromLatin1(what) << false;
    }
}

void TestLibraryFile::replaceKeepsOwnerGroupAclAndAttributes()
{
    QFETCH(QString, what);
    QFETCH(bool, add);
    const QByteArray path = QFile::encodeName(library());
    WriteBytes(library(), Record("Alpha") + Record("Beta"));
    QCOMPARE(::chmod(path.constData(), 0640), 0);

    if (what == QLatin1String("owner and group") || what == QLatin1String("group")) {
        if (!Root())
            QSKIP("only root can give a file to any owner and group");
        const uid_t owner = what == QLatin1String("group") ? ::geteuid() : 4321;
        QCOMPARE(::chown(path.constData(), owner, 8765), 0);
    } else {
        int result = 0;
        if (what == QLatin1String("ACL")) {
            const QByteArray acl = AclGivingReadTo(1234);
            result = ::setxattr(path.constData(), "system.posix_acl_access", acl.constData(),
                                size_t(acl.size()), 0);
        } else if (what == QLatin1String("folder's default ACL")) {
            const QByteArray acl = AclGivingReadTo(1234);
            result = ::setxattr(QFile::encodeName(dir->path()).constData(),
                                "system.posix_acl_default", acl.constData(), size_t(acl.size()), 0);
        } else if (what == QLatin1String("user attribute")) {
            result = ::setxattr(path.constData(), "user.sparvel.kept", "yes", 3, 0);
        } else {
            if (!Root())
                QSKIP("only root can set a trusted attribute");
            result = ::setxattr(path.constData(), "trusted.sparvel.kept", "yes", 3, 0);
        }
        if (result != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
            QSKIP(qPrintable(QStringLiteral("the file system of %1 does not support %2")
                                 .arg(dir->path(), what)));
        QCOMPARE(result, 0);
    }
    const Ownership before = OwnershipOf(library());
    const QStringList attributes = Attributes(library());

    const LibraryEdit edit = add ? AppendToLibrary(library(), Record("Gamma"))
                                 : DeleteFromLibrary(library(), 1, "Alpha", Record("Alpha"));
    QCOMPARE(OutcomeName(edit.outcome), QStringLiteral("Done"));
    QCOMPARE(ReadBytes(library()),
             add ? Record("Alpha") + Record("Beta") + Record("Gamma") : Record("Beta"));

    const Ownership after = OwnershipOf(library());
    QVERIFY(after.inode != before.inode); // replaced, not written over
    QCOMPARE(after.uid, before.uid);
    QCOMPARE(after.gid, before.gid);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(Attributes(library()), attributes);
}

// A user who may write the file and its folder but is not in the file's group would leave a file
// that the group can no longer read: nothing is written, and the notice says why.
void TestLibraryFile::replaceThatCannotKeepTheGroupWritesNothing()
{
    if (!Root())
        QSKIP("needs root to act as another user");
    const QByteArray folder = QFile::encodeName(dir->path());
    const QByteArray path = QFile::encodeName(library());
    QCOMPARE(::chmod(folder.constData(), 0777), 0);
    WriteBytes(library(), Record("Alpha"));
    QCOMPARE(::chmod(path.constData(), 0666), 0);
    QCOMPARE(::chown(path.constData(), 0, 0), 0);

    const Run run = RunSelf({"--append-once", library(), "Beta"}, BecomeNobody);
    QVERIFY2(run.out.startsWith(QStringLiteral("CannotWrite ")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("group")), qPrintable(run.out));
    QCOMPARE(ReadBytes(library()), Record("Alpha"));
    QCOMPARE(OwnershipOf(library()).gid, gid_t(0));
    QCOMPARE(Entries(dir->path()), (QStringList{"Sparvel.txt", "Sparvel.txt.lock"}));
}

// The library reached through a symbolic link, in a shared folder that the user cannot write
// although the file itself is writable: no temporary file can stand beside it, so the file is
// written in place. Even then an add that fails midway (here at a file size limit) leaves the old
// content whole.
void TestLibraryFile::fileInAFolderThatCannotBeWrittenIsWrittenInPlace_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("add") << true << false;
    QTest::newRow("delete") << false << false;
    QTest::newRow("add past a file size limit") << true << true;
}

void TestLibraryFile::fileInAFolderThatCannotBeWrittenIsWrittenInPlace()
{
    QFETCH(bool, add);
    QFETCH(bool, sizeLimit);
    if (!Root())
        QSKIP("needs root to act as another user");
    QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
    QVERIFY(QDir(dir->path()).mkdir("shared"));
    QVERIFY(QDir(dir->path()).mkdir("home"));
    const QString shared = dir->filePath(QStringLiteral("shared/tricks.txt"));
    const QString link = dir->filePath(QStringLiteral("home/Sparvel.txt"));
    QCOMPARE(::chmod(QFile::encodeName(dir->filePath("home")).constData(), 0777), 0);
    const QByteArray old = Record("Alpha") + Record("Beta");
    WriteBytes(shared, old);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0666), 0);
    QVERIFY(QFile::link(shared, link));
    const Ownership before = OwnershipOf(shared);
    // The copy of the new content goes to the user's own data folder first.
    QVERIFY(QDir(dir->path()).mkdir("data"));
    QCOMPARE(::chmod(QFile::encodeName(dir->filePath("data")).constData(), 0777), 0);
    const Setting data("XDG_DATA_HOME", QFile::encodeName(dir->filePath("data")));

    const Run run = RunSelf(add ? QStringList{"--append-once", link, "Gamma"}
                                : QStringList{"--delete-first", link, "1"},
                            BecomeNobody, sizeLimit ? rlim_t(old.size() + 10) : 0);
    if (sizeLimit) {
        QVERIFY2(run.out.startsWith(QStringLiteral("CannotWrite ")), qPrintable(run.out));
        QCOMPARE(ReadBytes(shared), old);
    } else {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(ReadBytes(shared), add ? old + Record("Gamma") : Record("Beta"));
    }
    const Ownership after = OwnershipOf(shared);
    QCOMPARE(after.inode, before.inode);
    QCOMPARE(after.uid, before.uid);
    QCOMPARE(after.mode, before.mode);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Entries(dir->filePath("shared")), QStringList{"tricks.txt"});
    // Done or undone, the write leaves no copy behind.
    QCOMPARE(Entries(dir->filePath("data/sparvel")), QStringList());
}

// A write in place (see the test before) that was cut short, by a kill or a machine that stopped,
// left its copy of the old and the new content in the user's data folder. The next save by that
// user finishes it first, where the file shows what a write cut short leaves, and leaves alone a
// file that someone changed otherwise since. The cut here is made by hand where a delete of a
// trick as long as the next one had moved that next one up, but not yet the one after: the file
// then holds a trick twice in a row, which the checker points out to everyone else.
void TestLibraryFile::writeInPlaceCutShortIsFinishedByTheNextSave_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("cut before it began") << "old";
    QTest::newRow("cut midway") << "cut";
    QTest::newRow("written whole, copy left") << "new";
    QTest::newRow("changed by another program since") << "other";
    QTest::newRow("replaced by another save since") << "replaced";
}

void TestLibraryFile::writeInPlaceCutShortIsFinishedByTheNextSave()
{
    QFETCH(QString, state);
    const Setting data("XDG_DATA_HOME", QFile::encodeName(dir->filePath(QStringLiteral("data"))));
    const QByteArray remarks = "My tricks\r\n";
    const QByteArray old =
        remarks + Record("Alpha") + Record("Bravo") + Record("Gamma") + Record("Delta");
    const QByteArray deleted = remarks + Record("Alpha") + Record("Gamma") + Record("Delta");
    // The write stopped where Delta's new place begins.
    const qsizetype at = deleted.indexOf("*Delta");
    const QByteArray cut = deleted.left(at) + old.mid(at);
    const QByteArray other = old + Record("Epsilon");
    WriteBytes(library(), old);

    PlaceRefusal refusal;
    const std::optional<LibraryPlace> place = FindLibrary(library(), &refusal);
    QVERIFY2(place, qPrintable(refusal.reason));
    const std::optional<FileIdentity> identity = IdentityAt(place->folder.get(), place->name);
    QVERIFY(identity);
    QString reason;
    QVERIFY2(KeepUnfinishedWrite(*place, *identity, old, deleted, &reason), qPrintable(reason));
    const QString copy = UnfinishedWritePath(*place);
    QVERIFY(QFileInfo(copy).isFile());
    QVERIFY(copy.startsWith(dir->filePath(QStringLiteral("data/sparvel/"))));

    QByteArray expected;
    if (state == QLatin1String("old")) {
        expected = old;
    } else if (state == QLatin1String("cut")) {
        WriteInPlace(library(), cut);
        const QByteArray now = ReadBytes(library());
        const TrickList list = ReadTrickList(now);
        QCOMPARE(Descriptions(now), (QStringList{"Alpha", "Gamma", "Gamma", "Delta"}));
        QVERIFY(RepeatOfTrickBefore(now, list, 2));
        expected = deleted;
    } else if (state == QLatin1String("new")) {
        WriteInPlace(library(), deleted);
        expected = deleted;
    } else if (state == QLatin1String("other")) {
        WriteInPlace(library(), other);
        expected = other;
    } else {
        const QString replacement = dir->filePath(QStringLiteral("replacement"));
        WriteBytes(replacement, cut);
        QVERIFY(::rename(QFile::encodeName(replacement).constData(),
                         QFile::encodeName(library()).constData())
                == 0);
        expected = cut;
    }
    QCOMPARE(OutcomeName(AppendToLibrary(library(), Record("After")).outcome),
             QStringLiteral("Done"));
    QCOMPARE(ReadBytes(library()), expected + Record("After"));
    QVERIFY(!QFileInfo::exists(copy));
}

// A program killed while it saves leaves its temporary file; the next save, holding the lock,
// removes it. A temporary file changed lately may belong to a save under way and stays, and so do
// files whose names only look alike.
void TestLibraryFile::leftoverTemporaryFilesAreRemovedAtTheNextSave()
{
    WriteBytes(library(), Record("Alpha"));
    const QDir folder(dir->path());
    const QStringList old{"Sparvel.txt.Ab3xY9", "Sparvel.txt.000000"};
    const QStringList kept{"Sparvel.txt.Fresh1",  "Sparvel.txt.bak",    "Sparvel.txt.Ab3xY",
                           "Sparvel.txt.Ab3xY9z", "Sparvel.txt.Ab-xY9", "Other.txt.Ab3xY9"};
    for (const QString &name : old + kept) {
        WriteBytes(folder.filePath(name), "half a library");
        if (name != QLatin1String("Sparvel.txt.Fresh1"))
            SetAge(folder.filePath(name), 3600);
    }
    QVERIFY(folder.mkdir("Sparvel.txt.Folder"));
    SetAge(folder.filePath("Sparvel.txt.Folder"), 3600);

    const LibraryEdit edit = AppendToLibrary(library(), Record("Beta"));

    QCOMPARE(OutcomeName(edit.outcome), QStringLiteral("Done"));
    QStringList expected =
        kept + QStringList{"Sparvel.txt", "Sparvel.txt.Folder", "Sparvel.txt.lock"};
    expected.sort();
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             expected);
}

// The list counts at most MaxTricks tricks, and a file holding more would end the program when it
// is read back; a record of several tricks is refused whole unless the file, as it is under the
// lock, has room for every one of them.
void TestLibraryFile::appendOfSeveralTricksNeedsRoomForAll_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("one into the last place") << MaxTricks - 1 << 1 << "Done";
    QTest::newRow("two into the last place") << MaxTricks - 1 << 2 << "Full";
    QTest::newRow("three into three places") << MaxTricks - 3 << 3 << "Done";
    QTest::newRow("one into a full file") << int(MaxTricks) << 1 << "Full";
}

void TestLibraryFile::appendOfSeveralTricksNeedsRoomForAll()
{
    QFETCH(int, held);
    QFETCH(int, added);
    QFETCH(QString, outcome);
    const QByteArray one = "*T\r\n+ \r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 0 , 0 , 0 \r\n";
    const QByteArray old = one.repeated(held);
    WriteBytes(library(), old);
    QByteArray record;
    for (int i = 0; i < added; ++i)
        record += Record(QStringLiteral("New %1").arg(i));

    const LibraryEdit edit = AppendToLibrary(library(), record, added);

    QCOMPARE(OutcomeName(edit.outcome), outcome);
    const QByteArray now = ReadBytes(library());
    QCOMPARE(now, outcome == QLatin1String("Done") ? old + record : old);
    QVERIFY(ReadTrickList(now).tricks.size() <= MaxTricks);
}

// A reader that needs only the start of a file gets it in pieces and stops once they suffice;
// one that is never satisfied gets the whole file.
void TestLibraryFile::fileStartStopsOncePiecesSuffice()
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    QFile file(library());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    int asked = 0;
    const auto start = ReadFileStart(library(), [&](QByteArrayView read) {
        ++asked;
        return read.contains("line 1000\r\n");
    });
    QVERIFY(start);
    QVERIFY(start->size() < bytes.size() / 4);
    QVERIFY(bytes.startsWith(*start));
    QCOMPARE(asked, 1);

    const auto whole = ReadFileStart(library(), [](QByteArrayView) { return false; });
    QVERIFY(whole);
    QCOMPARE(*whole, bytes);
    QCOMPARE(*ReadWholeFile(library()), bytes);
}

// The window reads a library only up to the next trick after the one selected. Whatever the
// file, the trick read from that start is the trick read from the whole file, and so is its
// extent, which the delete command compares.
void TestLibraryFile::trickReadFromFileStartIsTheTrickOfTheWholeFile()
{
    QByteArray bytes = "Remarks\r\n";
    for (int i = 1; i <= 6000; ++i) {
        bytes += "*Trick " + QByteArray::number(i) + "\r\n+Move " + QByteArray::number(i % 7)
                 + "\r\n 2 \r\n " + QByteArray::number(i % 190) + " , 10 , 0 \r\n 20 , 20 , "
                 + QByteArray::number(i % 17) + " \r\n" + (i % 5 == 0 ? " 1 \r" : " 1 \n")
                 + " 5 , 5 , 4 \r\n";
        if (i % 100 == 0)
            bytes += QByteArray(70000, 'x') + "\n"; // a remark longer than a piece read
    }
    QFile file(library());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    for (int number : {1, 2, 99, 100, 101, 3000, 5999, 6000, 6001}) {
        const std::optional<SelectedTrick> selected = ReadSelectedTrick(library(), number);
        QVERIFY(selected);
        const TrickLoad &fromStart = selected->load;
        const TrickLoad fromWhole = ReadTrick(bytes, number);
        QCOMPARE(fromStart.ok(), fromWhole.ok());
        QCOMPARE(fromStart.description, fromWhole.description);
        QCOMPARE(fromStart.instructions, fromWhole.instructions);
        QCOMPARE(fromStart.trick, fromWhole.trick);
        QCOMPARE(fromStart.solution, fromWhole.solution);
        QCOMPARE(selected->extent,
                 TrickExtent(bytes, number).value_or(QByteArrayView()).toByteArray());
    }

    // The count of description lines as the pieces arrive is the count of the bytes read so far.
    DescriptionLineCounter descriptions(2500);
    const auto start = ReadFileStart(library(), [&](QByteArrayView read) {
        const int begun = descriptions.count(read);
        if (begun != ReadTrickList(read).tricks.size())
            qFatal("%d description lines counted in %lld bytes, %lld in fact", begun,
                   qlonglong(read.size()), qlonglong(ReadTrickList(read).tricks.size()));
        return begun > 2500;
    });
    QVERIFY(start);
    QVERIFY(start->size() < bytes.size() / 2);
    QCOMPARE(QByteArrayView(*start).sliced(descriptions.rememberedLine()).first(12),
             QByteArrayView("*Trick 2500\r"));
}

namespace {

// Forty tricks with lines ended by CR LF, by LF and by a lone CR, and a last line with no end.
QByteArray PlacesLibrary()
{
    QByteArray bytes = "Remarks\r\n";
    for (int i = 1; i <= 40; ++i) {
        bytes += (i % 3 ? "*Trick " : "  *Trick ") + QByteArray::number(i) + (i % 4 ? "\r\n" : "\r")
                 + "+Move " + QByteArray::number(i % 7) + "\n 1 \r\n " + QByteArray::number(i % 190)
                 + " , 10 , 0 \r\n 1\r\n 5 , 5 , " + QByteArray::number(i % 16);
        if (i < 40)
            bytes += i % 5 ? "\r\n" : "\r\nA remark\n";
    }
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

// The window keeps where the list found each trick and reads a selected trick from there. A file
// changed since (in place at the same size, replaced, grown or cut) must not be read by those
// places: whatever the change, the trick read is the trick of the file as it is now.
void TestLibraryFile::placesOfTheListAreTrustedOnlyWhileTheFileIsAsRead_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::newRow("unchanged") << QByteArray("none");
    QTest::newRow("same size, a description line made a remark") << QByteArray("unmark");
    QTest::newRow("same size, a number changed") << QByteArray("number");
    QTest::newRow("replaced by another file") << QByteArray("replace");
    QTest::newRow("grown") << QByteArray("grow");
    QTest::newRow("cut short") << QByteArray("cut");
}

void TestLibraryFile::placesOfTheListAreTrustedOnlyWhileTheFileIsAsRead()
{
    QFETCH(QByteArray, change);
    const QByteArray before = PlacesLibrary();
    QVERIFY(WriteFile(library(), before));
    // A file written in the very tick of the list's reading is never read by places.
    QThread::msleep(30);
    TrickPlaces places;
    const std::optional<QByteArray> read = ReadWholeFile(library(), nullptr, &places.identity);
    QVERIFY(read && *read == before);
    places.tricks = ReadTrickList(*read).tricks;
    QCOMPARE(places.tricks.size(), 40);
    QVERIFY(places.identity.exists);

    QByteArray after = before;
    if (change == "unmark") {
        after.replace("*Trick 2\r\n", " Trick 2\r\n");
    } else if (change == "number") {
        after.replace(" 5 , 5 , 3\r\n", " 5 , 5 , 9\r\n");
    } else if (change == "replace") {
        after = "*Other\r\n 1\r\n 0,0,0\r\n 1\r\n 0,0,4\r\n" + before;
    } else if (change == "grow") {
        after += "\r\n*Trick 41\r\n 1\r\n 0,0,0\r\n 1\r\n 0,0,4\r\n";
    } else if (change == "cut") {
        after.truncate(after.indexOf("*Trick 30"));
    }
    QCOMPARE(after.size() == before.size(),
             change == "none" || change == "unmark" || change == "number");
    if (change == "replace") {
        const QString beside = library() + QStringLiteral(".new");
        QVERIFY(WriteFile(beside, after));
        QCOMPARE(::rename(QFile::encodeName(beside).constData(),
                          QFile::encodeName(library()).constData()),
                 0);
    } else if (change != "none") {
        // In place, as an editor that overwrites the file writes it.
        QFile file(library());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write(after) == after.size());
        QVERIFY(file.resize(after.size()));
    }

    for (int number = 1; number <= 41; ++number) {
        const std::optional<SelectedTrick> selected =
            ReadSelectedTrick(library(), number, nullptr, &places);
        QVERIFY(selected);
        const TrickLoad now = ReadTrick(after, number);
        QCOMPARE(selected->load.ok(), now.ok());
        QCOMPARE(selected->load.description, now.description);
        QCOMPARE(selected->load.instructions, now.instructions);
        QCOMPARE(selected->load.trick, now.trick);
        QCOMPARE(selected->load.solution, now.solution);
        QCOMPARE(selected->extent,
                 TrickExtent(after, number).value_or(QByteArrayView()).toByteArray());
    }
}

namespace {

// The writer modes. Each prints nothing on success; otherwise the outcome and its reason.
int RunWriter(const QStringList &arguments)
{
    const QString mode = arguments.value(0);
    const QString path = arguments.value(1);
    const auto report = [](const LibraryEdit &edit) {
        if (edit.outcome != LibraryEdit::Done) {
            std::printf("%s %s\n", qPrintable(OutcomeName(edit.outcome)), qPrintable(edit.reason));
            return false;
        }
        return true;
    };
    // Racing writers start together: each waits for the file named by its last argument.
    const auto waitForStart = [](const QString &go) {
        while (!go.isEmpty() && !QFile::exists(go))
            QThread::msleep(1);
    };
    if (mode == QLatin1String("--append")) {
        waitForStart(arguments.value(4));
        for (int i = 0; i < arguments.value(3).toInt(); ++i) {
            if (!report(AppendToLibrary(
                    path, Record(QStringLiteral("%1 %2").arg(arguments.value(2)).arg(i)))))
                return 1;
        }
        return 0;
    }
    if (mode == QLatin1String("--delete-first")) {
        // As a window does it: the click reads the trick, the delete comes a moment later.
        waitForStart(arguments.value(3));
        for (int i = 0; i < arguments.value(2).toInt(); ++i) {
            const std::optional<QByteArray> bytes = ReadWholeFile(path);
            const TrickList list = bytes ? ReadTrickList(*bytes) : TrickList();
            if (list.tricks.isEmpty())
                return 2;
            const QByteArray extent = TrickExtent(*bytes, 1)->toByteArray();
            if (!report(DeleteFromLibrary(path, 1, list.tricks[0].text, extent)))
                return 1;
        }
        return 0;
    }
    if (mode == QLatin1String("--append-once")) {
        const LibraryEdit edit = AppendToLibrary(path, Record(arguments.value(2)));
        std::printf("%s %s\n", qPrintable(OutcomeName(edit.outcome)), qPrintable(edit.reason));
        return 0;
    }
    if (mode == QLatin1String("--hold-lock")) {
        // Holds the lock until killed; says when it has it by making the file named last.
        LibraryLock lock(path);
        if (!lock.acquire())
            return 1;
        WriteBytes(arguments.value(2), "");
        for (;;)
            ::pause();
    }
    if (mode == QLatin1String("--write-slowly")) {
        // An editor that saves in place, on a slow disk: empties the file, writes half of the new
        // content, stops a while (the milliseconds given), writes the rest.
        const QByteArray bytes = ReadBytes(arguments.value(2));
        QThread::msleep(50);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
        const qsizetype half = bytes.size() / 2;
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(half)) != half)
            return 1;
        WriteBytes(arguments.value(2) + QStringLiteral(".begun"), "");
        QThread::msleep(arguments.value(3).toULong());
        if (::write(fd, bytes.constData() + half, size_t(bytes.size() - half))
            != bytes.size() - half)
            return 1;
        return ::close(fd) == 0 ? 0 : 1;
    }
    if (mode == QLatin1String("--keep-writing")) {
        // Writes the file in place again and again for the milliseconds given.
        QElapsedTimer time;
        time.start();
        for (int i = 0; time.elapsed() < arguments.value(3).toLongLong(); ++i) {
            WriteInPlace(path, Record(QStringLiteral("Hand %1").arg(i)));
            if (i == 0)
                WriteBytes(arguments.value(2), "");
            QThread::msleep(20);
        }
        return 0;
    }
    if (mode == QLatin1String("--plant-link")) {
        // arguments: the link's target, then the link
        return QFile::link(path, arguments.value(2)) ? 0 : 1;
    }
    if (mode == QLatin1String("--lock-and-die")) {
        auto *lock = new LibraryLock(path);
        if (!lock->acquire())
            return 1;
        _exit(0); // no destructor, no unlock: as if killed
    }
    return 9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Qt Test's own options begin with a single dash.
    if (argc > 1 && qstrncmp(argv[1], "--", 2) == 0)
        return RunWriter(app.arguments().mid(1));
    TestLibraryFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_libraryfile.moc"
