#include "proof/report.h"

#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "proof/proof.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace sparvel {

namespace {

QJsonArray PlacementsJson(const QVector<Placement> &placements)
{
    QJsonArray array;
    for (const Placement &p : placements)
        array.append(QJsonArray{p.x, p.y, p.o});
    return array;
}

QJsonObject ProblemJson(const Problem &problem)
{
    return {{QStringLiteral("line"), problem.line}, {QStringLiteral("message"), problem.message}};
}

QJsonArray ProblemsJson(const QVector<Problem> &problems)
{
    QJsonArray array;
    for (const Problem &p : problems)
        array.append(ProblemJson(p));
    return array;
}

QJsonObject PairJson(int trick, int solution)
{
    return {{QStringLiteral("trick"), trick}, {QStringLiteral("solution"), solution}};
}

QJsonObject ProofJson(const TrickProof &proof)
{
    const Pairing &p = proof.pairing;
    QJsonObject json{
        {QStringLiteral("moved"), p.moved},
        {QStringLiteral("added"), p.added},
        {QStringLiteral("removed"), p.removed},
        {QStringLiteral("shift"), QJsonArray{p.shift.x(), p.shift.y()}},
        {QStringLiteral("squares"), PairJson(proof.trickSquares, proof.solutionSquares)},
        {QStringLiteral("triangles"), PairJson(proof.trickTriangles, proof.solutionTriangles)},
        {QStringLiteral("searchComplete"), proof.searchComplete},
    };
    if (proof.equation) {
        json.insert(QStringLiteral("equation"),
                    QJsonObject{{QStringLiteral("trick"), proof.equation->trick},
                                {QStringLiteral("trickTrue"), proof.equation->trickTrue},
                                {QStringLiteral("solution"), proof.equation->solution},
                                {QStringLiteral("solutionTrue"), proof.equation->solutionTrue}});
    }
    QJsonArray others;
    for (const QString &text : proof.otherEquations)
        others.append(text);
    for (const QVector<int> &lines : proof.otherRemovals) {
        QJsonArray set;
        for (int line : lines)
            set.append(line);
        others.append(set);
    }
    json.insert(QStringLiteral("otherAnswers"), others);
    return json;
}

QJsonObject TrickJson(const TrickReport &report, const std::optional<TrickProof> &proof)
{
    QJsonObject trick{{QStringLiteral("number"), report.number},
                      {QStringLiteral("line"), report.description.line},
                      {QStringLiteral("description"), report.description.text}};
    if (report.error) {
        trick.insert(QStringLiteral("error"), ProblemJson(*report.error));
        return trick;
    }
    trick.insert(QStringLiteral("instructions"), report.load.instructions);
    trick.insert(QStringLiteral("trick"), PlacementsJson(report.load.trick));
    trick.insert(QStringLiteral("solution"), PlacementsJson(report.load.solution));
    QVector<Problem> warnings = report.warnings;
    if (proof) {
        trick.insert(QStringLiteral("proof"), ProofJson(*proof));
        warnings += proof->warnings;
        if (!proof->notes.isEmpty())
            trick.insert(QStringLiteral("notes"), ProblemsJson(proof->notes));
    }
    if (!warnings.isEmpty())
        trick.insert(QStringLiteral("warnings"), ProblemsJson(warnings));
    return trick;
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

// A JSON value written on its own, for the parts of the document written by hand.
QByteArray JsonString(const QString &text)
{
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// An object as QJsonDocument writes it, indented to stand `depth` levels deep.
QByteArray Indented(const QJsonObject &object, int depth)
{
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    text.chop(1); // the final line end
    const QByteArray indent(4 * depth, ' ');
    text.replace("\n", "\n" + indent);
    return indent + text;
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
        fileError = Problem{list.tooManyLine,
                            QStringLiteral("more than %1 tricks; the window lists none of them")
                                .arg(MaxTricks)};
    }

    if (options.json)
        Write(out, "{\n    \"file\": " + JsonString(file) + ",\n    \"tricks\": [");
    // Text shows no counts, and other answers only as notes.
    const ProofScope scope{options.json, options.json || options.notes, options.searchBudgetMs};
    QByteArray text;
    for (qsizetype i = 0; i < list.tricks.size(); ++i) {
        const TrickReport report = CheckTrick(bytes, list.tricks[i], int(i + 1));
        std::optional<TrickProof> proof;
        if (options.proofs && Provable(report))
            proof = ProveTrick(report.load, scope);
        counts.errors += report.error ? 1 : 0;
        counts.warnings += int(report.warnings.size()) + (proof ? int(proof->warnings.size()) : 0);
        if (options.json) {
            Write(out, (i > 0 ? ",\n" : "\n") + Indented(TrickJson(report, proof), 2));
            continue;
        }
        text.clear();
        if (report.error)
            text += DiagnosticLine(file, QStringLiteral("error"), report, *report.error).toUtf8();
        for (const Problem &warning : report.warnings)
            text += DiagnosticLine(file, QStringLiteral("warning"), report, warning).toUtf8();
        if (proof) {
            for (const Problem &warning : proof->warnings)
                text += DiagnosticLine(file, QStringLiteral("warning"), report, warning).toUtf8();
            if (options.notes) {
                for (const Problem &note : proof->notes)
                    text += DiagnosticLine(file, QStringLiteral("note"), report, note).toUtf8();
            }
        }
        Write(out, text);
    }
    if (fileError)
        ++counts.errors;

    if (options.json) {
        QByteArray end = list.tricks.isEmpty() ? "]" : "\n    ]";
        if (fileError)
            end += ",\n    \"error\": " + QJsonDocument(ProblemJson(*fileError)).toJson(QJsonDocument::Compact);
        Write(out, end + "\n}\n");
    } else {
        QString tail;
        if (fileError) {
            tail += QStringLiteral("%1:%2: error: %3\n")
                        .arg(file, QString::number(fileError->line), fileError->message);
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
