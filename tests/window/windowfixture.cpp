#include "window/windowfixture.h"

#include "app/sprite.h"
#include "library/trickformat.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

WindowFixture::WindowFixture(const std::function<void(const QString &folder)> &prepare)
    : previous(QDir::currentPath())
{
    start(prepare);
}

void WindowFixture::start(const std::function<void(const QString &folder)> &prepare)
{
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        QFile::copy(icons.filePath(name), dir.filePath(name));
    prepare(dir.path());
    QDir::setCurrent(dir.path());
    window = std::make_unique<Form1>(prompter);
    window->Form_Load();
}

WindowFixture::~WindowFixture()
{
    window.reset();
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
    window->Image2[i]->moveTo(left, top);
}
