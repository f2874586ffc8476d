/*
 * Shows the backups found for one device and lets the user preview, delete or restore them.
 * setContext() supplies the handler and the window and fills the list; a click on a row then reads
 * that file and compares it with the values read from the device. A restore reads the file again,
 * passes it through RestoreCheck, asks the user and hands the datagram on by signal, so nothing is
 * sent from here. The file name kept in each row is the link from a list entry back to its file.
 */
#include "backuploader.h"

#include "ui_backuploader.h"

#include "backupfile.h"
#include "configchanges.h"
#include "configfile.h"
#include "datagrams.h"
#include "devicetyperegistry.h"
#include "globaldata.h"
#include "lorimet.h"
#include "parameterrules.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "restorecheck.h"
#include "userprompt.h"
#include "widgetprompt.h"

#include <QFile>
#include <QSettings>
#include <QTreeWidgetItem>

namespace {
// Column positions in twBackups. The order matters: fillBackupList() loops from ColumnCreated to
// ColumnSw to fit the widths, so a new column belongs inside that range if it is to be fitted too.
enum Column
{
    ColumnCreated,
    ColumnAuto,
    ColumnHw,
    ColumnSw,
    ColumnFile
};

// Rows hold bare file names; preview, restore and deletion all rebuild the path here, so they
// address the same folder.
QString backupPath(const QString& sName)
{
    return QLatin1String(BackupFile::kFolder) + QLatin1Char('/') + sName;
}

// What the user calls a type: its text where the registry knows the ID.
QString typeText(const QString& sTypeId)
{
    const DeviceType* pType = DeviceTypeRegistry::find(sTypeId);
    return pType ? pType->sTypeText : sTypeId;
}
} // namespace

BackupLoader::BackupLoader(QWidget* parent, UserPrompt* pPrompt)
    : QDialog(parent), ui(std::make_unique<Ui::backuploader>()), m_pPrompt(pPrompt)
{
    // m_pPrompt is what the methods use and is never null after this. m_pOwnPrompt only keeps the
    // fallback alive for as long as the dialog, while a prompt passed in stays with its owner.
    if (!m_pPrompt) {
        m_pOwnPrompt = std::make_unique<WidgetPrompt>();
        m_pPrompt = m_pOwnPrompt.get();
    }
    ui->setupUi(this);
    ui->twBackups->setRootIsDecorated(false);
    ui->twConfig->setRootIsDecorated(false);
    ui->tbComment->hide();
}

// Defined here because the unique_ptr to Ui::backuploader needs the complete type to delete it,
// and the header only declares it.
BackupLoader::~BackupLoader() = default;

// Has to be called before the dialog is useful: without a handler the list stays empty, and
// without either pointer preview and restore return early.
void BackupLoader::setContext(ProtoHandlerBase* pHandler, Lorimet* pWindow)
{
    m_pHandler = pHandler;
    m_pWindow = pWindow;
    fillBackupList();
}

void BackupLoader::fillBackupList()
{
    // The device's MAC address selects the files. With no handler the list is empty, and the two
    // clear() calls below still remove what an earlier device left behind.
    const QStringList lstFiles =
        m_pHandler ? BackupFile::list(QLatin1String(BackupFile::kFolder),
                                      m_pHandler->m_mapValues.value(QLatin1String(Protocol::Key::MacAddress)))
                   : QStringList();
    ui->twConfig->clear();
    ui->twBackups->clear();
    for (const QString& sName : lstFiles) {
        QSettings file(backupPath(sName), QSettings::IniFormat);
        auto* pRow = new QTreeWidgetItem(ui->twBackups);
        // A file without a save time still gets its row, marked as unknown, so it can be selected
        // and deleted like the others.
        const QString sCreated = ConfigFile::text(file.value(QLatin1String(ConfigFile::kSaveTimeKey)));
        pRow->setText(ColumnCreated, sCreated.isEmpty() ? tr("unbekannt") : sCreated);
        // A missing or non-numeric entry converts to 0 and shows as "Nein"; a number other than 0
        // and 1 leaves the cell empty.
        const int iMode = file.value(QLatin1String(BackupFile::kModeKey)).toInt();
        if (iMode == 1)
            pRow->setText(ColumnAuto, tr("Ja"));
        else if (iMode == 0)
            pRow->setText(ColumnAuto, tr("Nein"));
        pRow->setText(ColumnHw,
                      ConfigFile::text(file.value(ConfigFile::idKey(QLatin1String(Protocol::InfoKey::HwVersion)))));
        pRow->setText(ColumnSw,
                      ConfigFile::text(file.value(ConfigFile::idKey(QLatin1String(Protocol::InfoKey::SwVersion)))));
        pRow->setText(ColumnFile, sName);
    }
    for (int iColumn = ColumnCreated; iColumn <= ColumnSw; ++iColumn)
        ui->twBackups->resizeColumnToContents(iColumn);
}

void BackupLoader::hideComment()
{
    ui->tbComment->clear();
    ui->tbComment->hide();
}

void BackupLoader::on_pbAbort_clicked()
{
    close();
}

void BackupLoader::on_twBackups_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    ui->pbLoad->setEnabled(true);
    ui->pbDelete->setEnabled(true);
    ui->pbDeleteAll->setEnabled(true);
    // The buttons are already enabled at this point; only the preview needs the handler and the
    // window.
    if (!item || !m_pHandler || !m_pWindow)
        return;

    // Read from disk at each click, so the preview shows the file as it is now and no backup is
    // kept in memory.
    const BackupFile backup = BackupFile::read(backupPath(item->text(ColumnFile)));
    ui->twConfig->clear();
    const ParameterTexts& texts = m_pWindow->parameterTexts();
    // The dialog's catalog names a switched-off address in its own words.
    const QString sDisabled = tr(" (deaktiviert)");
    // The device's present parameters, whatever keys the file holds.
    for (auto it = m_pHandler->m_mapValues.cbegin(); it != m_pHandler->m_mapValues.cend(); ++it) {
        const QString& sKey = it.key();
        const int iType = m_pHandler->getType(sKey);
        // The file stores parameters under the short form of the key. A parameter the file lacks
        // gives an empty text, which is marked as a difference unless the device's value is empty
        // as well.
        const QString sValue = backup.m_mapConfig.value(ConfigFile::shortKey(sKey));
        auto* pRow = new QTreeWidgetItem(ui->twConfig);
        pRow->setText(0, texts.parameterName(sKey));
        pRow->setText(1, ParameterRules::shownValue(iType, sValue, texts, sDisabled));
        // The MAC address and fixed parameters get no item flags, so they appear greyed out among
        // the others.
        const bool bFixed = sKey == QLatin1String(Protocol::Key::MacAddress) || iType == Protocol::Type::Fixed;
        pRow->setFlags(bFixed ? Qt::NoItemFlags : Qt::ItemIsEnabled);
        // The comparison uses m_mapValuesRead rather than the m_mapValues being iterated.
        // on_pbLoad_clicked() takes the same map as its old side, so the red rows and the list of
        // changes start from the same device values.
        const QString sDevice = m_pHandler->m_mapValuesRead.value(sKey);
        if (sValue != sDevice) {
            // What a restore would change, and from what.
            pRow->setForeground(1, Qt::red);
            const QString sTip =
                tr("Aktueller Wert im Gerät: %1").arg(ParameterRules::shownValue(iType, sDevice, texts, sDisabled));
            pRow->setToolTip(0, sTip);
            pRow->setToolTip(1, sTip);
        }
    }

    if (!backup.m_sComment.isEmpty()) {
        ui->tbComment->clear();
        ui->tbComment->show();
        // Plain text: a comment is never read as markup.
        ui->tbComment->setPlainText(tr("Kommentar:") + QLatin1Char('\n') + QLatin1Char('"') + backup.m_sComment +
                                    QLatin1Char('"'));
    } else {
        // Needed when the row clicked before had a comment, which would otherwise stay visible
        // beside this backup.
        hideComment();
    }
    ui->twConfig->resizeColumnToContents(0);
    ui->twConfig->resizeColumnToContents(1);
}

// Keeps two texts apart: sText is translated and meant for the user, sReason goes to the log in
// English. The dialog stays open afterwards, so another backup can be chosen.
void BackupLoader::refuse(const QString& sFile, const QString& sText, const QString& sReason)
{
    GlobalData::log(QStringLiteral(">>ERR: backup file \"%1\" not restored: %2").arg(sFile, sReason));
    m_pPrompt->critical(this, tr("Fehler"), sText);
}

void BackupLoader::on_pbLoad_clicked()
{
    // Goes by the selection, not by the row last previewed, and an empty selection ends it
    // quietly.
    const QList<QTreeWidgetItem*> lstSelected = ui->twBackups->selectedItems();
    if (lstSelected.isEmpty() || !m_pHandler || !m_pWindow)
        return;
    const QString sName = lstSelected.first()->text(ColumnFile);
    // The file is read anew instead of reusing the preview, so the bytes checked here are the very
    // bytes emitted below.
    const BackupFile backup = BackupFile::read(backupPath(sName));
    const QByteArray& baBackup = backup.m_baBinary;
    const QByteArray& baDevice = m_pHandler->m_baConfig;
    const QString sIp = m_pWindow->currentIp();

    const QString sNoTransfer = tr("Es werden keine Daten übertragen.");
    // Compared byte for byte: two configurations often share a checksum sum.
    switch (RestoreCheck::check(baBackup, *m_pHandler)) {
    case RestoreCheck::Verdict::Identical:
        m_pPrompt->information(this, tr("Hinweis"),
                               tr("Backup und aktuelle Gerätekonfiguration sind identisch\n"
                                  "Eine erneute Übertragung ist nicht erforderlich."));
        return;
    case RestoreCheck::Verdict::NoConfiguration:
        refuse(sName, tr("Die Sicherungsdatei enthält keine gültige Gerätekonfiguration.\n") + sNoTransfer,
               QStringLiteral("no configuration datagram"));
        return;
    case RestoreCheck::Verdict::ForeignType: {
        // The backup passed the configuration test before its type was compared, so a type ID can
        // be read from it here.
        const QString sForeign = Protocol::configTypeId(baBackup);
        refuse(sName,
               tr("Die Sicherungsdatei enthält die Konfiguration eines anderen Gerätetyps:\n\n"
                  "Sicherung:\t\"%1\"\nGerät:\t\"%2\"\n\n")
                       .arg(typeText(sForeign), m_pHandler->m_sTypeText) +
                   sNoTransfer,
               QStringLiteral("configuration of type \"%1\", device type \"%2\"").arg(sForeign, m_pHandler->m_sTypeId));
        return;
    }
    case RestoreCheck::Verdict::LengthDiffers:
        refuse(sName,
               tr("Die Konfiguration der Sicherungsdatei passt nicht zum Gerät:\n\n"
                  "Sicherung:\t%1 Bytes\nGerät:\t%2 Bytes\n\n")
                       .arg(baBackup.size())
                       .arg(baDevice.size()) +
                   sNoTransfer,
               QStringLiteral("%1 bytes, device configuration %2 bytes").arg(baBackup.size()).arg(baDevice.size()));
        return;
    case RestoreCheck::Verdict::BadChecksum:
        refuse(sName,
               tr("Die Konfiguration der Sicherungsdatei ist beschädigt:\n\nDie Prüfsumme ist fehlerhaft!\n\n") +
                   sNoTransfer,
               QStringLiteral("checksum error"));
        return;
    case RestoreCheck::Verdict::ForeignMac:
        // Its file name may say otherwise: the datagram would give this device another one's MAC address.
        refuse(sName, tr("Die Sicherungsdatei gehört zu einem anderen Gerät.\n\n") + sNoTransfer,
               QStringLiteral("configuration of another device (MAC address)"));
        return;
    case RestoreCheck::Verdict::Restore:
        break;
    }

    // check() returns only a verdict, so the datagram is decoded again to get the values for the
    // list of changes.
    const RestoreCheck::Decoded restored = RestoreCheck::decode(baBackup, *m_pHandler);
    const QString sChanges = ConfigChanges::lines(m_pHandler->m_mapValuesRead, restored.mapValues, restored.mapTypes,
                                                  m_pWindow->parameterTexts())
                                 .join(QLatin1Char('\n'));
    // Anything other than Yes, closing the box included, sends nothing and leaves the dialog open.
    if (m_pPrompt->questionWithDetails(this, tr("Frage"),
                                       tr("Soll die ausgewählte Konfiguration\n"
                                          "wirklich in das Gerät übertragen werden ?"),
                                       sChanges) != QMessageBox::Yes)
        return;

    GlobalData::log(QStringLiteral(">>INFO: restoring backup file \"%1\" to %2...").arg(sName, sIp));
    // baBackup refers into the local backup object, which lives until this method returns. The
    // signal goes out before close(), while the dialog is still open.
    emit loadBackupClicked(baBackup);
    close();
}

void BackupLoader::on_pbDelete_clicked()
{
    const QList<QTreeWidgetItem*> lstSelected = ui->twBackups->selectedItems();
    if (lstSelected.isEmpty())
        return;
    if (m_pPrompt->question(this, tr("Frage"), tr("Soll die Datei wirklich gelöscht werden ?")) != QMessageBox::Yes)
        return;
    // The list is rebuilt from the folder rather than by dropping the row, so a file that could
    // not be removed shows up again.
    QFile::remove(backupPath(lstSelected.first()->text(ColumnFile)));
    fillBackupList();
    // Rebuilding the list lost the selection, so loading and deleting wait for the next click on a
    // row.
    ui->pbLoad->setEnabled(false);
    ui->pbDelete->setEnabled(false);
    hideComment();
    // Deleting all needs no selection and stays available as long as a backup is listed.
    if (ui->twBackups->topLevelItemCount() == 0)
        ui->pbDeleteAll->setEnabled(false);
}

void BackupLoader::on_pbDeleteAll_clicked()
{
    if (m_pPrompt->question(this, tr("Frage"),
                            tr("Sollen alle angezeigten Backupdateien wirklich gelöscht werden ?")) != QMessageBox::Yes)
        return;
    // A second question, because this removes every listed backup at once; both must be answered
    // with Yes.
    if (m_pPrompt->question(this, tr("Frage"), tr("Ganz sicher ?")) != QMessageBox::Yes)
        return;
    // Only what is listed: the current device's backups.
    for (int i = 0; i < ui->twBackups->topLevelItemCount(); ++i)
        QFile::remove(backupPath(ui->twBackups->topLevelItem(i)->text(ColumnFile)));
    // Reads the folder again and empties the preview, which may still show a deleted file.
    fillBackupList();
    ui->pbLoad->setEnabled(false);
    ui->pbDelete->setEnabled(false);
    ui->pbDeleteAll->setEnabled(false);
    hideComment();
    close();
}
