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

} // namespace

std::optional<double> RememberedZoom()
{
    bool ok = false;
    const double zoom = QSettings(SettingsFile(), QSettings::IniFormat).value(ZoomKey).toDouble(&ok);
    if (!ok || !(zoom > 0))
        return std::nullopt;
    return zoom;
}

void RememberZoom(std::optional<double> zoom)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    if (zoom)
        settings.setValue(ZoomKey, *zoom);
    else
        settings.remove(ZoomKey);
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
    settings.setValue(key, description.left(SolvedNoteLength));
}
