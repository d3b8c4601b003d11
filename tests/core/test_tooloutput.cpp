// SPDX-License-Identifier: GPL-3.0-or-later
// What the command-line tools write, and where: every write to standard output checked (a full
// disk is a failure with a message, never a success with half a report), sparvel-render never
// writing over its own library nor through a link that someone left in its output folder, and the
// texts of a library reaching a terminal with their control characters escaped.

#include "arrowtrick.h"
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

QString Program(const QString &tool)
{
    if (tool == QLatin1String("sparvel-check"))
        return QStringLiteral(SPARVEL_CHECK_EXE);
    if (tool == QLatin1String("sparvel-make"))
        return QStringLiteral(SPARVEL_MAKE_EXE);
    return QStringLiteral(SPARVEL_RENDER_EXE);
}

// A trick whose texts hold what would retitle a terminal (OSC 0 ... BEL), clear it (CSI 2 J) and
// ring its bell, and whose solution "Show Solution" cannot lay out (an orientation code of 16),
// so that the checker and the renderer both quote it.
QByteArray HostileTrick()
{
    return "*Owned\x1b]0;pwned\x07 by \x9b"
           "2J\r\n+Move 1 match\x1b[2J\r\n+ \r\n 1 \r\n 40 , 20 , 0 \r\n"
           " 1 \r\n 40 , 20 , 16 \r\n";
}

} // namespace

class TestToolOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void everyToolFailsAndSaysSoOnAFullDevice_data();
    void everyToolFailsAndSaysSoOnAFullDevice();
    void renderNeverWritesOverItsLibrary_data();
    void renderNeverWritesOverItsLibrary();
    void renderReplacesALinkInItsOutputFolderItself_data();
    void renderReplacesALinkInItsOutputFolderItself();
    void libraryTextReachesTheTerminalEscaped();
    void checkerNotesATrickWrittenTwice();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString &name) const { return dir->filePath(name); }
    QTemporaryDir runtime;
};

void TestToolOutput::initTestCase()
{
    // sparvel-render starts Qt's Gui, which warns on standard error without a runtime folder.
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void TestToolOutput::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(WriteFile(path(QStringLiteral("Sparvel.txt")), "My tricks\r\n" + ArrowTrick()));
}

// Standard output on a full disk: every write and the flush and close at the end are checked, and
// a tool that could not write all says so in one line and ends with its error status.
void TestToolOutput::everyToolFailsAndSaysSoOnAFullDevice_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("check, text") << "sparvel-check" << QStringList{"Sparvel.txt"} << 2;
    QTest::newRow("check, JSON") << "sparvel-check" << QStringList{"--json", "Sparvel.txt"} << 2;
    QTest::newRow("check, help") << "sparvel-check" << QStringList{"--help"} << 2;
    QTest::newRow("make, tricks") << "sparvel-make"
                                  << QStringList{"equations", "--count", "3", "--seed", "1"} << 3;
    QTest::newRow("make, the summary of an append")
        << "sparvel-make"
        << QStringList{"equations", "--count", "1", "--seed", "1", "--append", "Sparvel.txt"} << 3;
    QTest::newRow("make, version") << "sparvel-make" << QStringList{"--version"} << 3;
    QTest::newRow("render, help") << "sparvel-render" << QStringList{"--help"} << 3;
}

void TestToolOutput::everyToolFailsAndSaysSoOnAFullDevice()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        QSKIP("this system has no /dev/full");
    QProcess process;
    process.setWorkingDirectory(dir->path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(Program(tool), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    QVERIFY2(
        err.endsWith(tool
                     + QStringLiteral(": cannot write standard output: No space left on device\n")),
        qPrintable(err));
    QCOMPARE(err.count(u'\n'), 1);
}

// A library drawn over itself would be lost (it once became a PDF, and the run ended with 0): the
// output is refused whether it names the library itself, a link to it or another name of it.
void TestToolOutput::renderNeverWritesOverItsLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("the booklet") << QStringList{"--pdf", "Sparvel.txt"} << "Sparvel.txt";
    QTest::newRow("the booklet, through a link") << QStringList{"--pdf", "book.pdf"} << "book.pdf";
    QTest::newRow("the sheet, another name of it")
        << QStringList{"--sheet", "sheet.png"} << "sheet.png";
    QTest::newRow("a picture in the output folder")
        << QStringList{"--svg", "out"} << "out/001-solution.svg";
}

void TestToolOutput::renderNeverWritesOverItsLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const QByteArray library = FileBytes(path(QStringLiteral("Sparvel.txt")));
    QVERIFY(QFile::link(QStringLiteral("Sparvel.txt"), path(QStringLiteral("book.pdf"))));
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("Sparvel.txt"))).constData(),
                    QFile::encodeName(path(QStringLiteral("sheet.png"))).constData()),
             0);
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("out")));
    QVERIFY(QFile::link(QStringLiteral("../Sparvel.txt"),
                        path(QStringLiteral("out/001-solution.svg"))));

    const TextRun run = AsText(RunProgram(QStringLiteral(SPARVEL_RENDER_EXE), dir->path(),
                                          QStringList{"Sparvel.txt"} + arguments));

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err,
             QStringLiteral("sparvel-render: %1 is the library file Sparvel.txt itself; nothing "
                            "was written\n")
                 .arg(named));
    QCOMPARE(FileBytes(path(QStringLiteral("Sparvel.txt"))), library);
    QCOMPARE(QDir(path(QStringLiteral("out")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"001-solution.svg"});
}

// A user who renders into a folder that another user can write must not overwrite the target of a
// link left there: the new picture or booklet takes the place of the link itself.
void TestToolOutput::renderReplacesALinkInItsOutputFolderItself_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    QTest::newRow("a picture") << "--png"
                               << "001-trick.png";
    QTest::newRow("an SVG picture") << "--svg"
                                    << "001-solution.svg";
    QTest::newRow("the booklet") << "--pdf"
                                 << "book.pdf";
    QTest::newRow("the sheet") << "--sheet"
                               << "sheet.png";
}

void TestToolOutput::renderReplacesALinkInItsOutputFolderItself()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("shared")));
    const QString victim = path(QStringLiteral("private.txt"));
    QVERIFY(WriteFile(victim, "mine"));
    const QString planted = path(QStringLiteral("shared/") + output);
    QVERIFY(QFile::link(victim, planted));
    const bool folder = option == QLatin1String("--png") || option == QLatin1String("--svg");

    const TextRun run =
        AsText(RunProgram(QStringLiteral(SPARVEL_RENDER_EXE), dir->path(),
                          {"Sparvel.txt", option, folder ? "shared" : "shared/" + output}));

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(FileBytes(victim), QByteArray("mine"));
    QVERIFY(!QFileInfo(planted).isSymLink());
    QVERIFY(QFileInfo(planted).size() > 100);
    // Nothing but the outputs is left in the folder.
    const QStringList left = QDir(path(QStringLiteral("shared")))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), folder ? 2 : 1);
}

// A description is the author's text, and a shared library is anyone's: the checker and the
// renderer show its control characters as \xNN, never raw, while the JSON report keeps the text
// exactly, in JSON's own escapes.
void TestToolOutput::libraryTextReachesTheTerminalEscaped()
{
    QVERIFY(WriteFile(path(QStringLiteral("hostile.txt")), HostileTrick()));
    const TextRun text =
        AsText(RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"hostile.txt"}));
    const ProgramRun json =
        RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--json", "hostile.txt"});
    const TextRun render = AsText(RunProgram(QStringLiteral(SPARVEL_RENDER_EXE), dir->path(),
                                             {"hostile.txt", "--png", "out"}));

    const QString quoted = QStringLiteral("trick 1 \"Owned\\x1b]0;pwned\\x07 by \\x9b2J\": ");
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.startsWith(QStringLiteral("hostile.txt:7: warning: ") + quoted
                                 + QStringLiteral("solution match 1 has orientation code 16")),
             qPrintable(text.out));
    QCOMPARE(render.exitCode, 1);
    QVERIFY2(render.err.startsWith(QStringLiteral("hostile.txt:7: warning: ") + quoted),
             qPrintable(render.err));
    for (const QString &shown : {text.out, render.err}) {
        for (const QChar ch : shown)
            QVERIFY2((ch.unicode() >= 0x20 && (ch.unicode() < 0x7f || ch.unicode() > 0x9f))
                         || ch == u'\n',
                     qPrintable(
                         QStringLiteral("a raw U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'))));
    }

    QVERIFY(!json.out.contains('\x1b'));
    const QJsonObject trick =
        QJsonDocument::fromJson(json.out).object().value("tricks").toArray().at(0).toObject();
    QCOMPARE(trick.value("description").toString(),
             QStringLiteral("Owned\x1b]0;pwned\x07 by \u009b2J"));
    QCOMPARE(trick.value("instructions").toString(), QStringLiteral("Move 1 match\x1b[2J\r\n\r\n"));
}

// A write in place that was cut short can leave a trick twice in a row, byte for byte; the checker
// notes it at the second one, in text with --notes and always in JSON.
void TestToolOutput::checkerNotesATrickWrittenTwice()
{
    const QByteArray twice = "My tricks\r\n" + ArrowTrick() + ArrowTrick();
    QVERIFY(WriteFile(path(QStringLiteral("twice.txt")), twice));
    QByteArray changed = twice;
    changed.chop(3);
    changed += "9 \r\n"; // the second one's last code differs
    QVERIFY(WriteFile(path(QStringLiteral("changed.txt")), changed));

    const TextRun notes = AsText(
        RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--notes", "twice.txt"}));
    const TextRun plain =
        AsText(RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"twice.txt"}));
    const ProgramRun json =
        RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--json", "twice.txt"});
    const TextRun other = AsText(
        RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--notes", "changed.txt"}));

    const QString note =
        QStringLiteral("twice.txt:10: note: trick 2 \"Arrow\": the same as trick 1 just before it, "
                       "byte for byte: a save that was cut short may have written it twice");
    QVERIFY2(notes.lines().contains(note), qPrintable(notes.out));
    // A note, not a warning: counted nowhere, shown only with the notes.
    QVERIFY(!plain.out.contains(QStringLiteral("the same as trick")));
    QCOMPARE(plain.lines().constLast(), notes.lines().constLast());
    const QJsonArray tricks = QJsonDocument::fromJson(json.out).object().value("tricks").toArray();
    const auto repeatNotes = [&](int i) {
        QVector<int> lines;
        for (const QJsonValue n : tricks.at(i).toObject().value("notes").toArray()) {
            if (n.toObject().value("message").toString().contains(
                    QStringLiteral("the same as trick")))
                lines.append(n.toObject().value("line").toInt());
        }
        return lines;
    };
    QCOMPARE(repeatNotes(1), QVector<int>{10});
    QCOMPARE(repeatNotes(0), QVector<int>{});
    QVERIFY(!other.out.contains(QStringLiteral("the same as trick")));
}

QTEST_GUILESS_MAIN(TestToolOutput)
#include "test_tooloutput.moc"
