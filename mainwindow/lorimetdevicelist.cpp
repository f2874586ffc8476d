// Accepted devices, the grouped device list and the selection.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "devicetyperegistry.h"
#include "globaldata.h"
#include "iptext.h"
#include "pingworker.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"

#include <QDebug>
#include <QSet>
#include <QTreeWidgetItemIterator>

namespace {
QTreeWidgetItem* findRow(QTreeWidget* pTree, const QString& sText)
{
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        if ((*it)->text(0) == sText)
            return *it;
    }
    return nullptr;
}
} // namespace

void Lorimet::on_newDevice(QString sIp, QString sType, QString sHwVer, QString sSwVer, QString sDescr, QString sHwAddr,
                           bool bBroadcast)
{
    Q_UNUSED(bBroadcast)
    qDebug().noquote() << QStringLiteral("Gerät gefunden mit IP=") + sIp + QStringLiteral(", ID=") + sType +
                              QStringLiteral(", HW=") + sHwVer + QStringLiteral(", SW=") + sSwVer +
                              QStringLiteral(", DESC=") + sDescr + QStringLiteral(", MAC=") + sHwAddr;
    GlobalData::log(QStringLiteral(">>INFO: found device IP=") + sIp + QStringLiteral(", ID=") + sType +
                    QStringLiteral(", HW=") + sHwVer + QStringLiteral(", SW=") + sSwVer + QStringLiteral(", DESC=\"") +
                    sDescr + QStringLiteral("\" MAC=") + sHwAddr);

    const QString sTypeText = m_mapDeviceTypes.value(sType);
    if (sTypeText.isEmpty() || m_mapHandlers.contains(sIp))
        return;

    ++m_iFoundDevices;
    if (!m_pFactory)
        m_pFactory = new ProtoHandlerFabr(this);
    ProtoHandlerBase* pHandler = m_pFactory->createHandler(sIp, sType, sHwVer, sSwVer, sDescr, sTypeText, sHwAddr);
    if (pHandler) {
        connect(pHandler, &ProtoHandlerBase::newConfig, this, &Lorimet::on_newConfig);
        connect(pHandler, &ProtoHandlerBase::writeConfigState, this, &Lorimet::on_writeConfig);
        m_mapHandlers.insert(sIp, pHandler);
    }

    if (m_bAddFoundToList || m_bRangeSearchRunning) {
        m_lstIpList.append(sIp);
        m_lstIpList.removeDuplicates();
        m_bAddFoundToList = false;
    }
}

void Lorimet::rebuildDeviceTree()
{
    QTreeWidget* pTree = ui->twDevices;
    QSet<QString> setListed;
    for (QTreeWidgetItemIterator it(pTree); *it; ++it)
        setListed.insert((*it)->text(0));

    for (ProtoHandlerBase* pHandler : qAsConst(m_mapHandlers)) {
        QTreeWidgetItem* pGroup = m_mapGroupItems.value(pHandler->m_sTypeText);
        if (!pGroup || pTree->indexOfTopLevelItem(pGroup) < 0) {
            pGroup = new QTreeWidgetItem(pTree, QStringList{pHandler->m_sTypeText});
            const DeviceType* pType = DeviceTypeRegistry::find(pHandler->m_sTypeId);
            if (pType)
                pGroup->setIcon(0, QIcon(pType->sListIcon));
            m_mapGroupItems.insert(pHandler->m_sTypeText, pGroup);
        }
        if (setListed.contains(pHandler->m_sIp))
            continue;
        setListed.insert(pHandler->m_sIp);
        auto* pRow = new QTreeWidgetItem(pGroup, QStringList{pHandler->m_sIp, pHandler->m_sDescription});
        if (m_pPingWorker) {
            pRow->setIcon(0, QIcon(QStringLiteral(":/Lorimet/Resources/lan_unknown.png")));
            m_pPingWorker->resetDevice(pHandler->m_sIp);
        } else {
            pRow->setIcon(0, QIcon(QStringLiteral(":/Lorimet/Resources/lan.png")));
        }
    }

    if (m_iFoundDevices == 0)
        statusBar()->showMessage(QStringLiteral("Kein Gerät gefunden."));
    else if (m_iFoundDevices == 1)
        statusBar()->showMessage(QStringLiteral("1 Gerät gefunden."));
    else
        statusBar()->showMessage(QString::number(m_iFoundDevices) + QStringLiteral(" Geräte gefunden."));

    // Every device row sorts by its zero-filled address, rows of earlier batches too,
    // so that .9 stands before .20 and .100 whenever they arrived.
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        if ((*it)->parent())
            (*it)->setText(0, IpText::padIp((*it)->text(0)));
    }
    pTree->sortItems(0, Qt::AscendingOrder);
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        if ((*it)->parent())
            (*it)->setText(0, IpText::unpadIp((*it)->text(0)));
    }
    pTree->expandAll();
    pTree->resizeColumnToContents(0);
    pTree->resizeColumnToContents(1);
}

void Lorimet::on_pingStateChanged(QString sIp, bool bState)
{
    if (QTreeWidgetItem* pRow = findRow(ui->twDevices, sIp))
        pRow->setIcon(0, QIcon(bState ? QStringLiteral(":/Lorimet/Resources/lan_ok.png")
                                      : QStringLiteral(":/Lorimet/Resources/lan_err.png")));
}

void Lorimet::on_twDevices_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    ui->twDeviceInfo->clear();
    ui->twConfig->clear();
    ui->tbDatagram->clear();

    ProtoHandlerBase* pHandler = item ? m_mapHandlers.value(item->text(0)) : nullptr;
    if (!pHandler) {
        ui->lDevicePic->clear();
        ui->pbReadConfig->setEnabled(false);
        return;
    }

    for (auto it = pHandler->m_mapInfo.cbegin(); it != pHandler->m_mapInfo.cend(); ++it) {
        auto* pRow = new QTreeWidgetItem(
            ui->twDeviceInfo, QStringList{m_parameterTexts.parameterName(it.key()), QStringLiteral(": ") + it.value()});
        pRow->setFlags(Qt::ItemIsEnabled);
    }
    ui->lDevicePic->setPixmap(QPixmap(pHandler->m_sImage));
    ui->twDeviceInfo->resizeColumnToContents(0);

    m_sCurrentIp = item->text(0);
    ui->pbReadConfig->setEnabled(true);

    if (pHandler->m_mapInfo.value(QLatin1String(Protocol::InfoKey::DeviceType)) == QLatin1String("Calder"))
        ui->pbTest->hide();
    else
        ui->pbTest->setVisible(m_bTestButton);
}
