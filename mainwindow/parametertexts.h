#pragma once

#include <QMap>
#include <QString>

// German display names, descriptions and short keys of the parameter keys, and
// the display texts of option values in both directions.
class ParameterTexts
{
public:
    void addParameterText(const QString& sKey, const QString& sName, const QString& sDescription);
    void addOptionText(const QString& sValue, const QString& sText);

    QString parameterName(const QString& sKey) const { return m_mapNames.value(sKey); }
    QString parameterDescription(const QString& sKey) const { return m_mapDescriptions.value(sKey); }
    QString parameterShortKey(const QString& sKey) const { return m_mapShortKeys.value(sKey); }
    QString optionText(const QString& sValue) const { return m_mapOptionTexts.value(sValue); }
    QString optionValue(const QString& sText) const { return m_mapOptionValues.value(sText); }

private:
    QMap<QString, QString> m_mapNames;
    QMap<QString, QString> m_mapDescriptions;
    QMap<QString, QString> m_mapShortKeys;
    QMap<QString, QString> m_mapOptionTexts;
    QMap<QString, QString> m_mapOptionValues;
};
