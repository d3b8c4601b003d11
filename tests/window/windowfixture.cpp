#include "window/windowfixture.h"

#include "app/sprite.h"
#include "library/trickformat.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

void UseConfigFolder(const QString &folder, std::optional<double> zoom)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    QDir(folder).mkpath(QStringLiteral("sparvel"));
    QFile file(folder + QStringLiteral("/sparvel/sparvel.conf"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    if (zoom)
        file.write("[window]\nzoom=" + QByteArray::number(*zoom) + "\n");
}

namespace {

// Windows made without a fixture get a config folder of their own too, never the user's.
QString OwnConfigFolder()
{
    static const QTemporaryDir folder;
    return folder.path();
}
const bool ownConfigFolder = [] {
    UseConfigFolder(OwnConfigFolder(), 1);
    return true;
}();

} // namespace

bool ScriptedPrompter::confirm(const QString &title, const QString &text)
{
    boxes.append({title, text, true});
    return answers.isEmpty() ? true : answers.takeFirst();
}

void ScriptedPrompter::notify(const QString &text)
{
    boxes.append({QString(), text, false});
}

QStringList ScriptedPrompter::notices() const
{
    QStringList texts;
    for (const Box &box : boxes) {
        if (!box.confirmation)
            texts.append(box.text);
    }
    return texts;
}

WindowFixture::WindowFixture(const QByteArray &library, bool writeLibrary)
    : previous(QDir::currentPath())
{
    start([&](const QString &) {
        if (writeLibrary)
            this->writeLibrary(library);
    });
}

WindowFixture::WindowFixture(const QByteArray &library, PlayMode mode)
    : previous(QDir::currentPath()), mode(mode)
{
    start([&](const QString &) { writeLibrary(library); });
}

WindowFixture::WindowFixture(const std::function<void(const QString &folder)> &prepare,
                             const QString &libraryFile)
    : previous(QDir::currentPath())
{
    start(prepare, libraryFile);
}

void WindowFixture::start(const std::function<void(const QString &folder)> &prepare,
                          const QString &libraryFile)
{
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        QFile::copy(icons.filePath(name), dir.filePath(name));
    UseConfigFolder(config.path(), zoomFromDesktop ? std::nullopt : std::optional<double>(1));
    prepare(dir.path());
    QDir::setCurrent(dir.path());
    namedLibrary = libraryFile;
    makeWindow();
}

void WindowFixture::makeWindow()
{
    if (mode == PlayMode::Alone)
        window = namedLibrary.isEmpty() ? std::make_unique<Form1>(prompter)
                                        : std::make_unique<Form1>(prompter, namedLibrary);
    else
        window = std::make_unique<Form1>(
            prompter, namedLibrary.isEmpty() ? QString::fromLatin1(sparvel::LibraryFileName) : namedLibrary, mode);
    probe = std::make_unique<Form1Probe>(*window);
    window->Form_Load();
}

void WindowFixture::restart()
{
    probe.reset();
    window->close();
    window.reset();
    makeWindow();
}

WindowFixture::~WindowFixture()
{
    probe.reset();
    window.reset();
    UseConfigFolder(OwnConfigFolder(), 1);
    QDir::setCurrent(previous);
}

QString WindowFixture::path(const QString &name) const
{
    return dir.filePath(name);
}

QByteArray WindowFixture::libraryBytes() const
{
    QFile file(path(QString::fromLatin1(sparvel::LibraryFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WindowFixture::writeLibrary(const QByteArray &bytes) const
{
    QFile file(path(QString::fromLatin1(sparvel::LibraryFileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the library file");
}

void WindowFixture::putSprite(int i, float left, float top)
{
    probe->Image2[i]->moveTo(left, top);
}

QWidget *Control(Form1Probe &form, const QString &name)
{
    const QHash<QString, QWidget *> controls{
        {"LabListTricks", form.LabListTricks}, {"ListTricks", form.ListTricks},
        {"Text1", form.Text1}, {"Text2", form.Text2},
        {"LabTrick", form.LabTrick}, {"Shape1", form.Shape1},
        {"LabSolution", form.LabSolution}, {"Shape2", form.Shape2},
        {"cmdCopy", form.cmdCopy}, {"cmdShowSolution", form.cmdShowSolution},
        {"cmdResetMatches", form.cmdResetMatches}, {"LabCoords", form.LabCoords},
        {"LabHelp", form.LabHelp}, {"LabFormat", form.LabFormat},
        {"surface", form.surface}, {"MenuRow1", form.MenuRow1}, {"Form1", &form.window},
        {"Image2(5)", form.Image2[5]}, {"Image1(3)", form.Image1[3]},
    };
    if (!controls.contains(name))
        qFatal("no control %s", qPrintable(name));
    return controls.value(name);
}

QByteArray StarterLibrary()
{
    QFile file(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no starter library");
    return file.readAll();
}
