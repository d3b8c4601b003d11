// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/sparvel/sparvel.conf");
}

const QString ZoomKey = QStringLiteral("window/zoom");
const QString SolvedGroup = QStringLiteral("solved");
const QString FontSizeGroup = QStringLiteral("fontsizes");
const QString EnvironmentKey = QStringLiteral("environment");

} // namespace

std::optional<double> RememberedZoom()
{
    bool ok = false;
    const double zoom =
        QSettings(SettingsFile(), QSettings::IniFormat).value(ZoomKey).toDouble(&ok);
    // A missing or unreadable value leaves ok false; the negated comparison also turns away NaN,
    // which zoom <= 0 would let through.
    if (!ok || !(zoom > 0))
        return std::nullopt;
    return zoom;
}

void RememberZoom(std::optional<double> zoom)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // With no zoom the key is removed, so the next RememberedZoom finds nothing and returns none.
    if (zoom)
        settings.setValue(ZoomKey, *zoom);
    else
        settings.remove(ZoomKey);
}

QHash<QString, double> RememberedFontSizes(const QString &environment)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(FontSizeGroup);
    QHash<QString, double> sizes;
    // Sizes fitted under another environment are ignored here but stay in the file until
    // RememberFontSizes replaces them.
    if (settings.value(EnvironmentKey).toString() != environment)
        return sizes;
    for (const QString &key : settings.childKeys()) {
        bool ok = false;
        const double size = settings.value(key).toDouble(&ok);
        // The environment text sits in the same group as the sizes, so it is skipped by name: an
        // environment of "6" would otherwise be read as a size.
        if (ok && key != EnvironmentKey)
            sizes.insert(key, size);
    }
    return sizes;
}

void RememberFontSizes(const QString &environment, const QHash<QString, double> &sizes)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // Must come before beginGroup, because remove takes its name relative to the current group.
    // Clearing the group also drops old sizes that the new hash lacks.
    settings.remove(FontSizeGroup);
    settings.beginGroup(FontSizeGroup);
    settings.setValue(EnvironmentKey, environment);
    // A key must not be "environment", which would overwrite the line above, nor contain a slash,
    // which would put it in a subgroup that childKeys does not list.
    for (auto size = sizes.cbegin(); size != sizes.cend(); ++size)
        settings.setValue(size.key(), size.value());
}

QHash<QString, QString> SolvedTricks()
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(SolvedGroup);
    QHash<QString, QString> solved;
    for (const QString &key : settings.childKeys())
        solved.insert(key, settings.value(key).toString());
    return solved;
}

void RememberSolvedTrick(const QString &key, const QString &description)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(SolvedGroup);
    // Solving the same trick again overwrites its note. A description of 250 characters keeps its
    // first 200.
    settings.setValue(key, description.left(SolvedNoteLength));
}
