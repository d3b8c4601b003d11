// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program: `sparvel FILE` opens that library for the list, loads, adds
// and deletes, the usage and the exit status of a command line it cannot use, and the names the
// desktop ties its window to its menu entry by.

#include "window/windowfixture.h"

#include "app/programstart.h"
#include "arrowtrick.h"
#include "programrun.h"
#include "version.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ListError = QStringLiteral("Error or 'Sparvel.txt' missing\r\nCheck file");
const QByteArray WorkingLibrary = "*The working folder's own\r\n+Not this one\r\n+ \r\n 1 \r\n"
                                  " 10 , 10 , 0 \r\n 1 \r\n 10 , 10 , 4 \r\n";

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList Entries(Form1Probe &form)
{
    QStringList entries;
    for (int row = 0; row < form.ListTricks->count(); ++row)
        entries.append(form.ListTricks->text(row));
    return entries;
}

// The library that the command line names, as the program reads it from its arguments.
QString LibraryNamedBy(const QStringList &arguments)
{
    QString library;
    if (ReadLibraryArgument(QStringList{QStringLiteral("sparvel")} + arguments, &library))
        qFatal("the command line %s was refused", qPrintable(arguments.join(u' ')));
    return library;
}

// The real program, run where no display can be reached.
ProgramRun RunWithoutDisplay(const QStringList &arguments)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    ProgramRun run = RunProgram(QStringLiteral(SPARVEL_EXE), QDir::tempPath(), arguments, 30);
    qputenv("QT_QPA_PLATFORM", platform);
    return run;
}

} // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void libraryArgument_data();
    void libraryArgument();
    void namedLibraryIsListedLoadedAddedToAndDeletedFrom();
    void namedFileThatIsNoLibraryEndsWithTheReadError_data();
    void namedFileThatIsNoLibraryEndsWithTheReadError();
    void commandLineAnswers_data();
    void commandLineAnswers();
    void desktopEntryAndWindowNameEachOther();
    void coachArgument_data();
    void coachArgument();
    void theCoachIsOfferedByTheUsageAndTheDesktopEntry();
};

void ProgramStartTest::libraryArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("library");
    QTest::newRow("none: the working folder's") << QStringList{} << QStringLiteral("Sparvel.txt");
    QTest::newRow("a file") << QStringList{"club.txt"} << QStringLiteral("club.txt");
    QTest::newRow("a path") << QStringList{"/srv/tricks/club.txt"}
                            << QStringLiteral("/srv/tricks/club.txt");
    QTest::newRow("after --, a name with a dash")
        << QStringList{"--", "-odd.txt"} << QStringLiteral("-odd.txt");
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << QStringLiteral("-");
}

void ProgramStartTest::libraryArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, library);
    QCOMPARE(LibraryNamedBy(arguments), library);
}

// Everything the window does with its library goes to the file named, and the working folder's
// own Sparvel.txt is never touched.
void ProgramStartTest::namedLibraryIsListedLoadedAddedToAndDeletedFrom()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("club")));
    const QString named = elsewhere.filePath(QStringLiteral("club/tricks.txt"));
    const QByteArray arrow = ArrowTrick();
    const QByteArray second = QByteArray(arrow).replace("*Arrow", "*Second arrow");
    Write(named, arrow + second);

    WindowFixture f(
        [](const QString &folder) {
            Write(QDir(folder).filePath(QStringLiteral("Sparvel.txt")), WorkingLibrary);
        },
        LibraryNamedBy({named}));
    Form1Probe &form = f.form();
    QCOMPARE(Entries(form), (QStringList{"Arrow", "Second arrow"}));

    form.ListTricks->setCurrentRow(1);
    QCOMPARE(form.Text1->text(), QStringLiteral("Second arrow"));
    QCOMPARE(form.NumTrickMatches, qint16(2));

    form.cmdResetMatches_Click();
    f.putSprite(1, 200, 150);
    f.putSprite(33, 210, 300);
    form.Text1->setText(QStringLiteral("Added"));
    form.Text2->setPlainText(QStringLiteral("Move it"));
    form.AddTrick->trigger();
    QCOMPARE(Entries(form), (QStringList{"Arrow", "Second arrow", "Added"}));
    QVERIFY(Contents(named).startsWith(arrow + second + "*Added\r\n+Move it\r\n"));

    form.ListTricks->setCurrentRow(0);
    form.DeleteTrick->trigger();
    QCOMPARE(Entries(form), (QStringList{"Second arrow", "Added"}));
    QVERIFY(Contents(named).startsWith(second + "*Added\r\n"));

    QCOMPARE(f.prompter.notices(), QStringList());
    QVERIFY(!f.prompter.ended);
    QCOMPARE(f.libraryBytes(), WorkingLibrary);
    // The lock file of the saves stands beside the file named, not in the working folder.
    QCOMPARE(QDir(elsewhere.filePath(QStringLiteral("club"))).entryList(QDir::Files),
             (QStringList{"tricks.txt", "tricks.txt.lock"}));
    QVERIFY(!QFile::exists(QStringLiteral("tricks.txt.lock")));
}

void ProgramStartTest::namedFileThatIsNoLibraryEndsWithTheReadError_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QStringLiteral("missing.txt");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

// A path that does not exist or is no library file ends the program at start-up as a missing
// Sparvel.txt does, with the same message; the working folder's library is not read instead.
void ProgramStartTest::namedFileThatIsNoLibraryEndsWithTheReadError()
{
    QFETCH(QString, name);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("folder")));
    WindowFixture f(
        [](const QString &folder) {
            Write(QDir(folder).filePath(QStringLiteral("Sparvel.txt")), WorkingLibrary);
        },
        LibraryNamedBy({elsewhere.filePath(name)}));
    QCOMPARE(f.prompter.notices(), QStringList{ListError});
    QVERIFY(f.prompter.ended);
    QCOMPARE(f.form().ListTricks->count(), 0);
}

void ProgramStartTest::commandLineAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = QStringLiteral("Usage: sparvel [FILE]\n");
    QTest::newRow("--help, without a display")
        << QStringList{"--help"} << false << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << false << 0
                               << QStringLiteral("sparvel " SPARVEL_VERSION "\n") << QString();
    QTest::newRow("an unknown long option, without a display")
        << QStringList{"--open", "club.txt"} << false << 2 << QString()
        << QStringLiteral("sparvel: unknown option --open\nUsage: sparvel [FILE]\n");
    QTest::newRow("an unknown short option") << QStringList{"-x"} << true << 2 << QString()
                                             << QStringLiteral("sparvel: unknown option -x\n");
    QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << true << 2 << QString()
                               << QStringLiteral("sparvel: one library file at most, not 2\n");
    QTest::newRow("the toolkit's options are the toolkit's")
        << QStringList{"-reverse", "a.txt", "b.txt"} << true << 2 << QString()
        << QStringLiteral("sparvel: one library file at most, not 2\n");
}

// What the program answers, and its exit status, before any window is made.
void ProgramStartTest::commandLineAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ProgramRun run =
        display ? RunProgram(QStringLiteral(SPARVEL_EXE), QDir::tempPath(), arguments, 30)
                : RunWithoutDisplay(arguments);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(QString::fromUtf8(run.out).startsWith(out), run.out.constData());
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    if (out.isEmpty())
        QVERIFY(run.out.isEmpty());
}

// A dock ties a window to its menu entry by the window's class (X11), which the entry names as its
// StartupWMClass, and by the entry's name that the program gives (the application id on Wayland).
void ProgramStartTest::desktopEntryAndWindowNameEachOther()
{
    NameProgramForDesktop();
    const QString entryPath = QStringLiteral(SPARVEL_DESKTOP_ENTRY);
    QCOMPARE(QFileInfo(entryPath).fileName(), QGuiApplication::desktopFileName() + ".desktop.in");
    const QStringList lines = QString::fromUtf8(Contents(entryPath)).split(u'\n');
    QVERIFY(
        lines.contains(QStringLiteral("StartupWMClass=") + QCoreApplication::applicationName()));
    QVERIFY(lines.contains(QStringLiteral("StartupNotify=true")));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("sparvel"));
}

void ProgramStartTest::coachArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("coach");
    QTest::newRow("alone") << QStringList{"--coach"} << QStringLiteral("Sparvel.txt") << true;
    QTest::newRow("before a file")
        << QStringList{"--coach", "club.txt"} << QStringLiteral("club.txt") << true;
    QTest::newRow("after a file") << QStringList{"club.txt", "--coach"}
                                  << QStringLiteral("club.txt") << true;
    QTest::newRow("twice") << QStringList{"--coach", "--coach"} << QStringLiteral("Sparvel.txt")
                           << true;
    QTest::newRow("none") << QStringList{"club.txt"} << QStringLiteral("club.txt") << false;
    QTest::newRow("after --, a file's name")
        << QStringList{"--", "--coach"} << QStringLiteral("--coach") << false;
}

// --coach is the program's own option, anywhere before "--", and takes no value.
void ProgramStartTest::coachArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, library);
    QFETCH(bool, coach);
    const QStringList line = QStringList{QStringLiteral("sparvel")} + arguments;
    QCOMPARE(AnswerBeforeWindow(line), std::nullopt);
    QString named;
    bool asked = !coach;
    QCOMPARE(ReadLibraryArgument(line, &named, &asked), std::nullopt);
    QCOMPARE(named, library);
    QCOMPARE(asked, coach);
}

// The usage names the coach, an unknown option beside it is refused as ever, and the desktop
// entry's second action starts the window with it.
void ProgramStartTest::theCoachIsOfferedByTheUsageAndTheDesktopEntry()
{
    const ProgramRun help =
        RunWithoutDisplay({QStringLiteral("--coach"), QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: sparvel [FILE]\n       sparvel --coach [FILE]\n"));
    QVERIFY(help.out.contains("  --coach "));
    const ProgramRun unknown =
        RunWithoutDisplay({QStringLiteral("--coach"), QStringLiteral("--open")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY2(unknown.err.contains(QStringLiteral("unknown option --open")),
             qPrintable(unknown.err));

    const QStringList lines =
        QString::fromUtf8(Contents(QStringLiteral(SPARVEL_DESKTOP_ENTRY))).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("Actions=coach;")));
    const qsizetype action = lines.indexOf(QStringLiteral("[Desktop Action coach]"));
    QVERIFY(action > 0);
    const QStringList group = lines.mid(action + 1);
    QVERIFY(group.contains(QStringLiteral("Name=Play with a coach")));
    QVERIFY(group.contains(QStringLiteral("Exec=@SPARVEL_LAUNCHER@ --coach %f")));
}

QTEST_MAIN(ProgramStartTest)
#include "test_programstart.moc"
