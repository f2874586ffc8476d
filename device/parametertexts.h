#pragma once

#include <QMap>
#include <QString>

// Display names, descriptions and short keys of the parameter keys, and the
// display texts of option values in both directions. The texts are German and
// pass through the translator under the main window's context "Lorimet".
class ParameterTexts
{
public:
    // The complete table of every key and option the devices know.
    void fillStandard();

    void addParameterText(const QString& sKey, const QString& sName, const QString& sDescription);
    void addOptionText(const QString& sValue, const QString& sText);

    QString parameterName(const QString& sKey) const { return m_mapNames.value(sKey); }
    QString parameterDescription(const QString& sKey) const { return m_mapDescriptions.value(sKey); }
    QString parameterShortKey(const QString& sKey) const { return m_mapShortKeys.value(sKey); }
    QString optionText(const QString& sValue) const { return m_mapOptionTexts.value(sValue); }
    QString optionValue(const QString& sText) const { return m_mapOptionValues.value(sText); }

    // " (deaktiviert)", translated: the mark of an address whose 0.0.0.0 means off.
    static QString disabledSuffix();

private:
    QMap<QString, QString> m_mapNames;
    QMap<QString, QString> m_mapDescriptions;
    QMap<QString, QString> m_mapShortKeys;
    QMap<QString, QString> m_mapOptionTexts;
    QMap<QString, QString> m_mapOptionValues;
};
