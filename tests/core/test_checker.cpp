// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-check run as an author runs it, on small library files in a working folder.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "programrun.h"
#include "testlimits.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = TextRun;

// The tricks the starter library holds at least.
constexpr int ShippedTricks = 100;

// Runs the checker, with at most `memory` bytes of address space when that is given.
Run Check(const QString &workDir, const QStringList &arguments, rlim_t memory = 0, int seconds = 60)
{
    // An empty function stands for no limit. It is filled only when `memory` is not 0, so the
    // default cannot turn into a limit of zero bytes.
    std::function<void()> limit;
    if (memory)
        limit = [memory] { LimitChildAddressSpace(memory); };
    // The path of the checker is fixed when the tests are built. Relative names among the
    // arguments count from `workDir`, which is how the tests can leave the file name out or give
    // it without a folder.
    return AsText(
        RunProgram(QStringLiteral(SPARVEL_CHECK_EXE), workDir, arguments, seconds, limit));
}

QJsonObject JsonOf(const Run &run)
{
    // Output that is not JSON gives an empty object along with a printed warning. The caller's
    // comparisons then fail on missing members, and the warning explains why.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

QJsonArray Triples(std::initializer_list<std::array<int, 3>> triples)
{
    // Each triple is x, y and orientation code, the form in which the JSON writes a match of the
    // trick or the solution.
    QJsonArray array;
    for (const auto &t : triples)
        array.append(QJsonArray{t[0], t[1], t[2]});
    return array;
}

// The same sentence appears as "why" in a proof's search and, after "other answers not searched:
// ", in the notes; one constant keeps the expected texts of both alike.
const QString NothingToSearch = QStringLiteral(
    "the instructions ask for no squares, triangles, area, turned picture or true equation");

// The shape shared by an entry of "warnings", an entry of "notes" and the single "error" of a
// broken trick.
QJsonObject Problem(int line, const QString &message)
{
    return {{QStringLiteral("line"), line}, {QStringLiteral("message"), message}};
}

// A proof object without an equation and with no other answers, of a trick whose instructions
// ask for nothing the search can look for.
QJsonObject Proof(int moved, int added, int removed, std::array<int, 2> shift,
                  std::array<int, 2> squares, std::array<int, 2> triangles,
                  const QJsonObject &change)
{
    // The tests compare whole proof objects with this one, so a member more or less makes them
    // fail; a trick that is not searched, for one, must have no "difficulty". `change` is what the
    // instructions or, without any, the solution would have moved or taken away.
    return {{"moved", moved},
            {"added", added},
            {"removed", removed},
            {"shift", QJsonArray{shift[0], shift[1]}},
            {"squares", QJsonObject{{"trick", squares[0]}, {"solution", squares[1]}}},
            {"triangles", QJsonObject{{"trick", triangles[0]}, {"solution", triangles[1]}}},
            {"otherAnswers", QJsonArray{}},
            {"searchComplete", false},
            {"search", QJsonObject{{"goal", "none"},
                                   {"change", change},
                                   {"searched", false},
                                   {"why", NothingToSearch}}}};
}

// Without file name, line or trick title, because the text report puts those in front while the
// JSON gives the bare message.
const QString CodeSixteen =
    QStringLiteral("trick match 2 has orientation code 16; codes run from 0 to 15");

} // namespace

class TestChecker : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before every test function and before every row of a table, not once for
    // the class.
    void init();

    void reportNamesEachProblemAtItsLine_data();
    void reportNamesEachProblemAtItsLine();
    void jsonHoldsWhatTheWindowWouldRead();
    void jsonGivesErrorInPlaceOfTheTrick();
    void jsonListsSolutionWarnings();
    void jsonKeepsCharactersBeyondTheBasicPlane();
    void fileDefaultsToSparvelTxtInWorkingFolder();
    void unreadableFileExitsWith2_data();
    void unreadableFileExitsWith2();
    void helpShowsBothForms();
    void unknownOptionIsRefused();
    void fileWithMoreTricksThanTheListHoldsIsAnError();
    void shippedLibraryHasNoProblems();
    void shippedLibraryIsProvenTrickByTrick();
    void proofShowsEachRule_data();
    void proofShowsEachRule();
    void proofWarningsNameTheirLines();
    void answerSearchShowsEachRule_data();
    void answerSearchShowsEachRule();
    void biggerEquationsAreProvenInsideTheBorder_data();
    void biggerEquationsAreProvenInsideTheBorder();
    void wordProofShowsEachRule_data();
    void wordProofShowsEachRule();
    void searchCutByItsBudgetSaysSo();
    void difficultyFollowsThePlainOrderOfTheFixture_data();
    void difficultyFollowsThePlainOrderOfTheFixture();
    void bundlesAndFencesShowEachRule_data();
    void bundlesAndFencesShowEachRule();
    void notesOnlyWithTheNotesOption();
    void byteOrderMarkHidingTheFirstTrickIsWarned_data();
    void byteOrderMarkHidingTheFirstTrickIsWarned();
    void fifoOrDeviceIsAClearErrorAndNeverHangs_data();
    void fifoOrDeviceIsAClearErrorAndNeverHangs();

private:
    // Copies into the folder of the current row, so a file copied for one row is gone in the next.
    QString copyFixture(const QString &name, const QString &as = QString());
    QJsonArray checkedOnce(const QString &fixture);
    // Held by pointer because init replaces the folder; a QTemporaryDir cannot be assigned.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestChecker::init()
{
    // Assigning the new folder destroys the old object, which deletes its folder with all files.
    // Each row thus starts with an empty folder, and a Sparvel.txt left by one row cannot serve
    // another.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QString TestChecker::copyFixture(const QString &name, const QString &as)
{
    // With `as` left empty the copy keeps the fixture's name. "Sparvel.txt" is the name given by
    // tests that run the checker without naming a file.
    QString target = dir->filePath(as.isEmpty() ? name : as);
    // QFile::copy does not overwrite, which is no hindrance in a fresh folder. A failed copy only
    // prints a warning; the test then fails when the checker finds no file.
    if (!QFile::copy(QStringLiteral(SPARVEL_FIXTURE_DIR "/") + name, target))
        qWarning("cannot copy %s", qPrintable(name));
    return target;
}

// The JSON tricks of a fixture that exits 0, checked on the first row that asks for them: the rows
// of a table read one report, so that the table costs one run of the checker, under the
// sanitizers too.
QJsonArray TestChecker::checkedOnce(const QString &fixture)
{
    // Static, because the working folder is replaced before every row while the parsed report must
    // outlast it. Only the JSON is kept, so no later row needs the copied file.
    static QHash<QString, QJsonArray> reports;
    // Asks whether the fixture was run, not whether it gave tricks: a run that failed leaves an
    // empty array behind and is not repeated for each row.
    if (!reports.contains(fixture)) {
        copyFixture(fixture);
        const Run run = Check(dir->path(), {"--json", fixture});
        // This helper returns a value, and QCOMPARE can only leave a function that returns
        // nothing. A bad exit is therefore printed, and the rows that miss their trick report the
        // failure.
        if (run.exitCode != 0)
            qWarning("%s: exit %d", qPrintable(fixture), run.exitCode);
        reports.insert(fixture, JsonOf(run).value("tricks").toArray());
    }
    return reports.value(fixture);
}

void TestChecker::reportNamesEachProblemAtItsLine_data()
{
    // "lines" holds the complete report, summary line included, so a message too many fails as
    // surely as one too few.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");

    // Every trick reads; the proofs still find a claim the solution contradicts and a solution
    // match drawn past the box's corner.
    QTest::newRow("file that reads, with proof warnings")
        << "checker-good.txt"
        << QStringList{"checker-good.txt:4: warning: trick 1 \"Caf\u00e9 square\": the "
                       "instructions "
                       "say 7 matches are taken away; the solution takes away 1",
                       "checker-good.txt:17: warning: trick 2 \"\": solution match at line 17 "
                       "sticks "
                       "out of the SOLUTION box by 5 px at the right and 25 px at the bottom",
                       "3 tricks, 0 errors, 2 warnings"}
        << 0;
    // Each fault makes its own trick an error and reading goes on with the next, so one run names
    // all seven. The line is that of the offending number, not of the title. Trick 4 fails by a
    // single pixel: the TRICK box begins at 150, and 150 + 32618 = 32768.
    QTest::newRow("each kind of broken trick")
        << "checker-broken.txt"
        << QStringList{"checker-broken.txt:13: error: trick 2 \"Code sixteen\": " + CodeSixteen,
                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line split
                       "checker-broken.txt:17: error: trick 3 \"Sixty-four\": 64 trick matches; "
                       "sprites 1 to 63 carry at most 63",
                       "checker-broken.txt:23: error: trick 4 \"Far right\": trick match 1 at x "
                       "32618 lies outside the 16-bit screen range",
                       "checker-broken.txt:27: error: trick 5 \"No matches\": trick count 0 is "
                       "below 1",
                       "checker-broken.txt:30: error: trick 6 \"Fraction\": \"1.5\" is not a whole "
                       "number",
                       "checker-broken.txt:33: error: trick 7 \"Blank line\": a blank line where a "
                       "number "
                       "is due",
                       "checker-broken.txt:41: error: trick 8 \"Cut short\": the file ends before "
                       "the "
                       "trick's last number",
                       "8 tricks, 7 errors, 0 warnings"}
        << 1;
    // Faults in a solution are warnings and leave the exit code at 0, while the same faults in a
    // trick are errors. In the third trick the SOLUTION box begins at 280, and 280 + 32600 = 32880
    // is more than the 32767 that 16 bits hold.
    QTest::newRow("solutions that cannot be laid out")
        << "checker-warnings.txt"
        << QStringList{"checker-warnings.txt:6: warning: trick 1 \"Crowded\": trick and solution "
                       "hold 64 "
                       "matches together; sprites 1 to 63 carry at most 63",
                       "checker-warnings.txt:13: warning: trick 2 \"Code in solution\": solution "
                       "match 2 "
                       "has orientation code 16; codes run from 0 to 15",
                       "checker-warnings.txt:19: warning: trick 3 \"Far down\": solution match 1 "
                       "at y "
                       "32600 lies outside the 16-bit screen range",
                       "3 tricks, 0 errors, 3 warnings"}
        << 0;
}

void TestChecker::reportNamesEachProblemAtItsLine()
{
    QFETCH(QString, fixture);
    copyFixture(fixture);
    const Run run = Check(dir->path(), {fixture});
    // QTEST compares with the column of the current row directly, without a QFETCH of its own.
    QTEST(run.lines(), "lines");
    QTEST(run.exitCode, "exitCode");
    // Problems found in a library belong to the report on standard output. Standard error stays
    // empty even for a file full of errors; it is kept for runs that cannot give a report at all.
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
    // Stands before the array is indexed, so that a short report fails here and not on a missing
    // element.
    QCOMPARE(tricks.size(), 3);

    // The solution's match has code 8 where the trick's has code 0. The two codes fill the same 6
    // by 26 pixels, so the match counts as lying still: nothing moved, one removed. "takeAway" is
    // 7 because it holds what the instructions claim, and the warning states the difference.
    const QJsonObject expected{
        {"number", 1},
        {"line", 3},
        {"description", QStringLiteral(u"Caf\u00e9 square")},
        {"instructions", "Take away +7 matches\r\n7\r\n"},
        {"trick", Triples({{40, 20, 0}, {40, 46, 4}})},
        {"solution", Triples({{40, 20, 8}})},
        {"proof", Proof(0, 0, 1, {0, 0}, {0, 0}, {0, 0}, {{"takeAway", 7}})},
        {"warnings",
         QJsonArray{Problem(
             4, "the instructions say 7 matches are taken away; the solution takes away 1")}},
        {"notes", QJsonArray{Problem(3, "other answers not searched: " + NothingToSearch)}},
    };
    QCOMPARE(tricks[0].toObject(), expected);
    // A trick with neither title nor instructions is still read. Its "change" of one move can only
    // come from comparing trick and solution. The solution match at 189, 129 is 6 by 26 pixels in
    // a box of 190 by 130, so it ends at 195 and 155: 5 too far right and 25 too far down.
    const QJsonObject empty{
        {"number", 2},
        {"line", 13},
        {"description", ""},
        {"instructions", ""},
        {"trick", Triples({{0, 0, 15}})},
        {"solution", Triples({{189, 129, 0}})},
        {"proof", Proof(1, 0, 0, {0, 0}, {0, 0}, {0, 0}, {{"move", 1}})},
        {"warnings",
         QJsonArray{Problem(17, "solution match at line 17 sticks out of the SOLUTION box "
                                "by 5 px at the right and 25 px at the bottom")}},
        {"notes", QJsonArray{Problem(13, "other answers not searched: " + NothingToSearch)}},
    };
    QCOMPARE(tricks[1].toObject(), empty);
    // A lone empty instruction line is kept as a line end, which sets this trick apart from the
    // one before it, whose instructions are the empty text.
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
    // A trick that reads keeps its full entry, even though others in the file are broken and the
    // exit code is 1.
    QVERIFY(tricks[0].toObject().contains("trick"));
    QVERIFY(!tricks[0].toObject().contains("error"));
    // Two lines with two meanings: 9 is where the trick begins, 13 is where its bad number stands.
    // The object is compared whole, so neither "trick" nor "proof" may appear beside "error".
    const QJsonObject expected{{"number", 2},
                               {"line", 9},
                               {"description", "Code sixteen"},
                               {"error", Problem(13, CodeSixteen)}};
    QCOMPARE(tricks[1].toObject(), expected);
    // The last trick breaks off at the end of the file, so its error names the line where the next
    // number was due.
    QCOMPARE(tricks[7].toObject().value("error").toObject(),
             Problem(41, "the file ends before the trick's last number"));
}

void TestChecker::jsonListsSolutionWarnings()
{
    copyFixture(QStringLiteral("checker-warnings.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-warnings.txt"});
    QCOMPARE(run.exitCode, 0);
    // The third trick, index 2, has a solution too far down to lay out.
    const QJsonObject farDown = JsonOf(run).value("tricks").toArray()[2].toObject();
    // The numbers are given as the file has them, although no match can be laid there: an author
    // needs to see the value that the warning speaks of.
    QCOMPARE(farDown.value("solution").toArray(), Triples({{5, 32600, 0}}));
    QCOMPARE(farDown.value("warnings").toArray(),
             QJsonArray{
                 Problem(19, "solution match 1 at y 32600 lies outside the 16-bit screen range")});
    // A solution that cannot be laid out does not turn its trick into an error.
    QVERIFY(!farDown.contains("error"));
}

// A file name may hold an emoji, which UTF-16 holds as two surrogates: the JSON escapes them as
// such, and a reader gets the name back.
void TestChecker::jsonKeepsCharactersBeyondTheBasicPlane()
{
    // U+1F600 lies beyond 16 bits, so QString holds it as the pair D83D DE00, and the JSON has to
    // write both halves.
    const QString name = QStringLiteral(u"lib\U0001F600.txt");
    QFile file(dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One whole trick: "*" opens the title and "+" an instruction line, then come the number of
    // trick matches and a line for each, and the same for the solution. The lines end with CR LF
    // and the numbers stand after a space.
    file.write("*Fish\r\n+Move 1 match\r\n+ \r\n 1\r\n 40,20,0\r\n 1\r\n 80,20,0\r\n");
    file.close();
    const Run run = Check(dir->path(), {"--json", name});
    QCOMPARE(run.exitCode, 0);
    // Looks at the raw output, because after parsing an escaped and an unescaped name would be the
    // same.
    QVERIFY2(run.out.contains("\\ud83d\\ude00"), qPrintable(run.out));
    const QJsonObject json = JsonOf(run);
    QCOMPARE(json.value("file").toString(), name);
    QCOMPARE(json.value("tricks").toArray().size(), 1);
}

void TestChecker::fileDefaultsToSparvelTxtInWorkingFolder()
{
    // The broken fixture is used on purpose: its errors show that the file was truly found and
    // read, which an empty report could not.
    copyFixture(QStringLiteral("checker-broken.txt"), QStringLiteral("Sparvel.txt"));
    const Run run = Check(dir->path(), {});
    QCOMPARE(run.exitCode, 1);
    // Index 0 is read with value(), which gives an empty text when there are no lines, so an empty
    // report fails as a comparison. The name is printed without a folder, just as it is looked up.
    QCOMPARE(run.lines().value(0),
             "Sparvel.txt:13: error: trick 2 \"Code sixteen\": " + CodeSixteen);
    QCOMPARE(JsonOf(Check(dir->path(), {"--json"})).value("file").toString(),
             QStringLiteral("Sparvel.txt"));
}

void TestChecker::unreadableFileExitsWith2_data()
{
    // A missing file needs no preparation, because init has just made an empty folder.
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
    // A folder of that name exists and so passes a mere test for existence, but it cannot be read
    // as a library.
    if (folder)
        QVERIFY(QDir(dir->path()).mkdir("Sparvel.txt"));
    const Run run = Check(dir->path(), json ? QStringList{"--json"} : QStringList{});
    // 2 stands for a run that gives no report. It must differ from 1, the code for a library that
    // was read and holds errors.
    QCOMPARE(run.exitCode, 2);
    // With --json too nothing goes to standard output, so a reader is not handed half a document;
    // the reason goes to standard error.
    QCOMPARE(run.out, QString());
    // Only the beginning is compared, because the words after the file name depend on why the file
    // could not be read.
    QVERIFY2(run.err.startsWith("sparvel-check: cannot read Sparvel.txt"), qPrintable(run.err));
}

void TestChecker::helpShowsBothForms()
{
    // Asking for help is no failure: the exit code is 0 and the text goes to standard output,
    // although the working folder holds no library.
    const Run run = Check(dir->path(), {"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("sparvel-check [--budget MS] [FILE]"));
    QVERIFY(run.out.contains("sparvel-check --json [--budget MS] [FILE]"));
}

void TestChecker::unknownOptionIsRefused()
{
    // A good library lies under the default name, so the exit code of 2 can come from the option
    // alone and not from a missing file.
    copyFixture(QStringLiteral("checker-good.txt"), QStringLiteral("Sparvel.txt"));
    const Run run = Check(dir->path(), {"--jsn"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The message must repeat the unknown option, so that a slip such as --jsn for --json is easy
    // to see.
    QVERIFY(run.err.contains("--jsn"));
}

// The window refuses such a file as a whole, so the checker must not call it good.
void TestChecker::fileWithMoreTricksThanTheListHoldsIsAnError()
{
    QByteArray bytes;
    // 32768 tricks of five lines each, one more than the 32767 that are allowed. They have no
    // instructions, which a trick may leave out.
    for (int i = 0; i < 32768; ++i)
        bytes += "*T\r\n 1\r\n 1,1,1\r\n 1\r\n 1,1,1\r\n";
    QFile file(dir->filePath("Sparvel.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const Run run = Check(dir->path(), {});
    QCOMPARE(run.exitCode, 1);
    // The line is the first one of the trick too many: 32767 tricks of 5 lines fill 163835 lines,
    // so the next begins at 163836. The summary counts the 32767 tricks before it and the excess
    // as a single error.
    QCOMPARE(run.lines(),
             (QStringList{"Sparvel.txt:163836: error: more than 32767 tricks; the window lists "
                          "none of them",
                          "32767 tricks, 1 errors, 0 warnings"}));
}

void TestChecker::shippedLibraryHasNoProblems()
{
    // The library is read where it lies, by its full path, so the empty working folder plays no
    // part.
    const Run run = Check(dir->path(), {QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt")});
    QCOMPARE(run.exitCode, 0);
    // Only the end is compared, which leaves the number of tricks open and lets the library grow
    // without a change here.
    QVERIFY2(run.out.endsWith(" tricks, 0 errors, 0 warnings\n"), qPrintable(run.out));
    // A single line means the summary and nothing else: no warning and no error stands before it.
    QCOMPARE(run.lines().size(), 1);
}

// Every starter trick gets a proof without a warning and a difficulty, and every equation trick
// reads as a false equation made true. The tricks stand in kinds ("Grid 3: Window" is the third
// of the kind Grid), each kind together and numbered from 1 in steps of one, easy to hard by
// the measured difficulty; no title names two tricks.
void TestChecker::shippedLibraryIsProvenTrickByTrick()
{
    const Run run = Check(dir->path(), {"--json", QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt")});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray tricks = JsonOf(run).value("tricks").toArray();
    // A lower bound, so that a run that returned few or no tricks cannot pass by leaving the loop
    // with nothing to do.
    QVERIFY2(tricks.size() >= ShippedTricks, qPrintable(QString::number(tricks.size())));
    // The three captures are the kind, the number and the title: "Grid 3: Window" gives Grid, 3
    // and Window. A number may not begin with 0, and a title may not begin with a space.
    const QRegularExpression titled(QStringLiteral("^([A-Z][a-z]+) ([1-9][0-9]*): (\\S.*)$"));
    QStringList kinds;
    QHash<QString, QString> titles; // title -> the description that has it
    int number = 0;
    int easiest = 0; // the difficulty of the kind's trick before
    for (const QJsonValue value : tricks) {
        const QJsonObject trick = value.toObject();
        const QString name = trick.value("description").toString();
        QVERIFY2(trick.contains("proof"), qPrintable(name));
        const QJsonArray warnings = trick.value("warnings").toArray();
        // The loop repeats for each trick what the summary says for the file, so that a failure
        // names the trick.
        QVERIFY2(warnings.isEmpty(), qPrintable(name));
        const QJsonObject proof = trick.value("proof").toObject();
        // A search cut short by its budget would leave open whether there are more answers, so
        // such a trick does not belong in the library.
        QVERIFY2(proof.value("searchComplete").toBool(), qPrintable(name));
        if (trick.value("instructions").toString().contains("equation")) {
            const QJsonObject equation = proof.value("equation").toObject();
            // The default of true makes a missing "trickTrue" fail. In the next line the default
            // is false, so a missing "solutionTrue" fails as well.
            QVERIFY2(!equation.value("trickTrue").toBool(true), qPrintable(name));
            QVERIFY2(equation.value("solutionTrue").toBool(), qPrintable(name));
        }
        // toInt gives 0 for a missing member, which would pass as a very easy trick; asking for a
        // number first rules that out.
        QVERIFY2(proof.value("difficulty").isDouble(), qPrintable(name));
        const int difficulty = proof.value("difficulty").toInt();

        const QRegularExpressionMatch m = titled.match(name);
        QVERIFY2(m.hasMatch(), qPrintable(name));
        // A new kind begins where the name differs from that of the trick before. If the kind is
        // in the list already, its tricks were split by another kind, and the check inside fails.
        if (kinds.isEmpty() || kinds.last() != m.captured(1)) {
            QVERIFY2(!kinds.contains(m.captured(1)),
                     qPrintable(name + QStringLiteral(": its kind stood before")));
            kinds.append(m.captured(1));
            // Numbering and difficulty start afresh with each kind, so the first trick of a kind
            // may be easier than the last of the kind before.
            number = 0;
            easiest = 0;
        }
        // `number` is raised within the check itself: the first trick of a kind is compared with
        // 1, the next with 2. A gap or a repeated number fails here.
        QVERIFY2(m.captured(2).toInt() == ++number,
                 qPrintable(name + QStringLiteral(": not numbered in turn")));
        // Equal difficulties may follow each other; only a step down is wrong.
        QVERIFY2(difficulty >= easiest, qPrintable(QStringLiteral("%1: difficulty %2 after %3")
                                                       .arg(name)
                                                       .arg(difficulty)
                                                       .arg(easiest)));
        easiest = difficulty;
        // The title is compared without kind and number, so "Grid 3: Window" would clash with a
        // trick of another kind that is also titled Window. The stored value is the full name of
        // the first, which the message needs.
        QVERIFY2(
            !titles.contains(m.captured(3)),
            qPrintable(
                QStringLiteral("%1 and %2 share a title").arg(titles.value(m.captured(3)), name)));
        titles.insert(m.captured(3), name);
    }
}

// checker-proofs.txt holds one small trick per rule; each row names the trick, the proof's
// numbers and the warnings its JSON must hold.
void TestChecker::proofShowsEachRule_data()
{
    // "number" is the trick's place in the file counted from 1, as the JSON numbers them. The
    // fixture and these rows must therefore be changed together.
    QTest::addColumn<int>("number");
    QTest::addColumn<QJsonObject>("numbers"); // the proof's members that the row checks
    QTest::addColumn<QStringList>("warnings");

    const QJsonArray none;
    QTest::newRow("a move count that disagrees")
        << 1 << QJsonObject{{"moved", 1}, {"added", 0}, {"removed", 0}}
        << QStringList{"the instructions say 2 matches move; the solution moves 1"};
    QTest::newRow("a take-away count that disagrees")
        << 2 << QJsonObject{{"moved", 0}, {"removed", 1}}
        << QStringList{"the instructions say 2 matches are taken away; the solution takes away 1"};
    // The solution is drawn 50 pixels right and 20 down from the trick. Moves are counted after
    // sliding the figure back; otherwise every match would seem to have moved. A shift is no
    // fault, so no warning is due.
    QTest::newRow("a shifted solution still moves 1")
        << 3 << QJsonObject{{"moved", 1}, {"shift", QJsonArray{50, 20}}} << QStringList{};
    QTest::newRow("a wrong number of squares")
        << 4 << QJsonObject{{"removed", 1}, {"squares", QJsonObject{{"trick", 2}, {"solution", 2}}}}
        << QStringList{"the instructions say 3 squares; the solution has 2"};
    QTest::newRow("a loose match")
        << 5 << QJsonObject{{"squares", QJsonObject{{"trick", 1}, {"solution", 1}}}}
        << QStringList{"solution match at line 71 is on no side of a square (a loose match)"};
    // Squares of each size count: four small ones and the large one round them make 5.
    QTest::newRow("nested squares: a 2x2 grid holds 5")
        << 6 << QJsonObject{{"moved", 1}, {"squares", QJsonObject{{"trick", 3}, {"solution", 5}}}}
        << QStringList{};
    // The stored solution is false, yet the search still finds what one move can reach. 5+1=6 is
    // listed as another answer, since the stored one is none.
    QTest::newRow("a false equation solution")
        << 7
        << QJsonObject{{"equation", QJsonObject{{"trick", "9+1=5"},
                                                {"trickTrue", false},
                                                {"solution", "5+1=9"},
                                                {"solutionTrue", false}}},
                       {"otherAnswers", QJsonArray{"5+1=6"}}}
        << QStringList{"the solution reads 5+1=9, which is not true"};
    // A trick that is already true leaves nothing to solve, so it is warned of although the
    // solution is true as well.
    QTest::newRow("an equation already true")
        << 8
        << QJsonObject{{"equation", QJsonObject{{"trick", "8-4=4"},
                                                {"trickTrue", true},
                                                {"solution", "0+4=4"},
                                                {"solutionTrue", true}}}}
        << QStringList{"the trick reads 8-4=4, which is already true"};
    // 6+4=4 becomes true by moving one match in two ways, to 0+4=4 or to 8-4=4. The stored one is
    // the solution and the second goes to "otherAnswers"; more than one answer is not a warning.
    QTest::newRow("a one-move equation with two answers")
        << 9
        << QJsonObject{{"moved", 1},
                       {"equation", QJsonObject{{"trick", "6+4=4"},
                                                {"trickTrue", false},
                                                {"solution", "0+4=4"},
                                                {"solutionTrue", true}}},
                       {"otherAnswers", QJsonArray{"8-4=4"}},
                       {"searchComplete", true}}
        << QStringList{};
    // In numbers: 6 - 4 = 9 is false, 6 + 4 = 10 is the solution, and 5 + 4 = 9 is the other
    // answer that one move reaches.
    QTest::newRow("Roman numerals")
        << 10
        << QJsonObject{{"equation", QJsonObject{{"trick", "VI-IV=IX"},
                                                {"trickTrue", false},
                                                {"solution", "VI+IV=X"},
                                                {"solutionTrue", true}}},
                       {"otherAnswers", QJsonArray{"V+IV=IX"}}}
        << QStringList{};
    // Matches whose codes are 8 apart cover the same pixels, so one hides the other; comparing the
    // numbers alone would miss that.
    QTest::newRow("a duplicate match, turned end for end")
        << 11 << QJsonObject{{"moved", 2}}
        << QStringList{
               "trick matches at lines 255 and 256 lie on the same place (one hides the other)"};
    QTest::newRow("a match sticking out")
        << 12 << QJsonObject{{"moved", 0}, {"shift", QJsonArray{140, 3}}}
        << QStringList{
               "solution match at line 268 sticks out of the SOLUTION box by 16 px at the right"};
    // The copy needs as many sprites again: 2 times 31 is 62 and fits into sprites 1 to 63, while
    // 2 times 32 is 64 and does not.
    QTest::newRow("a trick too large to copy")
        << 13 << QJsonObject{{"removed", 1}}
        << QStringList{
               "32 trick matches; \"Copy Trick to Solution\" can copy at most 31 (the trick "
               "and its copy need sprites 1 to 63)"};
}

void TestChecker::proofShowsEachRule()
{
    QFETCH(int, number);
    QFETCH(QJsonObject, numbers);
    QFETCH(QStringList, warnings);
    copyFixture(QStringLiteral("checker-proofs.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-proofs.txt"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject trick = JsonOf(run).value("tricks").toArray().at(number - 1).toObject();
    const QJsonObject proof = trick.value("proof").toObject();
    // Only the members that the row names are compared, so a row can stay short and speak of its
    // own rule.
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        QCOMPARE(proof.value(it.key()), it.value());
    // A row without an equation also states that the proof must have none, so a figure that is
    // wrongly read as an equation does not go unnoticed.
    if (!numbers.contains("equation"))
        QVERIFY(!proof.contains("equation"));
    // In the same way a row that does not list other answers expects none.
    if (!numbers.contains("otherAnswers"))
        QCOMPARE(proof.value("otherAnswers").toArray(), QJsonArray{});
    QStringList messages;
    for (const QJsonValue warning : trick.value("warnings").toArray())
        messages.append(warning.toObject().value("message").toString());
    // Compares the whole list in its order, without line numbers; those are checked on the text
    // report in the next test.
    QCOMPARE(messages, warnings);
}

// The text form gives each proof warning at the line an author must look at: the instruction
// that states the claim, the match that is loose, hidden or outside, the count of a figure.
void TestChecker::proofWarningsNameTheirLines()
{
    copyFixture(QStringLiteral("checker-proofs.txt"));
    const Run run = Check(dir->path(), {"--notes", "checker-proofs.txt"});
    QCOMPARE(run.exitCode, 0);
    const QString f = QStringLiteral("checker-proofs.txt:");
    // Tricks whose instructions name no goal get this note, so that an author does not take the
    // silence for a finished search.
    const QString none = QStringLiteral(": other answers not searched: ") + NothingToSearch;
    QCOMPARE(
        run.lines(),
        (QStringList{
            f
                + "3: warning: trick 1 \"Move count disagrees\": the instructions say 2 matches "
                  "move; the solution moves 1",
            f + "2: note: trick 1 \"Move count disagrees\"" + none,
            f
                + "16: warning: trick 2 \"Take-away count disagrees\": the instructions say 2 "
                  "matches are taken away; the solution takes away 1",
            f + "15: note: trick 2 \"Take-away count disagrees\"" + none,
            f + "25: note: trick 3 \"Shifted solution\"" + none,
            f
                + "38: warning: trick 4 \"Wrong number of squares\": the instructions say 3 "
                  "squares; the solution has 2",
            f
                + "36: note: trick 4 \"Wrong number of squares\": difficulty 9 (easy): 1 of the "
                  "8 ways of taking away 1 match solves it",
            f
                + "71: warning: trick 5 \"Loose match\": solution match at line 71 is on no side "
                  "of a square (a loose match)",
            f
                + "56: note: trick 5 \"Loose match\": difficulty 8 (easy): 1 of the 6 ways of "
                  "taking away 1 match solves it",
            f
                + "72: note: trick 6 \"Nested squares\": difficulty 27 (easy): 1 of the 552 ways "
                  "of moving 1 match solves it",
            f
                + "122: warning: trick 7 \"False solution\": the solution reads 5+1=9, which is "
                  "not true",
            f
                + "101: note: trick 7 \"False solution\": another true equation by moving 1 "
                  "match: 5+1=6",
            f
                + "101: note: trick 7 \"False solution\": difficulty 31 (medium): 1 of the 360 "
                  "ways of moving 1 match solves it; the easiest answer moves a match from one "
                  "glyph to another (+5)",
            f
                + "143: warning: trick 8 \"Already true\": the trick reads 8-4=4, which is "
                  "already true",
            f
                + "140: note: trick 8 \"Already true\": difficulty 41 (hard): 1 of the 368 ways "
                  "of moving 1 match solves it; the easiest answer changes a sign and moves a "
                  "match from one glyph to another (+15)",
            f
                + "181: note: trick 9 \"Two answers\": another true equation by moving 1 match: "
                  "8-4=4",
            f
                + "181: note: trick 9 \"Two answers\": difficulty 23 (easy): 2 of the 368 ways "
                  "of moving 1 match solve it",
            f
                + "222: note: trick 10 \"Roman\": another true equation by moving 1 match: "
                  "V+IV=IX",
            f
                + "222: note: trick 10 \"Roman\": difficulty 50 (hard): 2 of the 610 ways of "
                  "moving 1 match solve it; the easiest answer changes a sign, empties, adds or "
                  "splits a glyph and moves a match from one glyph to another (+25)",
            f
                + "256: warning: trick 11 \"Duplicate\": trick matches at lines 255 and 256 lie on "
                  "the same place (one hides the other)",
            f + "251: note: trick 11 \"Duplicate\"" + none,
            f
                + "268: warning: trick 12 \"Sticking out\": solution match at line 268 sticks out "
                  "of the SOLUTION box by 16 px at the right",
            f + "262: note: trick 12 \"Sticking out\"" + none,
            f
                + "272: warning: trick 13 \"Too many to copy\": 32 trick matches; \"Copy Trick to "
                  "Solution\" can copy at most 31 (the trick and its copy need sprites 1 to 63)",
            f + "269: note: trick 13 \"Too many to copy\"" + none,
            "13 tricks, 0 errors, 9 warnings"}));
}

// checker-answers.txt holds one small trick per rule of the search for answers; each row names
// the trick, the members of its proof and of the proof's search that the row checks, and the
// warnings and notes its JSON must hold.
void TestChecker::answerSearchShowsEachRule_data()
{
    // "numbers" lists members of the proof and "search" members of the "search" object inside it.
    // An empty object in a row means that nothing is checked there.
    QTest::addColumn<int>("number");
    QTest::addColumn<QJsonObject>("numbers");
    QTest::addColumn<QJsonObject>("search");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("notes");

    // The corner taken from a window is one answer, whichever corner: the grid's turns and
    // mirrors map the others onto it.
    QTest::newRow("a mirrored answer is no other answer")
        << 1 << QJsonObject{{"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"answers", 1}, {"symmetries", 8}, {"complete", true}} << QStringList{}
        << QStringList{};
    // Differs from the next row only in the words of the instructions: asking for squares that do
    // not touch brings 20 answers down to one.
    QTest::newRow("not touching: one answer")
        << 2 << QJsonObject{{"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"answers", 1}, {"complete", true}} << QStringList{} << QStringList{};
    // "answers" counts the stored solution too, so 20 answers leave 19 others. The note spells out
    // three and gives the number of the rest: 3 + 16 = 19.
    QTest::newRow("the same trick without the words has many")
        << 3 << QJsonObject{} << QJsonObject{{"answers", 20}} << QStringList{}
        << QStringList{
               "19 other answers: taking away the matches at lines 86, 89, 91, 94, 97, 98, 100 "
               "and 101; taking away the matches at lines 86, 89, 91, 94, 95, 98, 99 and 101; "
               "taking away the matches at lines 80, 84, 86, 89, 95, 98, 99 and 101; and 16 more"};
    // For a figure, another answer is an object: "taken" holds the line numbers of the matches to
    // lift, and "put" holds x, y and code of the places where they go. The note says the same in
    // words.
    QTest::newRow("a second answer by moving")
        << 4
        << QJsonObject{{"otherAnswers",
                        QJsonArray{QJsonObject{{"taken", QJsonArray{135}},
                                               {"put", QJsonArray{QJsonArray{118, 52, 0}}}}}}}
        << QJsonObject{{"change", QJsonObject{{"move", 1}}}, {"answers", 2}} << QStringList{}
        << QStringList{"another answer: moving the matches at line 135 to 118,52,0"};
    // The message gives the best fit, 4 of 6 matches, so that an author can see whether a match
    // slipped or the whole picture is wrong.
    QTest::newRow("a picture answer that is not the mirror")
        << 5 << QJsonObject{} << QJsonObject{{"goal", "picture"}}
        << QStringList{"the instructions ask for the picture turned or mirrored; the solution is "
                       "no "
                       "such image of it: at most 4 of the picture's 6 matches lie as in one of "
                       "them"}
        << QStringList{};
    // The claim about the number of answers can be judged here because the search ran to its end.
    QTest::newRow("a wrong (two ways)")
        << 6 << QJsonObject{} << QJsonObject{{"answers", 1}, {"complete", true}}
        << QStringList{"the instructions say 2 answers; there is 1"} << QStringList{};
    // Two moves do lead to the stored solution, but 2+7=9 needs just one, so the number in the
    // instructions is not the least.
    QTest::newRow("fewer moves than stated")
        << 7 << QJsonObject{} << QJsonObject{}
        << QStringList{"the instructions say 2 matches move; moving 1 match already does it: 2+7=9"}
        << QStringList{};
    // XI+I=X drawn at the box's left edge: IX+I=X has no room unless the whole figure shifts,
    // and the solution drawn so moves one match.
    QTest::newRow("a Roman answer that shifts the figure")
        << 8
        << QJsonObject{{"moved", 1},
                       {"shift", QJsonArray{31, 0}},
                       {"otherAnswers", QJsonArray{"X+I=XI"}}}
        << QJsonObject{{"answers", 2}, {"complete", true}} << QStringList{}
        << QStringList{"another true equation by moving 1 match: X+I=XI"};
    // A coin in a dustpan stays put while the pan is stood upside down: the pan slid either way
    // leaves it outside. Turned over where it stands, the pan's new back runs through the coin,
    // and that is no answer, nor a solution.
    QTest::newRow("what stays keeps clear of the turned picture")
        << 9 << QJsonObject{} << QJsonObject{{"answers", 2}, {"complete", true}} << QStringList{}
        << QStringList{
               "another answer: moving the matches at lines 272 and 274 to 118,68,0 and 95,65,4"};
    // The two answers are the same in number as in the row before, but there the stored solution
    // is one of them and leaves one other. Here it crosses what stays, so it is no answer, and
    // both count as others.
    QTest::newRow("a solution through what stays")
        << 10 << QJsonObject{} << QJsonObject{{"answers", 2}, {"complete", true}}
        << QStringList{"the instructions ask for the picture turned or mirrored; the solution is "
                       "no "
                       "such image of it: the picture crosses or touches what stays"}
        << QStringList{"2 other answers: moving the matches at lines 287 and 289 to 118,68,0 and "
                       "95,65,4; moving the matches at lines 288 and 289 to 66,68,0 and 69,65,4"};
    // XIV-X=V with its I taken away reads XV only across the I's empty place: the coach refuses
    // that arrangement, so the stored solution is no answer and the checker says why.
    QTest::newRow("a solution that leaves a gap inside a number")
        << 11 << QJsonObject{{"removed", 1}, {"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"answers", 0}, {"complete", true}}
        << QStringList{"the solution leaves the place of the trick's I empty between X and V, "
                       "splitting a number: it reads XV-X=V only across the gap"}
        << QStringList{};
}

void TestChecker::answerSearchShowsEachRule()
{
    QFETCH(int, number);
    QFETCH(QJsonObject, numbers);
    QFETCH(QJsonObject, search);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, notes);
    copyFixture(QStringLiteral("checker-answers.txt"));
    const Run run = Check(dir->path(), {"--json", "checker-answers.txt"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject trick = JsonOf(run).value("tricks").toArray().at(number - 1).toObject();
    const QJsonObject proof = trick.value("proof").toObject();
    // Compares the members of the proof that the row names; the loop below does the same one level
    // deeper, inside "search".
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        QCOMPARE(proof.value(it.key()), it.value());
    for (auto it = search.begin(); it != search.end(); ++it)
        QCOMPARE(proof.value("search").toObject().value(it.key()), it.value());
    // Gathers the messages of one list by its key. A key that is missing gives an empty list, so a
    // row can expect no warnings by an empty QStringList.
    auto messages = [&](const char *key) {
        QStringList list;
        for (const QJsonValue v : trick.value(key).toArray())
            list.append(v.toObject().value("message").toString());
        return list;
    };
    // Warnings and notes are compared separately, since another answer that slipped from one list
    // to the other would change whether the author is told of a fault.
    QCOMPARE(messages("warnings"), warnings);
    QCOMPARE(messages("notes"), notes);
}

// checker-rows.txt holds equations longer than a + b = c, each with one answer: two-digit
// numbers, which fit the box only when the row begins with a 1, and three Roman operands. Each is
// proven without a warning and lies clear of the box's border, solution and all.
void TestChecker::biggerEquationsAreProvenInsideTheBorder_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("trick");
    QTest::addColumn<QString>("solution");
    // In numbers: 10 - 8 is 2 and not 9, while 18 - 9 is 9.
    QTest::newRow("a two-digit number, a match within a digit") << 1 << "10-8=9"
                                                                << "18-9=9";
    // 10 + 6 is 16 and not 2. The plus gives up its upright and becomes a minus, and the 6 becomes
    // an 8: 10 - 8 = 2.
    QTest::newRow("a two-digit number, a sign changed") << 2 << "10+6=2"
                                                        << "10-8=2";
    // 1 - 1 + 5 is 5 and not 10; with X in place of V it is 1 - 1 + 10 = 10.
    QTest::newRow("three Roman operands, a V into an X") << 3 << "I-I+V=X"
                                                         << "I-I+X=X";
    QTest::newRow("three Roman operands, a sign into a numeral") << 4 << "I+I+VI=X"
                                                                 << "III+VI=IX";
}

void TestChecker::biggerEquationsAreProvenInsideTheBorder()
{
    QFETCH(int, number);
    QFETCH(QString, trick);
    QFETCH(QString, solution);
    const QJsonObject json =
        checkedOnce(QStringLiteral("checker-rows.txt")).at(number - 1).toObject();
    // Looks for the member itself, because the JSON leaves "warnings" and "notes" out when there
    // are none; an empty list would fail here.
    QVERIFY(!json.contains("warnings"));
    QVERIFY(!json.contains("notes"));
    const QJsonObject proof = json.value("proof").toObject();
    // The object is compared whole: the trick must read false and the solution true, along with
    // the two texts.
    QCOMPARE(proof.value("equation").toObject(), (QJsonObject{{"trick", trick},
                                                              {"trickTrue", false},
                                                              {"solution", solution},
                                                              {"solutionTrue", true}}));
    // Compared as a QJsonValue, so a missing member is undefined and differs from 1 and from true,
    // without passing through a default.
    QCOMPARE(proof.value("search").toObject().value("answers"), QJsonValue(1));
    QCOMPARE(proof.value("search").toObject().value("complete"), QJsonValue(true));
    // Width and height in pixels for codes 0 to 15, written out because the JSON gives a match's
    // corner and code but not its size.
    const int sizes[16][2] = {{6, 26},  {13, 26}, {23, 23}, {26, 13}, {26, 6},  {26, 13},
                              {23, 23}, {13, 26}, {6, 26},  {13, 26}, {23, 23}, {26, 13},
                              {26, 6},  {26, 13}, {23, 23}, {13, 26}};
    for (const char *figure : {"trick", "solution"}) {
        for (const QJsonValue value : json.value(figure).toArray()) {
            const QJsonArray p = value.toArray();
            const int x = p[0].toInt(), o = p[2].toInt();
            // A match must keep 4 pixels clear at the left and right of the box, which is 190
            // wide. An upright match, 6 wide, may thus stand at x from 4 to 180, and a flat one,
            // 26 wide, at x from 4 to 160.
            QVERIFY2(x >= 4 && x + sizes[o][0] <= 190 - 4, figure);
        }
    }
}

// checker-words.txt holds one small word trick per rule: a word named, a number asked for, a
// solution that is not the word, a letter the matches do not draw, a trick that is the word
// already or no word at all. Each row names the trick, its "word" and search members and the
// warnings and notes its JSON must hold.
void TestChecker::wordProofShowsEachRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QJsonObject>("word");
    QTest::addColumn<QJsonObject>("search");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("notes");

    // Builds the whole "word" object that a proof must hold: both readings, the word asked for or
    // "a number", and whether the solution is what was asked.
    auto word = [](const char *trick, const char *solution, const char *asked, bool meets) {
        return QJsonObject{
            {"trick", trick}, {"solution", solution}, {"asked", asked}, {"solutionMeets", meets}};
    };
    // What most rows without a fault expect of the search: it looked for a word, found the stored
    // answer and no second one, and came to its end.
    const QJsonObject one{{"goal", "word"}, {"answers", 1}, {"complete", true}};
    QTest::newRow("F into H: the word named")
        << 1 << word("FIVE", "HIVE", "HIVE", true) << one << QStringList{} << QStringList{};
    // TEN counts as a number by its English name; further down LVII and XII count as Roman
    // numerals.
    QTest::newRow("O into E: a number")
        << 2 << word("TON", "TEN", "a number", true) << one << QStringList{} << QStringList{};
    // The instructions may name the word in small letters; "asked" holds it in capitals, as the
    // letters are read.
    QTest::newRow("M into V by taking away, named in lower case")
        << 3 << word("LIME", "LIVE", "LIVE", true) << one << QStringList{} << QStringList{};
    // E into L and L into I: the L's upright stays as the last I.
    QTest::newRow("letters taken away leave a Roman numeral")
        << 4 << word("EVIL", "LVII", "a number", true) << one << QStringList{} << QStringList{};
    QTest::newRow("turn FINE into NINE")
        << 5 << word("FINE", "NINE", "NINE", true)
        << QJsonObject{{"change", QJsonObject{{"move", 2}}}, {"answers", 1}} << QStringList{}
        << QStringList{};
    // XII is the stored solution; LII and VII are numbers too and are reached with the same two
    // moves, so there are 3 answers and the note lists the other 2.
    QTest::newRow("a number in three ways")
        << 6 << word("HI", "XII", "a number", true)
        << QJsonObject{{"answers", 3}, {"complete", true}} << QStringList{}
        << QStringList{"2 other numbers by moving 2 matches: LII and VII"};
    // The stored solution reads FIVO and is no answer, so the one answer the search finds, HIVE,
    // appears in the note as another word.
    QTest::newRow("a solution that is another word")
        << 7 << word("FIVE", "FIVO", "HIVE", false) << QJsonObject{{"answers", 1}}
        << QStringList{"the solution reads FIVO, not HIVE"}
        << QStringList{"another word by moving 1 match: HIVE"};
    // Two faults with two warnings: the word itself cannot be written, and the solution is a
    // different word. V and E can be drawn, so just S and A are named, in the order of the word.
    // With no way to write the word, the search ends complete with 0 answers.
    QTest::newRow("a word of letters the matches do not draw")
        << 8 << word("FIVE", "HIVE", "SAVE", false)
        << QJsonObject{{"answers", 0}, {"complete", true}}
        << QStringList{"the instructions ask for the word SAVE, which the matches cannot write: "
                       "they draw no S or A",
                       "the solution reads HIVE, not SAVE"}
        << QStringList{};
    // The trick met the goal before any move, and the stored solution leads away from it; each
    // gets its own warning.
    QTest::newRow("the trick is the word already")
        << 9 << word("FIVE", "HIVE", "FIVE", false) << QJsonObject{{"answers", 0}}
        << QStringList{"the trick reads FIVE already", "the solution reads HIVE, not FIVE"}
        << QStringList{};
    // A figure with a match outside any letter has no reading, so the proof has no "word" at all
    // and the empty object here stands for that. With nothing to begin from, the search does not
    // run, and the note gives the same reason as "why".
    QTest::newRow("a match in no letter")
        << 10 << QJsonObject{}
        << QJsonObject{{"searched", false}, {"why", "the trick does not read as a word"}}
        << QStringList{"the instructions ask for the word HIVE, but the trick does not read as a "
                       "word: the "
                       "match at line 224 is part of no letter",
                       "the solution does not read as a word: the match at line 236 is part of no "
                       "letter"}
        << QStringList{"other answers not searched: the trick does not read as a word"};
}

void TestChecker::wordProofShowsEachRule()
{
    QFETCH(int, number);
    QFETCH(QJsonObject, word);
    QFETCH(QJsonObject, search);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, notes);
    const QJsonObject trick =
        checkedOnce(QStringLiteral("checker-words.txt")).at(number - 1).toObject();
    const QJsonObject proof = trick.value("proof").toObject();
    // A missing member reads as an empty object, which is what the row of the unreadable trick
    // expects.
    QCOMPARE(proof.value("word").toObject(), word);
    // The same matches could be tried as an equation; a trick that asks for a word must not get
    // one.
    QVERIFY(!proof.contains("equation"));
    for (auto it = search.begin(); it != search.end(); ++it)
        QCOMPARE(proof.value("search").toObject().value(it.key()), it.value());
    auto messages = [&](const char *key) {
        QStringList list;
        for (const QJsonValue v : trick.value(key).toArray())
            list.append(v.toObject().value("message").toString());
        return list;
    };
    QCOMPARE(messages("warnings"), warnings);
    QCOMPARE(messages("notes"), notes);
}

// A search that the budget cuts says so, in the note and in the JSON: it is no promise that the
// trick has no other answer.
void TestChecker::searchCutByItsBudgetSaysSo()
{
    copyFixture(QStringLiteral("checker-budget.txt"));
    // A budget of 1 millisecond, which the search for moving 3 matches cannot meet.
    const Run run = Check(dir->path(), {"--json", "--budget", "1", "checker-budget.txt"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject trick = JsonOf(run).value("tricks").toArray().at(0).toObject();
    const QJsonObject proof = trick.value("proof").toObject();
    // The proof says it in two places: "searchComplete" for the trick as a whole and "complete" in
    // the details of the search.
    QCOMPARE(proof.value("searchComplete"), QJsonValue(false));
    QCOMPARE(proof.value("search").toObject().value("complete"), QJsonValue(false));
    QCOMPARE(proof.value("search").toObject().value("stoppedIn"), QJsonValue("moving 3 matches"));
    const QString note =
        trick.value("notes").toArray().last().toObject().value("message").toString();
    // Compared only up to the bracket, since what follows tells how far the search came, and that
    // differs with the speed of the machine.
    QVERIFY2(
        note.startsWith("other answers not searched to the end: the search stopped after 1 ms in "
                        "moving 3 matches ("),
        qPrintable(note));
    const Run text = Check(dir->path(), {"--notes", "--budget", "1", "checker-budget.txt"});
    QVERIFY2(
        text.out.contains(": note: trick 1 \"Cut short\": other answers not searched to the end"),
        qPrintable(text.out));
    // A budget that is not a number is refused with exit code 2, like an unknown option, and does
    // not quietly become the default.
    QCOMPARE(Check(dir->path(), {"--budget", "soon", "checker-budget.txt"}).exitCode, 2);
    // Of the ways there are, a cut search has tried some: never more than there are.
    for (const QJsonValue value : JsonOf(run).value("tricks").toArray()) {
        // Goes over every trick of the fixture, not just the first, since each of them is meant to
        // be too large for the budget.
        const QJsonObject search =
            value.toObject().value("proof").toObject().value("search").toObject();
        QCOMPARE(search.value("complete"), QJsonValue(false));
        // Read as doubles because the number of ways can pass the range of an int, for which toInt
        // would give 0.
        QVERIFY2(search.value("tried").toDouble() <= search.value("ways").toDouble(),
                 qPrintable(value.toObject().value("description").toString()));
    }
}

// checker-difficulty.txt holds tricks whose order of difficulty is plain, easiest first: a trick
// of many answers, one of few; an equation changed within a digit, then from digit to digit, then
// with a sign changed; moves among many places; two moves that lay a new digit. Each row names a
// trick, its grade and the note --notes prints for it.
void TestChecker::difficultyFollowsThePlainOrderOfTheFixture_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("note");
    // 220 is the number of ways to choose 3 out of 12, 12 x 11 x 10 / 6. With 40 of them right,
    // nearly every fifth try succeeds, which makes this the easiest trick.
    QTest::newRow("no square left, many ways")
        << 1 << "easy"
        << "difficulty 7 (easy): 40 of the 220 ways of taking away 3 matches solve it";
    // 66 is the number of ways to choose 2 out of 12. The four answers fit the four corners of a
    // window, so the count includes answers that are mirror images of each other.
    QTest::newRow("a corner of a window")
        << 2 << "easy"
        << "difficulty 12 (easy): 4 of the 66 ways of taking away 2 matches solve it";
    // The number of ways fits 19 matches with 20 free places, 19 x 20 = 380. The next trick has
    // the same number and one answer as well, so what makes it harder is the kind of change.
    QTest::newRow("within a digit")
        << 3 << "easy"
        << "difficulty 26 (easy): 1 of the 380 ways of moving 1 match solves it";
    QTest::newRow("from digit to digit")
        << 4 << "medium"
        << "difficulty 31 (medium): 1 of the 380 ways of moving 1 match solves it; the easiest "
           "answer moves a match from one glyph to another (+5)";
    // The figures in brackets grow with the kind of change: 5 for a match that goes from one glyph
    // to another, and 15 when a sign changes as well.
    QTest::newRow("a sign changes")
        << 5 << "hard"
        << "difficulty 41 (hard): 1 of the 378 ways of moving 1 match solves it; the easiest "
           "answer changes a sign and moves a match from one glyph to another (+15)";
    // A huge number of ways makes a trick hard even without any addition for the kind of change.
    QTest::newRow("three moves among many places")
        << 6 << "hard"
        << "difficulty 59 (hard): 8 of the 5771700 ways of moving 3 matches solve it";
    // 32490 is 171 x 190, the pairs out of 19 times the pairs out of 20. The addition rises to 25
    // here, as the answer also lays a new digit.
    QTest::newRow("two moves and a new digit")
        << 7 << "hard"
        << "difficulty 70 (hard): 1 of the 32490 ways of moving 2 matches solves it; the easiest "
           "answer changes a sign, empties, adds or splits a glyph and moves a match from one "
           "glyph to another (+25)";
}

void TestChecker::difficultyFollowsThePlainOrderOfTheFixture()
{
    QFETCH(int, number);
    QFETCH(QString, grade);
    QFETCH(QString, note);
    // The checker runs once for all the rows, in JSON and in text.
    static const std::pair<Run, Run> runs = [this] {
        // Runs on the first row only, in that row's folder. The folder is gone by the next row,
        // but the outputs are kept as text, so the file is not needed again.
        copyFixture(QStringLiteral("checker-difficulty.txt"));
        return std::make_pair(Check(dir->path(), {"--json", "checker-difficulty.txt"}),
                              Check(dir->path(), {"--notes", "checker-difficulty.txt"}));
    }();
    const Run &run = runs.first;
    QCOMPARE(run.exitCode, 0);
    const QJsonArray tricks = JsonOf(run).value("tricks").toArray();
    const QJsonObject proof = tricks.at(number - 1).toObject().value("proof").toObject();
    QCOMPARE(proof.value("grade").toString(), grade);
    // Each row also compares its trick with the one before, so the fixture must rise strictly from
    // easy to hard. The first trick has none before it.
    if (number > 1) {
        const int before =
            tricks.at(number - 2).toObject().value("proof").toObject().value("difficulty").toInt();
        QVERIFY2(proof.value("difficulty").toInt() > before, qPrintable(QString::number(before)));
    }
    const Run &text = runs.second;
    // The title is taken from the JSON, so the row need not repeat it and the text report is held
    // against the JSON.
    const QString description = tricks.at(number - 1).toObject().value("description").toString();
    // The trick's number goes in first and the other two together, so that a percent sign in a
    // title is not taken for a place to fill. The line end at the close makes sure that nothing
    // follows the note.
    QVERIFY2(
        text.out.contains(
            QStringLiteral(": note: trick %1 \"%2\": %3\n").arg(number).arg(description, note)),
        qPrintable(text.out));
}

// checker-kinds.txt holds one small trick per rule of a bundle laid out anew ("with these 8
// matches make 2 squares") and of a fence round an area ("so that the fence encloses an area of 8
// squares"); each row names the trick, the members of its proof and of its search that the row
// checks, and its warnings.
void TestChecker::bundlesAndFencesShowEachRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QJsonObject>("numbers");
    QTest::addColumn<QJsonObject>("search");
    QTest::addColumn<QStringList>("warnings");

    // "build" says that the whole bundle is laid out anew, whereas "move" and "takeAway" change a
    // figure that is there.
    const QJsonObject buildEight{{"build", 8}};
    QTest::newRow("two squares not touching: one answer")
        << 1 << QJsonObject{{"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"goal", "squares"},
                       {"change", buildEight},
                       {"answers", 1},
                       {"ways", 3},
                       {"complete", true}}
        << QStringList{};
    // Two squares apart and two meeting at a corner are different figures; wherever they lie and
    // however they are turned, each is one.
    QTest::newRow("two squares: apart, or meeting at a corner")
        << 2 << QJsonObject{} << QJsonObject{{"answers", 2}, {"complete", true}} << QStringList{};
    // Triangles of both sizes count: a large one with sides of two matches holds four small ones,
    // which with itself makes 5, and it takes 9 matches.
    QTest::newRow("nine matches, five triangles: the pyramid")
        << 3 << QJsonObject{{"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"goal", "triangles"}, {"answers", 1}, {"complete", true}} << QStringList{};
    // The change takes the 10 matches the trick really has, not the 12 that the instructions
    // claim.
    QTest::newRow("a bundle of another count than stated")
        << 4 << QJsonObject{} << QJsonObject{{"change", QJsonObject{{"build", 10}}}}
        << QStringList{"the instructions say 12 matches; the trick has 10"};
    // A bundle that already shows a square would give part of the answer away, so this is warned
    // of before any solution is looked at.
    QTest::newRow("a bundle that holds a square already")
        << 5 << QJsonObject{} << QJsonObject{}
        << QStringList{"the trick holds 1 square already; a bundle to lay out anew holds none"};
    // Laying out anew means using the whole bundle; a solution with fewer matches would be a
    // different task.
    QTest::newRow("a solution that leaves a match out")
        << 6 << QJsonObject{} << QJsonObject{}
        << QStringList{"the solution lays 7 matches; the bundle holds 8"};
    // A square of 3 by 3 has a fence of 12 matches. Turning the two at a corner inwards keeps the
    // length and cuts off one small square: 9 - 1 = 8.
    QTest::newRow("a corner pushed in: 8 of 9")
        << 7
        << QJsonObject{{"area",
                        QJsonObject{{"trick", 9}, {"solution", 8}, {"asked", 8}, {"fence", true}}},
                       {"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"goal", "area"},
                       {"change", QJsonObject{{"move", 2}}},
                       {"answers", 1},
                       {"complete", true}}
        << QStringList{};
    // The solution encloses 8 where 7 is asked. The search ran to its end with no answer, so the
    // stated number of moves cannot reach 7 in any way.
    QTest::newRow("an area the solution misses")
        << 8 << QJsonObject{} << QJsonObject{{"answers", 0}, {"complete", true}}
        << QStringList{"the instructions ask for an area of 7; the solution's fence encloses 8"};
    // The instructions say half, and "asked" holds what that comes to for this trick: 16 / 2 = 8.
    QTest::newRow("half the area: a staircase")
        << 9
        << QJsonObject{{"area",
                        QJsonObject{{"trick", 16}, {"solution", 8}, {"asked", 8}, {"fence", true}}},
                       {"otherAnswers", QJsonArray{}}}
        << QJsonObject{{"change", QJsonObject{{"move", 6}}}, {"answers", 1}, {"complete", true}}
        << QStringList{};
    // An area exists only inside one closed line, so an open fence gets its own message and not a
    // wrong number.
    QTest::newRow("a fence left open")
        << 10 << QJsonObject{} << QJsonObject{}
        << QStringList{
               "the instructions ask for a fence that encloses an area of 8; the solution's "
               "matches make no single closed fence"};
    // Half of the trick's area cannot be worked out when the trick encloses none, so the fault
    // lies in the trick and not in the solution.
    QTest::newRow("half of nothing")
        << 11 << QJsonObject{} << QJsonObject{}
        << QStringList{
               "the instructions ask for half the area the trick encloses, but it encloses none"};
    // A staircase of six squares reshaped by three moves still encloses six: the trick met the
    // claim before any match moved.
    QTest::newRow("an area the trick encloses already")
        << 12
        << QJsonObject{{"area",
                        QJsonObject{{"trick", 6}, {"solution", 6}, {"asked", 6}, {"fence", true}}}}
        << QJsonObject{{"answers", 1}, {"complete", true}}
        << QStringList{"the trick's fence encloses an area of 6 already"};
}

void TestChecker::bundlesAndFencesShowEachRule()
{
    QFETCH(int, number);
    QFETCH(QJsonObject, numbers);
    QFETCH(QJsonObject, search);
    QFETCH(QStringList, warnings);
    // The checker runs once for all the rows.
    static const Run run = [this] {
        // The first row copies the fixture and runs the checker; later rows use the kept output,
        // though their own folder is empty.
        copyFixture(QStringLiteral("checker-kinds.txt"));
        return Check(dir->path(), {"--json", "checker-kinds.txt"});
    }();
    // Checked in every row, so a run that failed makes all of them fail with the exit code and not
    // with missing members.
    QCOMPARE(run.exitCode, 0);
    const QJsonObject trick = JsonOf(run).value("tricks").toArray().at(number - 1).toObject();
    const QJsonObject proof = trick.value("proof").toObject();
    // As in the other tables, only the members named by the row are compared; an empty object
    // checks nothing.
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        QCOMPARE(proof.value(it.key()), it.value());
    for (auto it = search.begin(); it != search.end(); ++it)
        QCOMPARE(proof.value("search").toObject().value(it.key()), it.value());
    QStringList messages;
    for (const QJsonValue v : trick.value("warnings").toArray())
        messages.append(v.toObject().value("message").toString());
    QCOMPARE(messages, warnings);
}

// Other answers are for the author to weigh, not faults: they show only when asked for, and
// never count as warnings.
void TestChecker::notesOnlyWithTheNotesOption()
{
    copyFixture(QStringLiteral("checker-proofs.txt"));
    const Run plain = Check(dir->path(), {"checker-proofs.txt"});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY(!plain.out.contains(": note: "));
    // Nine warnings and the summary make 10 lines, so no other kind of line has slipped in.
    QCOMPARE(plain.lines().size(), 10);
    QCOMPARE(plain.lines().last(), QStringLiteral("13 tricks, 0 errors, 9 warnings"));
    // The JSON gives the notes without being asked, since a program that reads it can pass over
    // them. Index 8 is the ninth trick, the one with two answers.
    const QJsonObject twoAnswers = JsonOf(Check(dir->path(), {"--json", "checker-proofs.txt"}))
                                       .value("tricks")
                                       .toArray()
                                       .at(8)
                                       .toObject();
    // The difficulty, which --notes prints as a second note for this trick, is not repeated here,
    // as the JSON has it as a member of the proof.
    QCOMPARE(twoAnswers.value("notes").toArray(),
             QJsonArray{Problem(181, "another true equation by moving 1 match: 8-4=4")});
}

// An editor that saves "UTF-8 with BOM" puts three bytes before the first "*": the window then
// lists no trick for that line and says nothing, so the checker says it.
void TestChecker::byteOrderMarkHidingTheFirstTrickIsWarned_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    // The three bytes of U+FEFF in UTF-8.
    const QByteArray mark = "\xEF\xBB\xBF";
    // The numbers of one trick: one match, and the same match turned end for end as the solution.
    // The title line is left to the rows.
    const QByteArray arrow = " 1\r\n 40,20,0\r\n 1\r\n 40,20,8\r\n";
    // The title is filled in for each row, as the warning must say which trick is lost.
    const QString warning = QStringLiteral(
        "Sparvel.txt:1: warning: the file begins with a UTF-8 byte order mark, which hides the "
        "trick "
        "\"%1\" on this line from the window: its line no longer begins with \"*\"; save the file "
        "without the mark");
    // The first title no longer begins a trick, so its numbers belong to none and only the second
    // trick is counted.
    QTest::newRow("mark before the first trick")
        << mark + "*Arrow\r\n" + arrow + "*Second\r\n" + arrow
        << QStringList{warning.arg("Arrow"), "1 tricks, 0 errors, 1 warnings"};
    // Spaces before the "*" and after the title do not keep the warning away, and the title is
    // given without them. With the single trick hidden the count is 0, which is still a warning
    // and not an error.
    QTest::newRow("mark before spaces and the first trick")
        << mark + "  *Arrow  \r\n" + arrow
        << QStringList{warning.arg("Arrow"), "0 tricks, 0 errors, 1 warnings"};
    // A remark before the first trick is skipped with or without the mark, so nothing is hidden
    // and no warning is due.
    QTest::newRow("mark before a remark") << mark + "My tricks\r\n*Arrow\r\n" + arrow
                                          << QStringList{"1 tricks, 0 errors, 0 warnings"};
    QTest::newRow("no mark") << "*Arrow\r\n" + arrow
                             << QStringList{"1 tricks, 0 errors, 0 warnings"};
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
    // The warning belongs to the file and not to a trick, so it stands at the top of the JSON. It
    // must be there exactly when the text report has two lines, the warning and the summary.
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
    QTest::newRow("FIFO") << "fifo"
                          << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("link to /dev/zero") << "/dev/zero"
                                       << "it is a device, not a regular file";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom"
                                          << "it is a device, not a regular file";
    // Any regular file is accepted by its type, so size needs a limit of its own.
    QTest::newRow("larger than a library")
        << "large"
        << "it holds more than the 128 MiB a library file may hold";
}

void TestChecker::fifoOrDeviceIsAClearErrorAndNeverHangs()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const QString path = dir->filePath("Sparvel.txt");
    if (kind == QLatin1String("fifo")) {
        // A FIFO is made by the system call, which wants the name in the encoding of the file
        // system. Nothing ever opens it for writing, so a checker that opened it for reading would
        // wait until the time runs out.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than 128 MiB, the smallest size that must be refused.
        QVERIFY(file.resize(qint64(128) * 1024 * 1024 + 1)); // sparse: no room taken on the disk
    } else {
        // For the devices, `kind` is itself the target of the link. A new row must therefore be
        // "fifo", "large" or a path.
        QVERIFY(QFile::link(kind, path));
    }
    // At most 1 GiB (1 << 30 bytes) of address space and 20 seconds. A checker that read on from
    // /dev/zero would come up against the first, one that waited at the FIFO against the second.
    const Run run = Check(dir->path(), {}, rlim_t(1) << 30, 20);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // Compared whole, because the kind of file is what tells the author why a name that exists
    // cannot be read.
    QCOMPARE(run.err, QStringLiteral("sparvel-check: cannot read Sparvel.txt: %1\n").arg(says));
}

// Needs no display, as the checker runs as a separate program and the test handles text and files.
// The generated code for the Q_OBJECT class is included below.
QTEST_GUILESS_MAIN(TestChecker)
#include "test_checker.moc"
