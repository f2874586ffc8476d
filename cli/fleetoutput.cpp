/*
 * Turns devices, their configurations and result rows into finished strings, which the caller then
 * prints. The device formats all start from a DeviceRow that deviceRow() copies out of a handler,
 * and they share one list of column names and one list of field texts, whose orders must agree.
 * The configuration formats read the handlers directly and let ParameterRules and ParameterTexts
 * word names and values. Every aligned output ends in alignedTable(), which takes plain rows and
 * knows nothing of their meaning. No function here keeps state between calls.
 */
#include "fleetoutput.h"

#include "configfile.h"
#include "localnetwork.h"
#include "parameterrules.h"
#include "parametertexts.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The header texts of table and CSV, and the keys of the JSON objects. The order must match
// deviceFields() position by position, so a new column has to be added to both, and before
// local_subnet, which devicesJson() expects to be last.
const QStringList& deviceColumns()
{
    static const QStringList lstColumns{QStringLiteral("address"),    QStringLiteral("type_id"),
                                        QStringLiteral("type"),       QStringLiteral("hardware"),
                                        QStringLiteral("software"),   QStringLiteral("description"),
                                        QStringLiteral("hw_address"), QStringLiteral("local_subnet")};
    return lstColumns;
}

// The texts of one row in the order of deviceColumns(). The subnet flag becomes yes or no here;
// devicesJson() skips that text and writes a real boolean.
QStringList deviceFields(const FleetOutput::DeviceRow& row)
{
    return {row.sAddress,   row.sTypeId,
            row.sTypeText,  row.sHardware,
            row.sSoftware,  row.sDescription,
            row.sHwAddress, row.bLocalSubnet ? QStringLiteral("yes") : QStringLiteral("no")};
}
} // namespace

FleetOutput::DeviceRow FleetOutput::deviceRow(const ProtoHandlerBase& handler)
{
    DeviceRow row;
    row.sAddress = handler.m_sIp;
    row.sTypeId = handler.m_sTypeId;
    row.sTypeText = handler.m_sTypeText;
    // An info key the device did not report gives an empty text, so the row still has all its
    // columns.
    row.sHardware = handler.m_mapInfo.value(QLatin1String(Protocol::InfoKey::HwVersion));
    row.sSoftware = handler.m_mapInfo.value(QLatin1String(Protocol::InfoKey::SwVersion));
    row.sDescription = handler.m_mapInfo.value(QLatin1String(Protocol::InfoKey::Description));
    row.sHwAddress = handler.m_mapInfo.value(QLatin1String(Protocol::InfoKey::HwAddress));
    row.bLocalSubnet = LocalNetwork::inOwnSubnet(QHostAddress(handler.m_sIp));
    return row;
}

// Works in two passes: the first finds the longest cell of each column, the second pads to it plus
// two spaces. With the rows (a, bb) and (ccc, d) the first column is 3 wide, so its cells are
// padded to 5 characters. An empty list gives an empty text.
QString FleetOutput::alignedTable(const QList<QStringList>& lstRows)
{
    QVector<int> lstWidths;
    for (const QStringList& lstRow : lstRows) {
        for (int i = 0; i < lstRow.size(); ++i) {
            // Rows may differ in length; the width list grows with the longest row, so
            // lstWidths.at(i) is valid for every cell in the second pass.
            if (i >= lstWidths.size())
                lstWidths.append(0);
            lstWidths[i] = qMax(lstWidths.at(i), lstRow.at(i).size());
        }
    }
    QString sText;
    for (const QStringList& lstRow : lstRows) {
        QString sLine;
        // The last cell of a row stays unpadded, which keeps trailing spaces out of the output.
        for (int i = 0; i < lstRow.size(); ++i)
            sLine += i + 1 < lstRow.size() ? lstRow.at(i).leftJustified(lstWidths.at(i) + 2) : lstRow.at(i);
        sText += sLine + QLatin1Char('\n');
    }
    return sText;
}

QString FleetOutput::csvField(const QString& sField)
{
    if (!sField.contains(QLatin1Char(',')) && !sField.contains(QLatin1Char('"')) &&
        !sField.contains(QLatin1Char('\n')) && !sField.contains(QLatin1Char('\r')))
        return sField;
    QString sQuoted = sField;
    // Inner quotes are doubled before the outer pair is added; the other way round the enclosing
    // quotes would be doubled too. The field a"b,c becomes "a""b,c".
    sQuoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + sQuoted + QLatin1Char('"');
}

// Runs of white space shrink to one space and both ends are trimmed. The work is done on a copy
// because replace() changes the string it is called on.
QString FleetOutput::oneLine(const QString& sText)
{
    return QString(sText)
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '))
        .simplified();
}

QString FleetOutput::devicesTable(const QList<DeviceRow>& lstRows)
{
    QList<QStringList> lstTable{deviceColumns()};
    for (const DeviceRow& row : lstRows)
        lstTable << deviceFields(row);
    return alignedTable(lstTable);
}

// The header goes out unquoted because no column name holds a character that csvField() would
// quote. Without devices the result is the header line alone.
QString FleetOutput::devicesCsv(const QList<DeviceRow>& lstRows)
{
    QString sText = deviceColumns().join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const DeviceRow& row : lstRows) {
        QStringList lstFields;
        for (const QString& sField : deviceFields(row))
            lstFields << csvField(sField);
        sText += lstFields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return sText;
}

QString FleetOutput::devicesJson(const QList<DeviceRow>& lstRows)
{
    QJsonArray devices;
    for (const DeviceRow& row : lstRows) {
        const QStringList lstFields = deviceFields(row);
        QJsonObject device;
        // Stops one short of the last column: local_subnet is inserted after the loop as a
        // boolean, so scripts need not compare with yes or no.
        for (int i = 0; i + 1 < deviceColumns().size(); ++i)
            device.insert(deviceColumns().at(i), lstFields.at(i));
        device.insert(QStringLiteral("local_subnet"), row.bLocalSubnet);
        devices.append(device);
    }
    return QString::fromUtf8(QJsonDocument(devices).toJson(QJsonDocument::Indented));
}

// Each device gets its own alignedTable() call, so column widths fit that device and can differ
// between blocks.
QString FleetOutput::configTable(const QList<const ProtoHandlerBase*>& lstHandlers, const ParameterTexts& texts)
{
    QString sText;
    for (const ProtoHandlerBase* pHandler : lstHandlers) {
        // The blank line separates blocks, so it is left out before the first one.
        if (!sText.isEmpty())
            sText += QLatin1Char('\n');
        // The four texts go in through a single arg() call, which replaces all markers at once; a
        // description containing %1 is therefore printed as it is. Chained calls would substitute
        // into it.
        sText += QStringLiteral("%1  %2 (%3)  \"%4\"\n")
                     .arg(pHandler->m_sIp, pHandler->m_sTypeText, pHandler->m_sTypeId, pHandler->m_sDescription);
        QList<QStringList> lstTable;
        for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
            const int iType = pHandler->getType(it.key());
            // The indent is part of the first cell, so it counts in the column width and the
            // following columns stay aligned.
            lstTable << QStringList{QStringLiteral("  ") + texts.parameterName(it.key()),
                                    ConfigFile::shortKey(it.key()),
                                    ParameterRules::shownValue(iType, it.value(), texts)};
        }
        sText += alignedTable(lstTable);
    }
    return sText;
}

// The result is an array even for a single device, so a script reads one shape whatever the number
// of handlers.
QString FleetOutput::configJson(const QList<const ProtoHandlerBase*>& lstHandlers, const ParameterTexts& texts)
{
    QJsonArray devices;
    for (const ProtoHandlerBase* pHandler : lstHandlers) {
        QJsonObject device;
        device.insert(QStringLiteral("address"), pHandler->m_sIp);
        device.insert(QStringLiteral("type_id"), pHandler->m_sTypeId);
        device.insert(QStringLiteral("type"), pHandler->m_sTypeText);
        device.insert(QStringLiteral("read_only"), pHandler->m_bReadOnly);
        QJsonArray parameters;
        for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
            const int iType = pHandler->getType(it.key());
            QJsonObject parameter;
            parameter.insert(QStringLiteral("key"), ConfigFile::shortKey(it.key()));
            parameter.insert(QStringLiteral("name"), texts.parameterName(it.key()));
            // "value" is the text for people, which depends on the parameter's type and the texts;
            // "stored" is the value exactly as the handler holds it.
            parameter.insert(QStringLiteral("value"), ParameterRules::shownValue(iType, it.value(), texts));
            parameter.insert(QStringLiteral("stored"), it.value());
            parameters.append(parameter);
        }
        device.insert(QStringLiteral("parameters"), parameters);
        devices.append(device);
    }
    return QString::fromUtf8(QJsonDocument(devices).toJson(QJsonDocument::Indented));
}

QString FleetOutput::resultsTable(const QList<ResultRow>& lstRows)
{
    QList<QStringList> lstTable{
        {QStringLiteral("address"), QStringLiteral("type"), QStringLiteral("result"), QStringLiteral("detail")}};
    // Only the detail goes through oneLine(): a line break inside a cell would split the row and
    // spoil the alignment.
    for (const ResultRow& row : lstRows)
        lstTable << QStringList{row.sAddress, row.sType, row.sResult, oneLine(row.sDetail)};
    return alignedTable(lstTable);
}
