// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the checker's whole report as sparvel-check --json writes it: every
// trick's proof with the search for its answers, and the JSON document that holds them. Besides
// the sanitizers' own checks it stops on a document that does not parse back with QJsonDocument,
// that names another file, holds another number of tricks than the list or counts its warnings
// otherwise than the report's summary, or whose search says more than it did; and on a text
// report whose summary disagrees. A small budget keeps each trick's search short.

#include "proof/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sparvel;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "the report contradicts itself: %s\n", what);
        std::abort();
    }
}

// The report of `bytes` as it is written to a stream.
QByteArray Report(QByteArrayView bytes, const QString &file, const CheckOptions &options,
                  CheckCounts *counts)
{
    char *text = nullptr;
    size_t size = 0;
    std::FILE *out = open_memstream(&text, &size);
    Require(out != nullptr, "no stream to write the report to");
    *counts = WriteCheckReport(bytes, file, options, out);
    std::fclose(out);
    QByteArray report(text, qsizetype(size));
    std::free(text);
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A name beyond the Basic Multilingual Plane, which JSON holds as two escaped surrogates.
    const QString file = QStringLiteral(u"lib\U0001F600.txt");
    CheckOptions json;
    json.json = true;
    json.searchBudgetMs = 5;
    CheckCounts counts;
    const QByteArray report = Report(bytes, file, json, &counts);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report, &error);
    Require(error.error == QJsonParseError::NoError, "JSON that does not parse");
    const QJsonObject root = document.object();
    Require(root.value("file").toString() == file, "the file's name read back otherwise");
    const QJsonArray tricks = root.value("tricks").toArray();
    Require(tricks.size() == counts.tricks, "another number of tricks than the list's");
    qsizetype warnings = root.value("warnings").toArray().size();
    int errors = root.contains("error") ? 1 : 0;
    for (qsizetype i = 0; i < tricks.size(); ++i) {
        const QJsonObject trick = tricks[i].toObject();
        Require(trick.value("number").toInt() == i + 1, "tricks out of order");
        warnings += trick.value("warnings").toArray().size();
        errors += trick.contains("error") ? 1 : 0;
        if (!trick.contains("proof"))
            continue;
        const QJsonObject proof = trick.value("proof").toObject();
        const QJsonObject search = proof.value("search").toObject();
        const bool searched = search.value("searched").toBool();
        Require(!proof.value("searchComplete").toBool()
                    || (searched && search.value("complete").toBool()),
                "a search called complete that was not made to the end");
        Require(!searched || search.value("complete").toBool() || search.contains("stoppedIn"),
                "a search cut short that does not say where");
        Require(!searched
                    || proof.value("otherAnswers").toArray().size()
                           <= search.value("answers").toInt(),
                "more other answers than answers");
    }
    Require(warnings == counts.warnings && errors == counts.errors,
            "the document's warnings or errors are not the summary's");

    // The text report with its notes counts the same.
    CheckOptions text;
    text.notes = true;
    text.searchBudgetMs = 5;
    CheckCounts textCounts;
    const QByteArray lines = Report(bytes, file, text, &textCounts);
    const QByteArray summary = QStringLiteral("%1 tricks, %2 errors, %3 warnings\n")
                                   .arg(textCounts.tricks)
                                   .arg(textCounts.errors)
                                   .arg(textCounts.warnings)
                                   .toUtf8();
    Require(lines.endsWith(summary), "a text report that does not end in its summary");
    Require(textCounts.tricks == counts.tricks && textCounts.errors == counts.errors,
            "the text report counts otherwise than the JSON");
    return 0;
}
