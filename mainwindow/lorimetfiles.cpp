// Configuration files: export of the table and import into it.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "configfile.h"
#include "configplan.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "protohandlerbase.h"
#include "userprompt.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {
// Saves the configuration table to a file and loads such a file back into the table. Saving turns
// the shown texts into raw values and writes them together with the device's info. Loading goes
// the other way: the file must first match the current device in type, hardware and software
// version, then a plan decides which values are taken over, and these are laid over a freshly
// filled table. Loading changes the table's texts alone; nothing is sent to the device here. Both
// directions start in the same default folder and report failures through the prompt.
QString configFolder()
{
    return QLatin1String(ConfigFile::kDefaultFolder);
}
} // namespace

// Turns a failed result into the text for the user. If the folder could not be made, the message
// names the file's parent folder; any other failure names the file itself and adds the detail as
// the cause.
QString Lorimet::writeFailureText(const SettingsFileWriter::Result& result, const QString& sPath)
{
    const QString sNative = QDir::toNativeSeparators(sPath);
    if (result.failure == SettingsFileWriter::Failure::Folder)
        return tr("Der Ordner der Datei\n%1\nkonnte nicht angelegt werden!")
            .arg(QDir::toNativeSeparators(QFileInfo(sPath).path()));
    // Both texts go into one arg() call, which replaces the markers in a single pass, so a "%2"
    // inside the path is not taken for the second marker.
    return tr("Die Datei\n%1\nkonnte nicht geschrieben werden!\n\nBitte prüfen Sie, ob der Ordner beschreibbar ist "
              "und genügend Speicherplatz frei ist.\n\nUrsache: %2")
        .arg(sNative, result.sDetail);
}

void Lorimet::on_pbSave_clicked()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;
    QDir().mkpath(configFolder());
    // The proposed name is built from the handler's values, so edits in the table do not show in
    // it, although the file will contain them.
    const QString sDefault =
        configFolder() + QLatin1Char('/') + ConfigFile::defaultName(pHandler->m_mapInfo, pHandler->m_mapValues);
    const QString sPath = m_pPrompt->getSaveFileName(this, tr("Gerätekonfiguration speichern unter"), sDefault,
                                                     tr("Gerätekonfiguration (*.cfg)"));
    if (sPath.isEmpty())
        return;

    // The table's values, edits not yet sent included.
    QMap<QString, QString> mapValues;
    for (int i = 0; i < ui->twConfig->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pRow = ui->twConfig->topLevelItem(i);
        const int iType = pRow->data(1, Qt::UserRole).toInt();
        // The table holds display texts, the file raw values; on_pbLoad_clicked converts back with
        // shownValue, so the two conversions have to stay each other's counterpart.
        mapValues.insert(pRow->data(0, Qt::UserRole).toString(),
                         ParameterRules::rawValue(iType, pRow->text(1), m_parameterTexts));
    }
    const ConfigFile file = ConfigFile::of(pHandler->m_mapInfo, mapValues, QDateTime::currentDateTime());
    const SettingsFileWriter::Result result = file.save(sPath);
    if (!result.ok()) {
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei konnte nicht gespeichert werden:\n\n") +
                                writeFailureText(result, sPath));
        GlobalData::log(QStringLiteral(">>ERR: error writing config file \"%1\": %2").arg(sPath, result.sDetail));
    }
}

void Lorimet::on_pbLoad_clicked()
{
    if (!currentHandler())
        return;
    QDir().mkpath(configFolder());
    const QString sPath = m_pPrompt->getOpenFileName(this, tr("Gerätekonfiguration laden"), configFolder(),
                                                     tr("Gerätekonfiguration (*.cfg)"));
    // The dialog ran an event loop of its own; take the handler as it is now.
    ProtoHandlerBase* pHandler = currentHandler();
    if (sPath.isEmpty() || !pHandler)
        return;

    const ConfigFile file = ConfigFile::read(sPath);
    // Checked before the table is touched: on any mismatch the method returns and the rows, with
    // their edits, stay as they were.
    const ConfigFile::Identity identity = file.checkIdentity(pHandler->m_mapInfo);
    const QString sVersions = QStringLiteral("device = %1, file = %2").arg(identity.sDevice, identity.sFile);
    switch (identity.mismatch) {
    case ConfigFile::Mismatch::None:
        break;
    case ConfigFile::Mismatch::DeviceType:
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei konnte nicht geladen werden:\n\nDer Gerätetyp stimmt nicht "
                               "überein!\n\nGerät:\t") +
                                identity.sDevice + tr("\nDatei:\t") + identity.sFile);
        GlobalData::log(QStringLiteral(">>ERR: error reading config file \"%1\"!").arg(sPath));
        return;
    case ConfigFile::Mismatch::HwVersion:
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei konnte nicht geladen werden:\n\nDie Hardwareversion stimmt "
                               "nicht überein!\n\nGerät:\t") +
                                identity.sDevice + tr("\nDatei:\t") + identity.sFile);
        GlobalData::log(QStringLiteral(">>ERR: config file hardware version does not match to device!"));
        GlobalData::log(sVersions);
        return;
    case ConfigFile::Mismatch::SwVersion:
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei konnte nicht geladen werden:\n\nDie Softwareversion stimmt "
                               "nicht überein!\n\nGerät:\t") +
                                identity.sDevice + tr("\nDatei:\t") + identity.sFile);
        GlobalData::log(QStringLiteral(">>ERR: config file software version does not match to device!"));
        GlobalData::log(sVersions);
        return;
    }

    // The addresses currently known to the link, handed to the plan in the same form that
    // ruleContext uses for a manual edit.
    QSet<QString> setListed;
    for (const QString& sIp : m_pLink->addresses())
        setListed.insert(sIp);
    const ConfigPlan plan = ConfigPlan::forFile(*pHandler, file, m_parameterTexts, setListed);
    // Starting again from the handler drops edits not yet sent, so the result does not mix them
    // with the file's values.
    ui->twConfig->clear();
    fillConfigTable(pHandler);
    for (int i = 0; i < ui->twConfig->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = ui->twConfig->topLevelItem(i);
        const QString sKey = pRow->data(0, Qt::UserRole).toString();
        const int iType = pRow->data(1, Qt::UserRole).toInt();
        // The test is needed because value() gives an empty string for a missing key, which would
        // overwrite the text that the row has just received from the device.
        if (plan.m_mapValues.contains(sKey))
            pRow->setText(1, ParameterRules::shownValue(iType, plan.m_mapValues.value(sKey), m_parameterTexts));
    }
    ui->twConfig->resizeColumnToContents(0);
    const bool bIncomplete = plan.m_bIncomplete;
    QStringList lstRefused;
    // One line per refused entry: the pair ("Port", "99999") becomes Port:, a tab and "99999" in
    // quotes, so that blanks at the ends of a value can be seen.
    for (const auto& refused : plan.m_lstRefused)
        lstRefused << refused.first + QStringLiteral(":\t\"") + refused.second + QLatin1Char('"');

    // Neither message undoes the load: the accepted values are already in the table. An incomplete
    // file with refused values brings up both, one after the other.
    if (bIncomplete)
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei ist unvollständig:\n\n"
                               "Es konnten nicht alle Parameterwerte geladen werden!"));
    if (!lstRefused.isEmpty())
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Konfigurationsdatei enthält ungültige Werte.\nFür diese Parameter bleiben die "
                               "Werte des Gerätes:\n\n") +
                                lstRefused.join(QLatin1Char('\n')));
}
