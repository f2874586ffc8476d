/*
 * Fills the maps behind the header's getters, which return an empty string for an unknown key.
 */
#include "parametertexts.h"

void ParameterTexts::addParameterText(const QString& sKey, const QString& sName, const QString& sDescription)
{
    if (!sName.isEmpty()) {
        m_mapNames.insert(sKey, sName);
        // Leaves out the key's first three characters: "abcName" becomes "Name".
        m_mapShortKeys.insert(sKey, sKey.mid(3));
    }
    if (!sDescription.isEmpty())
        m_mapDescriptions.insert(sKey, sDescription);
}

void ParameterTexts::addOptionText(const QString& sValue, const QString& sText)
{
    m_mapOptionTexts.insert(sValue, sText);
    // If two values share a text, the later one wins here.
    m_mapOptionValues.insert(sText, sValue);
}
