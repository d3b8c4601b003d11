// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-render: draws the tricks of a library file as pictures (PNG and SVG, one per trick and
// per solution), as a printable booklet (PDF) and as one contact sheet, with the window's own
// drawing of the box and the matches. A trick that the window could not show is skipped with the
// checker's diagnostic.

#include "art/matchart.h"
#include "cli/commandline.h"
#include "library/libraryfile.h"
#include "library/terminaltext.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "tools/booklet.h"
#include "tools/figures.h"
#include "tools/outputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <variant>

#include <sys/stat.h>

using namespace sparvel;

namespace {

// The text repeats values set elsewhere: the scale limits and the default of 2, the default paper
// and the numbers of Status. A change to one of those has to be made here too.
const char Usage[] = "Usage: sparvel-render FILE OUTPUT... [OPTION...]\n"
                     "       sparvel-render --version\n"
                     "\n"
                     "Draws the tricks of a Sparvel library file as the window shows them: the\n"
                     "box with its matches, for each trick and for its solution.\n"
                     "\n"
                     "Outputs (one or more):\n"
                     "  --png DIR         NNN-trick.png and NNN-solution.png for each trick, in\n"
                     "                    DIR (made when missing); NNN is the trick number with\n"
                     "                    at least three digits\n"
                     "  --svg DIR         the same as SVG files, each match drawn as shapes\n"
                     "  --pdf BOOK.pdf    a booklet to print: a title page, the puzzles six to a\n"
                     "                    page with their numbers, descriptions and\n"
                     "                    instructions, then the solutions in the same order;\n"
                     "                    page numbers on every page\n"
                     "  --sheet FILE.png  one contact sheet of every trick beside its solution\n"
                     "\n"
                     "Options:\n"
                     "  --scale K         pictures and sheet at K times the window's pixels\n"
                     "                    (default 2; from 0.25 to 16); a box is 190 x 130\n"
                     "                    pixels in the window\n"
                     "  --trick LIST      only these tricks: numbers and ranges, such as 3 or\n"
                     "                    1,4-6\n"
                     "  --paper SIZE      the booklet's paper: a4 (the default) or letter\n"
                     "  --title TEXT      the booklet's and the sheet's title (default: FILE's\n"
                     "                    name without its extension)\n"
                     "  --version         the version\n"
                     "  --help            this text\n"
                     "\n"
                     "A match that sticks out of its box is cut off at the box's edge. A trick\n"
                     "that the window could not show, or whose solution \"Show Solution\" could\n"
                     "not lay out, is not drawn: its diagnostic, as sparvel-check gives it, goes\n"
                     "to standard error, and the other tricks are drawn.\n"
                     "\n"
                     "Exit status: 0 when every trick was drawn, 1 when a trick was skipped,\n"
                     "2 for a bad command line or a FILE that cannot be read, 3 when an output\n"
                     "cannot be written.\n";

// These are the exit statuses that the usage text promises to scripts, so the numbers are fixed
// and not just an order.
enum Status { Drawn = 0, Skipped = 1, BadUse = 2, CannotWrite = 3 };

// Both limits are allowed values themselves. The lower one still leaves the sheet's 12 pixel
// caption font 3 pixels high.
constexpr double SmallestScale = 0.25;
constexpr double LargestScale = 16;
// A sheet is for looking at; one larger than this either way would also take a gigabyte of
// memory or more.
constexpr int LargestSheetSide = 16384;

// Trick numbers counted from 1, with both ends included. ParseTrickList yields only ranges with 1
// <= first <= last; whether the library has that many tricks is checked in main, once it has been
// read.
struct Range {
    int first;
    int last;
};

// An empty folder or file name means that this output is not made. `tricks` without a value means
// the whole library, and `title` without a value means the library file's name, which differs from
// a title given as empty.
struct Options {
    QString file;
    QString pngDir;
    QString svgDir;
    QString pdfFile;
    QString sheetFile;
    double scale = 2;
    std::optional<QVector<Range>> tricks;
    Paper paper = Paper::A4;
    std::optional<QString> title;
};

// "3", "1,4-6": numbers from 1 up and ranges with their ends in order.
std::optional<QVector<Range>> ParseTrickList(const QString &text)
{
    // One bad part refuses the whole list. The split keeps empty parts, so "1,,2" and a trailing
    // comma fail as well, because an empty part is not a number.
    QVector<Range> ranges;
    const auto number = [](const QString &part) -> std::optional<int> {
        bool ok = false;
        const int n = part.toInt(&ok);
        // toInt reports a number too large for int through `ok`. It would also take a leading plus
        // sign, which is refused here.
        if (!ok || n < 1 || part.startsWith(u'+'))
            return std::nullopt;
        return n;
    };
    for (const QString &part : text.split(u',')) {
        // The first dash splits the part: "4-6" gives 4 and 6, while a lone "3" becomes the range
        // 3 to 3. In "-3" the left side is empty, and in "1-2-3" the right side is "2-3", so both
        // are refused, as is "6-4" for its order.
        const qsizetype dash = part.indexOf(u'-');
        const std::optional<int> first = number(dash < 0 ? part : part.left(dash));
        const std::optional<int> last = dash < 0 ? first : number(part.mid(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        ranges.append({*first, *last});
    }
    return ranges;
}

// The options, or the message of what is wrong with them; nothing of either when the command
// line asks for the help or the version (*answer).
std::variant<Options, QString> ParseArguments(const QStringList &args, Answer *answer)
{
    static const QStringList valued{QStringLiteral("--png"),   QStringLiteral("--svg"),
                                    QStringLiteral("--pdf"),   QStringLiteral("--sheet"),
                                    QStringLiteral("--scale"), QStringLiteral("--trick"),
                                    QStringLiteral("--paper"), QStringLiteral("--title")};
    // --title "" is a title too: an empty one.
    const std::variant<ScannedLine, QString> scanned =
        ScanCommandLine(args, valued, {QStringLiteral("--title")}, answer);
    if (const QString *problem = std::get_if<QString>(&scanned))
        return *problem;
    Options options;
    // For the help or the version the default options go back unchecked, so these work without a
    // library file or an output. The caller has to look at *answer before it uses them.
    if (*answer != Answer::None)
        return options;
    const ScannedLine &line = *std::get_if<ScannedLine>(&scanned);
    const QStringList &files = line.words;
    bool anyOutput = false;
    // Each option overwrites its field, so the last value to come through this loop counts. The
    // checks on what is missing wait until after the loop, since words and options are gathered
    // separately.
    for (const auto &[arg, value] : line.options) {
        if (arg == QLatin1StringView("--png")) {
            options.pngDir = value;
            anyOutput = true;
        } else if (arg == QLatin1StringView("--svg")) {
            options.svgDir = value;
            anyOutput = true;
        } else if (arg == QLatin1StringView("--pdf")) {
            options.pdfFile = value;
            anyOutput = true;
        } else if (arg == QLatin1StringView("--sheet")) {
            options.sheetFile = value;
            anyOutput = true;
        } else if (arg == QLatin1StringView("--scale")) {
            bool ok = false;
            options.scale = value.toDouble(&ok);
            if (!ok || !(options.scale >= SmallestScale && options.scale <= LargestScale)) {
                return QStringLiteral("--scale takes a number from %1 to %2, not %3")
                    .arg(SmallestScale)
                    .arg(LargestScale)
                    .arg(value);
            }
        } else if (arg == QLatin1StringView("--trick")) {
            // No value here means a malformed list, but in Options it means every trick. Returning
            // at once keeps the first from being taken for the second.
            options.tricks = ParseTrickList(value);
            if (!options.tricks)
                return QStringLiteral(
                           "--trick takes trick numbers and ranges such as 3 or 1,4-6, not %1")
                    .arg(value);
        } else if (arg == QLatin1StringView("--paper")) {
            if (value.compare(QLatin1StringView("a4"), Qt::CaseInsensitive) == 0)
                options.paper = Paper::A4;
            else if (value.compare(QLatin1StringView("letter"), Qt::CaseInsensitive) == 0)
                options.paper = Paper::Letter;
            else
                return QStringLiteral("--paper takes a4 or letter, not %1").arg(value);
        } else {
            // The title is the one name in `valued` without a test of its own. An option added to
            // that list needs a branch above, or its value would end up as the title.
            options.title = value;
        }
    }
    if (files.isEmpty())
        return QStringLiteral("no library file given");
    if (files.size() > 1)
        return QStringLiteral("one library file at a time");
    if (!anyOutput)
        return QStringLiteral("nothing to make: give --png, --svg, --pdf or --sheet");
    options.file = files.first();
    return options;
}

// Every file that the outputs of `options` write for `tricks`.
QStringList OutputPaths(const Options &options, const QVector<DrawnTrick> &tricks)
{
    // This list has to stay in step with what main writes, because the check against the library
    // file sees only these paths. The picture names depend on the trick numbers, so it takes the
    // tricks that passed the check, not all those asked for.
    QStringList paths;
    for (const bool svg : {false, true}) {
        const QString &dir = svg ? options.svgDir : options.pngDir;
        if (dir.isEmpty())
            continue;
        for (const DrawnTrick &trick : tricks) {
            for (const bool solution : {false, true})
                paths.append(FigurePath(QDir(dir), trick.number, solution, svg));
        }
    }
    for (const QString &file : {options.pdfFile, options.sheetFile}) {
        if (!file.isEmpty())
            paths.append(file);
    }
    return paths;
}

// The first of `outputs` that is the file `input` itself: the same name, a symbolic link to it, or
// another name of the same file.
std::optional<QString> OutputThatIsInput(const QString &input, const QStringList &outputs)
{
    // stat follows symbolic links, and device and inode together identify a file, so spelling and
    // hard links make no difference. If the input can't be looked up, no output is reported.
    struct stat in {};
    if (::stat(QFile::encodeName(input).constData(), &in) != 0)
        return std::nullopt;
    for (const QString &output : outputs) {
        struct stat out {};
        // An output that does not exist yet fails its stat and is passed over, as it cannot be the
        // input.
        if (::stat(QFile::encodeName(output).constData(), &out) == 0 && out.st_dev == in.st_dev
            && out.st_ino == in.st_ino)
            return output;
    }
    return std::nullopt;
}

// The contact sheet's plan, in the window's pixels (times the scale): a title line, then one
// cell per trick, "N. Description" over the trick's figure and its solution's side by side,
// in about half as many rows as columns.
namespace sheet {
// The lengths here are unscaled; WriteSheet adds them up first and multiplies by the scale once,
// at the point of drawing.
constexpr double Margin = 12;
constexpr double ColumnGap = 28; // wider than the gap in a pair, so the pairs stand apart
constexpr double RowGap = 12;
constexpr double PairGap = 8; // between a trick and its solution
constexpr double TitleHeight = 26;
constexpr double CaptionHeight = 20;
constexpr double TitlePixels = 16; // font sizes
constexpr double CaptionPixels = 12;
} // namespace sheet

// `libraryTricks` is the size of the whole library and serves only the title; the layout follows
// from `tricks`. The size is checked before the image is allocated, and nothing is written until
// the drawing is complete.
bool WriteSheet(const QString &path, const QString &title, int libraryTricks,
                const QVector<DrawnTrick> &tricks, double scale, QString *error)
{
    using namespace sheet;
    const int count = int(tricks.size());
    // With the square root of half the count as columns, there are about twice as many rows, which
    // suits cells much wider than high: 8 tricks give 2 columns and 4 rows, 10 give 3 and 4. For
    // no tricks the maximum keeps the divisor below at 1, and there are 0 rows.
    const int columns = std::max(1, int(std::ceil(std::sqrt(count / 2.0))));
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = 2 * FigureSize.width() + PairGap;
    const double cellHeight = CaptionHeight + FigureSize.height();
    const double width = 2 * Margin + columns * cellWidth + (columns - 1) * ColumnGap;
    // Each row brings a gap with it, and the last one's is taken off again, unless there are no
    // rows. With figures of 190 x 130, 8 tricks need 24 + 26 + 4 * 162 - 12 = 686 pixels before
    // scaling.
    const double height =
        2 * Margin + TitleHeight + rows * (cellHeight + RowGap) - (rows > 0 ? RowGap : 0);
    // Rounding up keeps a fraction of a pixel from being cut off at the right and bottom edges.
    const QSize size(int(std::ceil(width * scale)), int(std::ceil(height * scale)));
    if (size.width() > LargestSheetSide || size.height() > LargestSheetSide) {
        *error = QStringLiteral("the sheet would be %1 x %2 pixels, more than %3 either way; "
                                "choose fewer tricks with --trick or a smaller --scale")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(LargestSheetSide);
        return false;
    }
    // A QImage whose memory cannot be had is null instead of throwing, and painting on it would
    // fail.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        *error = QStringLiteral("not enough memory for a sheet of %1 x %2 pixels")
                     .arg(size.width())
                     .arg(size.height());
        return false;
    }
    // A new QImage holds undefined pixels, so the ground has to be filled before anything is
    // drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);

    QFont font = SansFont(true);
    // Sizes in pixels, not points, tie the text to the scale and not to the image's resolution. Qt
    // accepts only sizes above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(std::lround(TitlePixels * scale))));
    painter.setFont(font);
    // The sheet tells when it is partial, be it through --trick or through skipped tricks: "3 of 5
    // tricks" against "5 tricks".
    const QString counted = count == libraryTricks
                                ? QStringLiteral("%1 tricks").arg(count)
                                : QStringLiteral("%1 of %2 tricks").arg(count).arg(libraryTricks);
    const QRectF titleRect(Margin * scale, Margin * scale, (width - 2 * Margin) * scale,
                           TitleHeight * scale);
    // Both values go into one arg call, so a "%2" inside the title stays as it is. Text too wide
    // for the line ends in an ellipsis instead of running off the sheet.
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetricsF(font).elidedText(QStringLiteral("%1: %2").arg(title, counted),
                                                    Qt::ElideRight, titleRect.width()));

    font.setPixelSize(std::max(1, int(std::lround(CaptionPixels * scale))));
    for (int i = 0; i < count; ++i) {
        const DrawnTrick &trick = tricks[i];
        // Cells fill row by row: with 3 columns, the trick at index 5 stands in column 2 of row 1,
        // both counted from 0.
        const int column = i % columns;
        const int row = i / columns;
        const double left = Margin + column * (cellWidth + ColumnGap);
        const double top = Margin + TitleHeight + row * (cellHeight + RowGap);
        // The painter holds its own copy of the font, so the caption size reaches it only here.
        // Setting it for each cell also makes the caption independent of what drawing the figures
        // does to the painter.
        painter.setFont(font);
        const QRectF caption(left * scale, top * scale, cellWidth * scale, CaptionHeight * scale);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(
                             QStringLiteral("%1. %2").arg(trick.number).arg(trick.description),
                             Qt::ElideRight, caption.width()));
        // Whole pixels for the figures' corners, so that each is the same picture as its PNG.
        const auto corner = [scale](double x, double y) {
            // At a scale of 1.25, a solution that starts at 12 + 190 + 8 = 210 would fall on 262.5
            // and is moved to 263.
            return QPointF(std::round(x * scale), std::round(y * scale));
        };
        DrawFigure(painter, corner(left, top + CaptionHeight), scale, trick.trick);
        DrawFigure(painter, corner(left + FigureSize.width() + PairGap, top + CaptionHeight), scale,
                   trick.solution);
    }
    // Painting has to be finished before the image is read for the PNG.
    painter.end();
    return WriteOutput(
        path,
        [&](QIODevice &out, QString *why) {
            return PngTo(out, image, QStringLiteral("%1: %2").arg(title, counted), why);
        },
        error);
}

} // namespace

// The work goes from arguments to library bytes, to trick numbers, to checked tricks, and only
// then to the outputs. Everything that ends with BadUse is settled before the first write, so a
// bad command line or an unreadable library leaves no output behind.
int main(int argc, char *argv[])
{
    Answer answer = Answer::None;
    // The arguments are read before a QGuiApplication exists, since its constructor may take
    // options that it knows out of argc and argv.
    const std::variant<Options, QString> parsed = ParseArguments(ArgumentsOf(argc, argv), &answer);
    if (const std::optional<int> status =
            AnswerCommandLine("sparvel-render", Usage, answer, std::get_if<QString>(&parsed), Drawn,
                              BadUse, CannotWrite))
        return *status;
    // The parse gave options: every other answer has returned above.
    const Options &options = *std::get_if<Options>(&parsed);

    // A command-line program that never shows a window: it draws off screen, so that it runs
    // the same with or without a display. Text needs the application object for its fonts: the
    // booklet's, the sheet's and the SVG pictures', which name the font of their drawing. The PNG
    // pictures are shapes alone and are made without it, which spares the start of the platform
    // and of the font configuration.
    std::optional<QGuiApplication> app;
    if (!options.svgDir.isEmpty() || !options.pdfFile.isEmpty() || !options.sheetFile.isEmpty()) {
        // Qt chooses its platform while the application object is constructed, so the variable has
        // to be set first. It replaces any value from the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app.emplace(argc, argv);
    }

    QString reason;
    const std::optional<QByteArray> bytes = ReadWholeFile(options.file, &reason);
    if (!bytes) {
        Print(stderr,
              QStringLiteral("sparvel-render: cannot read %1: %2\n").arg(options.file, reason));
        return BadUse;
    }
    const TrickList list = ReadTrickList(*bytes);
    const int libraryTricks = int(list.tricks.size());

    QVector<int> numbers;
    if (options.tricks) {
        for (const Range &range : *options.tricks) {
            // The check comes before the range is expanded, so "1-2000000000" is refused without
            // filling a list. The message names the first missing trick of the range: with 5
            // tricks, 3-9 reports 6 and 8-9 reports 8.
            if (range.last > libraryTricks) {
                Print(stderr, QStringLiteral("sparvel-render: there is no trick %1; %2 holds %3\n")
                                  .arg(std::max(range.first, libraryTricks + 1))
                                  .arg(options.file)
                                  .arg(libraryTricks == 1
                                           ? QStringLiteral("1 trick")
                                           : QStringLiteral("%1 tricks").arg(libraryTricks)));
                return BadUse;
            }
            for (int n = range.first; n <= range.last; ++n)
                numbers.append(n);
        }
        // Overlapping ranges draw a trick once, and in library order: "4-6,1,5" becomes 1, 4, 5,
        // 6. The sort has to come first, as unique drops only neighbouring duplicates.
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    } else {
        for (int n = 1; n <= libraryTricks; ++n)
            numbers.append(n);
    }

    QVector<DrawnTrick> tricks;
    int skipped = 0;
    for (const int number : numbers) {
        const TrickReport report = CheckTrick(*bytes, list.tricks[number - 1], number);
        // A warning is enough to skip a trick, so only those with neither an error nor a warning
        // are drawn. The diagnostics of one trick are printed together, error first.
        if (report.error || !report.warnings.isEmpty()) {
            QString diagnostics;
            if (report.error)
                diagnostics +=
                    DiagnosticLine(options.file, QStringLiteral("error"), report, *report.error);
            for (const Problem &warning : report.warnings)
                diagnostics +=
                    DiagnosticLine(options.file, QStringLiteral("warning"), report, warning);
            Print(stderr, diagnostics);
            ++skipped;
            continue;
        }
        tricks.append(AsDrawn(report));
    }

    // A library is never drawn over itself.
    if (const std::optional<QString> own =
            OutputThatIsInput(options.file, OutputPaths(options, tricks))) {
        Print(stderr, QStringLiteral(
                          "sparvel-render: %1 is the library file %2 itself; nothing was written\n")
                          .arg(EscapedForTerminal(*own), EscapedForTerminal(options.file)));
        return BadUse;
    }

    // Only the last extension is dropped, so "my.tricks.txt" gives "my.tricks". An empty title
    // from the command line counts as given and is kept.
    const QString title = options.title.value_or(QFileInfo(options.file).completeBaseName());
    QString failed, error;
    // The lambda refers to `failed` and `error` and reads them when called. WriteFigures gets a
    // pointer to `failed`; for the booklet and the sheet the name is set by hand before the call.
    const auto cannotWrite = [&] {
        Print(stderr, QStringLiteral("sparvel-render: cannot write %1: %2\n").arg(failed, error));
        return CannotWrite;
    };
    // The outputs are made one after another, and the first failure ends the run with the earlier
    // ones left in place. If every trick was skipped, the requested outputs are still attempted,
    // with an empty list.
    if (!options.pngDir.isEmpty()
        && !WriteFigures(options.pngDir, false, tricks, options.scale, &failed, &error))
        return cannotWrite();
    if (!options.svgDir.isEmpty()
        && !WriteFigures(options.svgDir, true, tricks, options.scale, &failed, &error))
        return cannotWrite();
    if (!options.pdfFile.isEmpty()
        && !WriteOutput(
            options.pdfFile,
            [&](QIODevice &out, QString *why) {
                return WriteBooklet(out, title, tricks, options.paper, why);
            },
            &error)) {
        failed = options.pdfFile;
        return cannotWrite();
    }
    if (!options.sheetFile.isEmpty()
        && !WriteSheet(options.sheetFile, title, libraryTricks, tricks, options.scale, &error)) {
        failed = options.sheetFile;
        return cannotWrite();
    }
    // This comes last, so a failed write takes precedence over skipped tricks in the exit status.
    // The total is the number of tricks selected, not the size of the library.
    if (skipped > 0) {
        Print(stderr, QStringLiteral("sparvel-render: %1 of %2 tricks skipped\n")
                          .arg(skipped)
                          .arg(numbers.size()));
        return Skipped;
    }
    // An empty library ends here as well: nothing was selected, so nothing was skipped.
    return Drawn;
}
