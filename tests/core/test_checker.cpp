// sparvel-check run as an author runs it, on small library files in a working folder.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "testlimits.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Runs the checker, with at most `memory` bytes of address space when that is given.
Run Check(const QString &workDir, const QStringList &arguments, rlim_t memory = 0, int seconds = 60)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    if (memory)
        process.setChildProcessModifier([memory] { LimitChildAddressSpace(memory); });
    process.start(QStringLiteral(SPARVEL_CHECK_EXE), arguments);
    Run run;
    if (!process.waitForFinished(seconds * 1000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        qWarning("sparvel-check did not finish: %s", qPrintable(process.errorString()));
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QJsonObject JsonOf(const Run &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

QJsonArray Triples(std::initializer_list<std::array<int, 3>> triples)
{
    QJsonArray array;
    for (const auto &t : triples)
        array.append(QJsonArray{t[0], t[1], t[2]});
    return array;
}

QJsonObject Problem(int line, const QString &message)
{
    return {{QStringLiteral("line"), line}, {QStringLiteral("message"), message}};
}

const QString CodeSixteen = QStringLiteral("trick match 2 has orientation code 16; codes run from 0 to 15");

} // namespace

class TestChecker : public QObject {
    Q_OBJECT

private slots:
    void init();

    void reportNamesEachProblemAtItsLine_data();
    void reportNamesEachProblemAtItsLine();
    void jsonHoldsWhatTheWindowWouldRead();
    void jsonGivesErrorInPlaceOfTheTrick();
    void jsonListsSolutionWarnings();
    void fileDefaultsToSparvelTxtInWorkingFolder();
    void unreadableFileExitsWith2_data();
    void unreadableFileExitsWith2();
    void helpShowsBothForms();
    void unknownOptionIsRefused();
    void fileWithMoreTricksThanTheListHoldsIsAnError();
    void shippedLibraryHasNoProblems();
    void byteOrderMarkHidingTheFirstTrickIsWarned_data();
    void byteOrderMarkHidingTheFirstTrickIsWarned();
    void fifoOrDeviceIsAClearErrorAndNeverHangs_data();
    void fifoOrDeviceIsAClearErrorAndNeverHangs();

private:
    QString copyFixture(const QString &name, const QString &as = QString());
    std::unique_ptr<QTemporaryDir> dir;
};

void TestChecker::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QString TestChecker::copyFixture(const QString &name, const QString &as)
{
    const QString target = dir->filePath(as.isEmpty() ? name : as);
    if (!QFile::copy(QStringLiteral(SPARVEL_FIXTURE_DIR "/") + name, target))
        qWarning("cannot copy %s", qPrintable(name));
    return target;
}

void TestChecker::reportNamesEachProblemAtItsLine_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("good file") << "checker-good.txt"
                               << QStringList{"3 tricks, 0 errors, 0 warnings"} << 0;
    QTest::newRow("each kind of broken trick")
        << "checker-broken.txt"
        << QStringList{
               "checker-broken.txt:13: error: trick 2 \"Code sixteen\": " + CodeSixteen,
               "checker-broken.txt:17: error: trick 3 \"Sixty-four\": 64 trick matches; sprites 1 "
               "to 63 carry at most 63",
               "checker-broken.txt:23: error: trick 4 \"Far right\": trick match 1 at x 32618 lies "
               "outside the 16-bit screen range",
               "checker-broken.txt:27: error: trick 5 \"No matches\": trick count 0 is below 1",
               "checker-broken.txt:30: error: trick 6 \"Fraction\": \"1.5\" is not a whole number",
               "checker-broken.txt:33: error: trick 7 \"Blank line\": a blank line where a number "
               "is due",
               "checker-broken.txt:41: error: trick 8 \"Cut short\": the file ends before the "
               "trick's last number",
               "8 tricks, 7 errors, 0 warnings"}
        << 1;
    QTest::newRow("solutions that cannot be laid out")
        << "checker-warnings.txt"
        << QStringList{
               "checker-warnings.txt:6: warning: trick 1 \"Crowded\": trick and solution hold 64 "
               "matches together; sprites 1 to 63 carry at most 63",
               "checker-warnings.txt:13: warning: trick 2 \"Code in solution\": solution match 2 "
               "has orientation code 16; codes run from 0 to 15",
               "checker-warnings.txt:19: warning: trick 3 \"Far down\": solution match 1 at y "
               "32600 lies outside the 16-bit screen range",
               "3 tricks, 0 errors, 3 warnings"}
        << 0;
}

void TestChecker::reportNamesEachProblemAtItsLine()
{
    QFETCH(QString, fixture);
    copyFixture(fixture);
    const Run run = Check(dir->path(), {fixture});
    QTEST(run.lines(), "lines");
    QTEST(run.exitCode, "exitCode");
    QCOMPARE(run.err, QString());
}

void TestChecker::jsonHoldsWhatTheWindowWouldRead()
{
    copyFixture(QStringLiteral("checker-good.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-good.txt"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = JsonOf(run);
    QCOMPARE(json.value("file").toString(), QStringLiteral("checker-good.txt"));
    const QJsonArray tricks = json.value("tricks").toArray();
    QCOMPARE(tricks.size(), 3);

    const QJsonObject expected{
        {"number", 1},
        {"line", 3},
        {"description", QStringLiteral(u"Caf\u00e9 square")},
        {"instructions", "Take away +7 matches\r\n7\r\n"},
        {"trick", Triples({{40, 20, 0}, {40, 46, 4}})},
        {"solution", Triples({{40, 20, 8}})},
    };
    QCOMPARE(tricks[0].toObject(), expected);
    const QJsonObject empty{{"number", 2},       {"line", 13},
                            {"description", ""}, {"instructions", ""},
                            {"trick", Triples({{0, 0, 15}})}, {"solution", Triples({{189, 129, 0}})}};
    QCOMPARE(tricks[1].toObject(), empty);
    QCOMPARE(tricks[2].toObject().value("instructions").toString(), QStringLiteral("\r\n"));
    QCOMPARE(tricks[2].toObject().value("line").toInt(), 18);
}

void TestChecker::jsonGivesErrorInPlaceOfTheTrick()
{
    copyFixture(QStringLiteral("checker-broken.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-broken.txt"});
    QCOMPARE(run.exitCode, 1);
    const QJsonArray tricks = JsonOf(run).value("tricks").toArray();
    QCOMPARE(tricks.size(), 8);
    QVERIFY(tricks[0].toObject().contains("trick"));
    QVERIFY(!tricks[0].toObject().contains("error"));
    const QJsonObject expected{{"number", 2},
                               {"line", 9},
                               {"description", "Code sixteen"},
                               {"error", Problem(13, CodeSixteen)}};
    QCOMPARE(tricks[1].toObject(), expected);
    QCOMPARE(tricks[7].toObject().value("error").toObject(),
             Problem(41, "the file ends before the trick's last number"));
}

void TestChecker::jsonListsSolutionWarnings()
{
    copyFixture(QStringLiteral("checker-warnings.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-warnings.txt"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject farDown = JsonOf(run).value("tricks").toArray()[2].toObject();
    QCOMPARE(farDown.value("solution").toArray(), Triples({{5, 32600, 0}}));
    QCOMPARE(farDown.value("warnings").toArray(),
             QJsonArray{Problem(19, "solution match 1 at y 32600 lies outside the 16-bit screen range")});
    QVERIFY(!farDown.contains("error"));
}

void TestChecker::fileDefaultsToSparvelTxtInWorkingFolder()
{
    copyFixture(QStringLiteral("checker-broken.txt"), QStringLiteral("Sparvel.txt"));
    const Run run = Check(dir->path(), {});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines().value(0), "Sparvel.txt:13: error: trick 2 \"Code sixteen\": " + CodeSixteen);
    QCOMPARE(JsonOf(Check(dir->path(), {"--json"})).value("file").toString(),
             QStringLiteral("Sparvel.txt"));
}

void TestChecker::unreadableFileExitsWith2_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("json");
    QTest::newRow("missing") << false << false;
    QTest::newRow("missing, json") << false << true;
    QTest::newRow("a folder") << true << false;
}

void TestChecker::unreadableFileExitsWith2()
{
    QFETCH(bool, folder);
    QFETCH(bool, json);
    if (folder)
        QVERIFY(QDir(dir->path()).mkdir("Sparvel.txt"));
    const Run run = Check(dir->path(), json ? QStringList{"--json"} : QStringList{});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("sparvel-check: cannot read Sparvel.txt"), qPrintable(run.err));
}

void TestChecker::helpShowsBothForms()
{
    const Run run = Check(dir->path(), {"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("sparvel-check [FILE]"));
    QVERIFY(run.out.contains("sparvel-check --json [FILE]"));
}

void TestChecker::unknownOptionIsRefused()
{
    copyFixture(QStringLiteral("checker-good.txt"), QStringLiteral("Sparvel.txt"));
    const Run run = Check(dir->path(), {"--jsn"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(run.err.contains("--jsn"));
}

// The window refuses such a file as a whole, so the checker must not call it good.
void TestChecker::fileWithMoreTricksThanTheListHoldsIsAnError()
{
    QByteArray bytes;
    for (int i = 0; i < 32768; ++i)
        bytes += "*T\r\n 1\r\n 1,1,1\r\n 1\r\n 1,1,1\r\n";
    QFile file(dir->filePath("Sparvel.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const Run run = Check(dir->path(), {});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines(),
             (QStringList{"Sparvel.txt:163836: error: more than 32767 tricks; the window lists "
                          "none of them",
                          "32767 tricks, 1 errors, 0 warnings"}));
}

void TestChecker::shippedLibraryHasNoProblems()
{
    const Run run = Check(dir->path(), {QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith(" tricks, 0 errors, 0 warnings\n"), qPrintable(run.out));
    QCOMPARE(run.lines().size(), 1);
}

// An editor that saves "UTF-8 with BOM" puts three bytes before the first "*": the window then
// lists no trick for that line and says nothing, so the checker says it.
void TestChecker::byteOrderMarkHidingTheFirstTrickIsWarned_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray arrow = " 1\r\n 40,20,0\r\n 1\r\n 40,20,8\r\n";
    const QString warning = QStringLiteral(
        "Sparvel.txt:1: warning: the file begins with a UTF-8 byte order mark, which hides the trick "
        "\"%1\" on this line from the window: its line no longer begins with \"*\"; save the file "
        "without the mark");
    QTest::newRow("mark before the first trick")
        << mark + "*Arrow\r\n" + arrow + "*Second\r\n" + arrow
        << QStringList{warning.arg("Arrow"), "1 tricks, 0 errors, 1 warnings"};
    QTest::newRow("mark before spaces and the first trick")
        << mark + "  *Arrow  \r\n" + arrow << QStringList{warning.arg("Arrow"), "0 tricks, 0 errors, 1 warnings"};
    QTest::newRow("mark before a remark") << mark + "My tricks\r\n*Arrow\r\n" + arrow
                                          << QStringList{"1 tricks, 0 errors, 0 warnings"};
    QTest::newRow("no mark") << "*Arrow\r\n" + arrow << QStringList{"1 tricks, 0 errors, 0 warnings"};
}

void TestChecker::byteOrderMarkHidingTheFirstTrickIsWarned()
{
    QFETCH(QByteArray, file);
    QFile library(dir->filePath("Sparvel.txt"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(file);
    library.close();

    const Run run = Check(dir->path(), {});
    QTEST(run.lines(), "lines");
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = JsonOf(Check(dir->path(), {"--json"}));
    QCOMPARE(json.contains("warnings"), run.lines().size() == 2);
    if (json.contains("warnings"))
        QCOMPARE(json.value("warnings").toArray().first().toObject().value("line").toInt(), 1);
}

// Reading a FIFO would wait for a writer for ever, and reading /dev/zero would fill the memory:
// the checker refuses both at once, with a time and a memory limit to prove it.
void TestChecker::fifoOrDeviceIsAClearErrorAndNeverHangs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("FIFO") << "fifo" << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("link to /dev/zero") << "/dev/zero" << "it is a device, not a regular file";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom" << "it is a device, not a regular file";
    QTest::newRow("larger than a library") << "large" << "it holds more than the 128 MiB a library file may hold";
}

void TestChecker::fifoOrDeviceIsAClearErrorAndNeverHangs()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const QString path = dir->filePath("Sparvel.txt");
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(128) * 1024 * 1024 + 1)); // sparse: no room taken on the disk
    } else {
        QVERIFY(QFile::link(kind, path));
    }
    const Run run = Check(dir->path(), {}, rlim_t(1) << 30, 20);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("sparvel-check: cannot read Sparvel.txt: %1\n").arg(says));
}

QTEST_GUILESS_MAIN(TestChecker)
#include "test_checker.moc"
