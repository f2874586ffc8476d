/*
 * Compares the stored values, not their display texts, and writes a line for each difference;
 * QMap's key order sets the order of the lines. A key found only in mapOld gives no line.
 */
#include "configchanges.h"

#include "parameterrules.h"
#include "parametertexts.h"

QStringList ConfigChanges::lines(const QMap<QString, QString>& mapOld, const QMap<QString, QString>& mapNew,
                                 const QMap<QString, int>& mapTypes, const ParameterTexts& texts)
{
    QStringList lstLines;
    for (auto it = mapNew.cbegin(); it != mapNew.cend(); ++it) {
        // A key missing from mapOld reads as empty, so an empty new value for it counts as no
        // change.
        const QString sOld = mapOld.value(it.key());
        if (sOld == it.value())
            continue;
        const int iType = mapTypes.value(it.key());
        lstLines << texts.parameterName(it.key()) + QStringLiteral(": ") +
                        ParameterRules::shownValue(iType, sOld, texts) + QStringLiteral(" → ") +
                        ParameterRules::shownValue(iType, it.value(), texts);
    }
    return lstLines;
}
