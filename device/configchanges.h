#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class ParameterTexts;

// What a new configuration changes against the device's, as the user reads it: one line
// "name: old → new" per changed parameter, in table order, with display texts. Used by the
// question of a transfer and by that of a restore.
class ConfigChanges
{
public:
    // Every key of mapNew whose value differs from mapOld's; mapTypes gives the type codes.
    static QStringList lines(const QMap<QString, QString>& mapOld, const QMap<QString, QString>& mapNew,
                             const QMap<QString, int>& mapTypes, const ParameterTexts& texts);
};
