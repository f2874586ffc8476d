#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ParameterTexts;
class ProtoHandlerBase;

// How lorimet-cli prints devices, configurations and results: aligned tables for people,
// CSV for a spreadsheet, JSON for scripts.
class FleetOutput
{
public:
    struct DeviceRow
    {
        QString sAddress;
        QString sTypeId;
        QString sTypeText;
        QString sHardware;
        QString sSoftware; // as the window shows it (matrix form for the switchers)
        QString sDescription;
        QString sHwAddress;
        bool bLocalSubnet = false;
    };

    struct ResultRow
    {
        QString sAddress;
        QString sType;
        QString sResult;
        QString sDetail;
    };

    static DeviceRow deviceRow(const ProtoHandlerBase& handler);

    static QString devicesTable(const QList<DeviceRow>& lstRows);
    static QString devicesCsv(const QList<DeviceRow>& lstRows);
    static QString devicesJson(const QList<DeviceRow>& lstRows);

    // One block per device: the parameters as the window's table shows them.
    static QString configTable(const QList<const ProtoHandlerBase*>& lstHandlers, const ParameterTexts& texts);
    static QString configJson(const QList<const ProtoHandlerBase*>& lstHandlers, const ParameterTexts& texts);

    static QString resultsTable(const QList<ResultRow>& lstRows);

    // Lines of texts in aligned columns; the first row is the header.
    static QString alignedTable(const QList<QStringList>& lstRows);
    // One CSV field: quoted when it holds a separator, a quote or a line break.
    static QString csvField(const QString& sField);
    // A message of the window on one line.
    static QString oneLine(const QString& sText);
};
