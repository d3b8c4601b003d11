// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/report.h"

#include "library/terminaltext.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "proof/proof.h"

#include <QStringBuilder>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace sparvel {

namespace {

// The JSON report is written by hand rather than through QJsonDocument: a report of a large
// file runs to hundreds of megabytes, and building a document for every trick cost five times
// the checking. Objects stand one member to a line, indented by four spaces a level; a pair of
// numbers, a placement [x, y, o] and a small object of numbers stay on one line. The text goes
// into a standard string, whose appends of a few bytes cost a few instructions, where a byte
// array's take the long way through its insert.
class JsonWriter {
public:
    explicit JsonWriter(std::string &into, int startDepth) : out(into), depth(startDepth) {}

    void open()
    {
        out += '{';
        ++depth;
        first = true;
    }
    void close()
    {
        --depth;
        newline();
        out += '}';
        first = false;
    }

    // Starts member `key` of the object; its value follows.
    void key(const char *name)
    {
        if (!first)
            out += ',';
        first = false;
        newline();
        out += '"';
        out += name;
        out += "\": ";
    }

    void number(qint64 value)
    {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    }
    void boolean(bool value) { out += value ? "true" : "false"; }
    void string(const QString &text) { Quote(out, text); }

    void placements(const QVector<Placement> &list)
    {
        out += '[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ", ";
            // [x, y, o] in one piece: each number takes six characters at most.
            char text[32];
            char *end = text;
            *end++ = '[';
            end = std::to_chars(end, end + 8, list[i].x).ptr;
            *end++ = ',';
            *end++ = ' ';
            end = std::to_chars(end, end + 8, list[i].y).ptr;
            *end++ = ',';
            *end++ = ' ';
            end = std::to_chars(end, end + 8, list[i].o).ptr;
            *end++ = ']';
            out.append(text, size_t(end - text));
        }
        out += ']';
    }

    void problem(const Problem &p)
    {
        out += "{\"line\": ";
        number(p.line);
        out += ", \"message\": ";
        string(p.message);
        out += '}';
    }

    void problems(const QVector<Problem> &list)
    {
        out += '[';
        ++depth;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ',';
            newline();
            problem(list[i]);
        }
        --depth;
        newline();
        out += ']';
    }

    void pair(int trick, int solution)
    {
        out += "{\"trick\": ";
        number(trick);
        out += ", \"solution\": ";
        number(solution);
        out += '}';
    }

    void raw(const char *text) { out += text; }

    // A JSON string: quotes, backslashes and control characters escaped, the rest of the Basic
    // Multilingual Plane in UTF-8. A character beyond it (an emoji in a file name) is held in
    // UTF-16 as two surrogates, which are escaped one by one, as JSON writes such a character; a
    // surrogate without its partner, which no UTF-8 can carry, is escaped alike.
    static void Quote(std::string &out, const QString &text)
    {
        out += '"';
        const char16_t *chars = QStringView(text).utf16();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A run of printable ASCII that needs no escape goes in at once.
            qsizetype plain = i;
            while (plain < text.size() && chars[plain] >= 0x20 && chars[plain] < 0x80
                   && chars[plain] != u'"' && chars[plain] != u'\\')
                ++plain;
            if (plain > i) {
                const size_t at = out.size();
                out.resize(at + size_t(plain - i));
                char *to = out.data() + at;
                for (qsizetype k = i; k < plain; ++k)
                    *to++ = char(chars[k]);
                i = plain - 1;
                continue;
            }
            const QChar ch = text[i];
            const char16_t c = ch.unicode();
            if (ch.isSurrogate()) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out += escape;
                continue;
            }
            if (c == u'"' || c == u'\\') {
                out += '\\';
                out += char(c);
            } else if (c == u'\n') {
                out += "\\n";
            } else if (c == u'\r') {
                out += "\\r";
            } else if (c == u'\t') {
                out += "\\t";
            } else if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out += escape;
            } else if (c < 0x80) {
                out += char(c);
            } else {
                const QByteArray utf8 = QStringView(&ch, 1).toUtf8();
                out.append(utf8.constData(), size_t(utf8.size()));
            }
        }
        out += '"';
    }

private:
    void newline()
    {
        out += '\n';
        out.append(4 * depth, ' ');
    }

    std::string &out;
    int depth;
    bool first = true;
};

const char *GoalName(GoalKind goal)
{
    switch (goal) {
    case GoalKind::None:
        return "none";
    case GoalKind::Squares:
        return "squares";
    case GoalKind::Triangles:
        return "triangles";
    case GoalKind::Picture:
        return "picture";
    case GoalKind::Equation:
        return "equation";
    case GoalKind::Word:
        return "word";
    case GoalKind::Area:
        return "area";
    }
    return "none";
}

// What the search did, on one line: {"goal": "squares", "change": {"move": 3}, "complete":
// true, ...}.
void WriteSearch(JsonWriter &w, const SearchReport &s)
{
    w.raw("{\"goal\": \"");
    w.raw(GoalName(s.goal));
    w.raw("\"");
    if (s.change) {
        w.raw(s.change->kind == ChangeKind::Move       ? ", \"change\": {\"move\": "
              : s.change->kind == ChangeKind::TakeAway ? ", \"change\": {\"takeAway\": "
              : s.change->kind == ChangeKind::Build    ? ", \"change\": {\"build\": "
                                                       : ", \"change\": {\"add\": ");
        w.number(s.change->count);
        w.raw("}");
    }
    w.raw(", \"searched\": ");
    w.boolean(s.searched);
    if (!s.why.isEmpty()) {
        w.raw(", \"why\": ");
        w.string(s.why);
    }
    if (s.searched) {
        w.raw(", \"complete\": ");
        w.boolean(s.complete);
        if (!s.complete) {
            w.raw(", \"stoppedIn\": ");
            w.string(s.stoppedIn);
        }
        w.raw(", \"places\": ");
        w.number(s.places);
        w.raw(", \"ways\": ");
        char ways[32];
        const int n = std::snprintf(ways, sizeof ways, "%.17g", s.ways);
        w.raw(QByteArray(ways, n).constData());
        w.raw(", \"tried\": ");
        w.number(s.tried);
        w.raw(", \"symmetries\": ");
        w.number(s.symmetries);
        w.raw(", \"answers\": ");
        w.number(s.answers);
    }
    w.raw("}");
}

// The measured difficulty, where the answers were searched: "difficulty": 26, "grade": "easy".
void WriteDifficulty(JsonWriter &w, const TrickProof &proof)
{
    if (!proof.difficulty)
        return;
    w.key("difficulty");
    w.number(proof.difficulty->score);
    w.key("grade");
    w.raw("\"");
    w.raw(DifficultyName(proof.difficulty->grade));
    w.raw("\"");
}

// The difficulty as a note of the text report, after the trick's other notes.
void AppendDifficulty(QByteArray &text, QByteArrayView file, QByteArrayView trick,
                      const TrickReport &report, const TrickProof &proof)
{
    if (!proof.difficulty || !proof.search.change)
        return;
    AppendDiagnostic(text, file, "note", trick,
                     {report.description.line,
                      DifficultyText(*proof.difficulty, ChangeText(*proof.search.change))});
}

// What an area trick's figures enclose, on one line: {"trick": 9, "solution": 4.5, "asked": 4.5,
// "fence": true}.
void WriteArea(JsonWriter &w, const TrickProof &proof)
{
    if (!proof.area)
        return;
    auto number = [&](double units) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%.6g", std::round(units * 1000) / 1000);
        w.raw(QByteArray(text, n).constData());
    };
    w.key("area");
    w.raw("{\"trick\": ");
    number(proof.area->trick);
    w.raw(", \"solution\": ");
    number(proof.area->solution);
    w.raw(", \"asked\": ");
    number(proof.area->asked);
    w.raw(", \"fence\": ");
    w.boolean(proof.area->solutionFence);
    w.raw("}");
}

// A word trick's readings, on one line: "word": {"trick": "FIVE", "solution": "HIVE", "asked":
// "HIVE", "solutionMeets": true}; "asked" is "a number" when a number is.
void WriteWord(JsonWriter &w, const WordProof &word)
{
    w.key("word");
    w.raw("{\"trick\": ");
    w.string(word.trick);
    w.raw(", \"solution\": ");
    w.string(word.solution);
    w.raw(", \"asked\": ");
    w.string(word.word.isEmpty() ? QStringLiteral("a number") : word.word);
    w.raw(", \"solutionMeets\": ");
    w.boolean(word.solutionMeets);
    w.raw("}");
}

void WriteProof(JsonWriter &w, const TrickProof &proof)
{
    const Pairing &p = proof.pairing;
    w.open();
    w.key("moved");
    w.number(p.moved);
    w.key("added");
    w.number(p.added);
    w.key("removed");
    w.number(p.removed);
    w.key("shift");
    w.raw("[");
    w.number(p.shift.x());
    w.raw(", ");
    w.number(p.shift.y());
    w.raw("]");
    w.key("squares");
    w.pair(proof.trickSquares, proof.solutionSquares);
    w.key("triangles");
    w.pair(proof.trickTriangles, proof.solutionTriangles);
    if (proof.equation) {
        w.key("equation");
        w.raw("{\"trick\": ");
        w.string(proof.equation->trick);
        w.raw(", \"trickTrue\": ");
        w.boolean(proof.equation->trickTrue);
        w.raw(", \"solution\": ");
        w.string(proof.equation->solution);
        w.raw(", \"solutionTrue\": ");
        w.boolean(proof.equation->solutionTrue);
        w.raw("}");
    }
    if (proof.word)
        WriteWord(w, *proof.word);
    WriteArea(w, proof);
    w.key("otherAnswers");
    w.raw("[");
    bool first = true;
    for (const OtherAnswer &a : proof.otherAnswers) {
        w.raw(first ? "" : ", ");
        first = false;
        if (!a.text.isEmpty()) {
            w.string(a.text);
            continue;
        }
        w.raw("{\"taken\": [");
        for (qsizetype i = 0; i < a.taken.size(); ++i) {
            if (i > 0)
                w.raw(", ");
            w.number(a.taken[i]);
        }
        w.raw("], \"put\": ");
        w.placements(a.put);
        w.raw("}");
    }
    w.raw("]");
    w.key("searchComplete");
    w.boolean(proof.searchComplete);
    w.key("search");
    WriteSearch(w, proof.search);
    WriteDifficulty(w, proof);
    w.close();
}

// One trick's object, standing two levels deep in the document; `repeat` is the note of a trick
// that repeats the one before it.
void AppendTrickJson(std::string &out, const TrickReport &report,
                     const std::optional<TrickProof> &proof, const std::optional<Problem> &repeat)
{
    JsonWriter w(out, 2);
    w.open();
    w.key("number");
    w.number(report.number);
    w.key("line");
    w.number(report.description.line);
    w.key("description");
    w.string(report.description.text);
    if (report.error) {
        w.key("error");
        w.problem(*report.error);
        w.close();
        return;
    }
    w.key("instructions");
    w.string(report.load.instructions);
    w.key("trick");
    w.placements(report.load.trick);
    w.key("solution");
    w.placements(report.load.solution);
    QVector<Problem> warnings = report.warnings;
    if (proof) {
        w.key("proof");
        WriteProof(w, *proof);
        warnings += proof->warnings;
    }
    if (!warnings.isEmpty()) {
        w.key("warnings");
        w.problems(warnings);
    }
    QVector<Problem> notes = proof ? proof->notes : QVector<Problem>();
    if (repeat)
        notes.prepend(*repeat);
    if (!notes.isEmpty()) {
        w.key("notes");
        w.problems(notes);
    }
    w.close();
}

// A trick whose solution cannot be laid out gets no proof: there is no solution to look at.
bool Provable(const TrickReport &report)
{
    return !report.error && report.warnings.isEmpty();
}

void Write(std::FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

void Write(std::FILE *out, const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

} // namespace

CheckCounts WriteCheckReport(QByteArrayView bytes, const QString &file, const CheckOptions &options,
                             std::FILE *out)
{
    CheckCounts counts;
    const TrickList list = ReadTrickList(bytes);
    counts.tricks = int(list.tricks.size());

    // The window refuses the whole file when its list would overflow.
    std::optional<Problem> fileError;
    if (list.tooMany) {
        fileError = Problem{
            list.tooManyLine,
            QStringLiteral("more than %1 tricks; the window lists none of them").arg(MaxTricks)};
    }

    // A mark the window reads as text, hiding the first trick.
    const std::optional<Problem> fileWarning = TrickHiddenByByteOrderMark(bytes);
    counts.warnings += fileWarning ? 1 : 0;

    if (options.json) {
        std::string head = "{\n    \"file\": ";
        JsonWriter::Quote(head, file);
        if (fileWarning) {
            head += ",\n    \"warnings\": [";
            JsonWriter(head, 1).problem(*fileWarning);
            head += ']';
        }
        Write(out, head + ",\n    \"tricks\": [");
    } else if (fileWarning) {
        Write(out, (EscapedForTerminal(file) % QLatin1Char(':') % QString::number(fileWarning->line)
                    % QLatin1StringView(": warning: ") % EscapedForTerminal(fileWarning->message)
                    % QLatin1Char('\n'))
                       .toUtf8());
    }
    // Text shows no counts.
    const ProofScope scope{options.json, options.searchBudgetMs};
    ProofCache cache;
    const QByteArray fileName = EscapedForTerminal(file).toUtf8();
    QByteArray text;
    std::string json;
    for (qsizetype i = 0; i < list.tricks.size(); ++i) {
        const TrickReport report = CheckTrick(bytes, list.tricks[i], int(i + 1));
        std::optional<TrickProof> proof;
        if (Provable(report))
            proof = ProveTrick(report.load, scope, &cache);
        // A note; a trick that cannot be shown says so already.
        const std::optional<Problem> repeat = (options.json || options.notes) && !report.error
                                                  ? RepeatOfTrickBefore(bytes, list, i)
                                                  : std::nullopt;
        counts.errors += report.error ? 1 : 0;
        counts.warnings += int(report.warnings.size()) + (proof ? int(proof->warnings.size()) : 0);
        if (options.json) {
            json.clear(); // keeps its room for the next trick
            json += i > 0 ? ",\n        " : "\n        ";
            AppendTrickJson(json, report, proof, repeat);
            Write(out, json);
            continue;
        }
        text.resize(0); // keeps its room for the next trick
        const QByteArray trick = DiagnosticTrick(report);
        if (repeat && options.notes)
            AppendDiagnostic(text, fileName, "note", trick, *repeat);
        if (report.error)
            AppendDiagnostic(text, fileName, "error", trick, *report.error);
        for (const Problem &warning : report.warnings)
            AppendDiagnostic(text, fileName, "warning", trick, warning);
        if (proof) {
            for (const Problem &warning : proof->warnings)
                AppendDiagnostic(text, fileName, "warning", trick, warning);
            if (options.notes) {
                for (const Problem &note : proof->notes)
                    AppendDiagnostic(text, fileName, "note", trick, note);
                AppendDifficulty(text, fileName, trick, report, *proof);
            }
        }
        Write(out, text);
    }
    if (fileError)
        ++counts.errors;

    if (options.json) {
        std::string end = list.tricks.isEmpty() ? "]" : "\n    ]";
        if (fileError) {
            end += ",\n    \"error\": ";
            JsonWriter(end, 1).problem(*fileError);
        }
        Write(out, end + "\n}\n");
    } else {
        QString tail;
        if (fileError) {
            tail += QStringLiteral("%1:%2: error: %3\n")
                        .arg(EscapedForTerminal(file), QString::number(fileError->line),
                             fileError->message);
        }
        tail += QStringLiteral("%1 tricks, %2 errors, %3 warnings\n")
                    .arg(counts.tricks)
                    .arg(counts.errors)
                    .arg(counts.warnings);
        Write(out, tail.toUtf8());
    }
    return counts;
}

} // namespace sparvel
