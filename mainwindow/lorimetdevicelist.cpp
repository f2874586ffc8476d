// Accepted devices, the grouped device list and the selection.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "devicelistdelegate.h"
#include "devicesearch.h"
#include "devicetyperegistry.h"
#include "logcategories.h"
#include "pingworker.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QHeaderView>

namespace {
constexpr int kSortKeyRole = Qt::UserRole;
// The ping monitor's last report of the row's device: absent, true or false.
constexpr int kPingStateRole = Qt::UserRole + 1;

// Sort key of a device row: its address as one number, which orders as the zero-filled padIp
// form ("192.168.000.020") does, so that .9 stands before .20 and .100.
qulonglong addressKey(const QString& sIp)
{
    // Read in place: thousands of rows get their key in one batch.
    qulonglong iKey = 1;
    int iParts = 0;
    int iPart = 0;
    bool bDigits = true;
    for (int i = 0; i <= sIp.size(); ++i) {
        if (i == sIp.size() || sIp.at(i) == QLatin1Char('.')) {
            if (++iParts > 4)
                return 0;
            // A part that is no number counts as 0.
            iKey = iKey * 1000 + qulonglong(bDigits ? iPart : 0);
            iPart = 0;
            bDigits = true;
            continue;
        }
        const int iDigit = sIp.at(i).unicode() - '0';
        if (iDigit < 0 || iDigit > 9)
            bDigits = false;
        else
            iPart = qMin(999, iPart * 10 + iDigit);
    }
    return iParts == 4 ? iKey : 0;
}

const char kIconNoMonitor[] = ":/Lorimet/Resources/lan.png";
const char kIconUnknown[] = ":/Lorimet/Resources/lan_unknown.png";
const char kIconReachable[] = ":/Lorimet/Resources/lan_ok.png";
const char kIconUnreachable[] = ":/Lorimet/Resources/lan_err.png";
} // namespace

void Lorimet::onDeviceFound(const QString& sIp)
{
    ProtoHandlerBase* pHandler = m_pLink->handler(sIp);
    if (!pHandler)
        return;
    qCDebug(lcWindow).noquote() << QStringLiteral("Gerät gefunden mit IP=") + sIp + QStringLiteral(", ID=") +
                                       pHandler->m_sTypeId + QStringLiteral(", HW=") + pHandler->m_sHwVersion +
                                       QStringLiteral(", SW=") + pHandler->m_sSwVersion + QStringLiteral(", DESC=") +
                                       pHandler->m_sDescription;
    ++m_iFoundDevices;
    m_lstUnlistedIps.append(sIp);

    if (m_bAddFoundToList || m_bRangeSearchRunning) {
        m_lstIpList.append(sIp);
        m_lstIpList.removeDuplicates();
        m_bAddFoundToList = false;
        m_pSearch->setDirectList(m_lstIpList);
    }
}

// Only devices accepted since the last rebuild cost anything here: each gets its row at its
// sorted place, and rows already listed are left alone.
void Lorimet::rebuildDeviceTree(bool bShowCount)
{
    QStringList lstUnlisted;
    lstUnlisted.swap(m_lstUnlistedIps);
    watchList();
    // A group's new rows join in runs, one insert for the rows that fall between the same two
    // listed ones: the view hears of a run once, not of every row. They are sorted by keys kept
    // beside them; read from the rows, every comparison would cost two lookups.
    using KeyedRow = QPair<qulonglong, QTreeWidgetItem*>;
    QMap<QTreeWidgetItem*, QVector<KeyedRow>> mapNewRows;
    for (const QString& sIp : qAsConst(lstUnlisted)) {
        if (m_hashDeviceRows.contains(sIp))
            continue;
        ProtoHandlerBase* pHandler = m_pLink->handler(sIp);
        if (!pHandler)
            continue;
        QTreeWidgetItem* pRow = newDeviceRow(pHandler, sIp);
        m_hashDeviceRows.insert(sIp, pRow);
        mapNewRows[groupRow(pHandler)].append({rowKey(pRow), pRow});
    }
    bool bWider = false;
    for (auto it = mapNewRows.begin(); it != mapNewRows.end(); ++it) {
        QVector<KeyedRow>& lstRows = it.value();
        std::sort(lstRows.begin(), lstRows.end(),
                  [](const KeyedRow& a, const KeyedRow& b) { return a.first < b.first; });
        QTreeWidgetItem* pGroup = it.key();
        for (int i = 0; i < lstRows.size();) {
            const int iAt = sortedPlace(pGroup, lstRows.at(i).first);
            const qulonglong iNextKey = iAt < pGroup->childCount() ? rowKey(pGroup->child(iAt)) : ~0ULL;
            QList<QTreeWidgetItem*> lstRun{lstRows.at(i).second};
            int iEnd = i + 1;
            for (; iEnd < lstRows.size() && lstRows.at(iEnd).first < iNextKey; ++iEnd)
                lstRun.append(lstRows.at(iEnd).second);
            pGroup->insertChildren(iAt, lstRun);
            i = iEnd;
        }
        for (const KeyedRow& row : qAsConst(lstRows))
            bWider = measureListRow(row.second) || bWider;
    }
    if (bWider)
        fitListColumns();

    // A batch that brought no new device leaves the status bar to the workflow that owns it
    // (a read or a transfer in progress).
    if (!bShowCount && lstUnlisted.isEmpty())
        return;
    QString sCount;
    if (m_iFoundDevices == 0)
        sCount = QStringLiteral("Kein Gerät gefunden.");
    else if (m_iFoundDevices == 1)
        sCount = QStringLiteral("1 Gerät gefunden.");
    else
        sCount = QString::number(m_iFoundDevices) + QStringLiteral(" Geräte gefunden.");
    if (statusBar()->currentMessage() != sCount)
        statusBar()->showMessage(sCount);

    QTreeWidget* pTree = ui->twDevices;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        pTree->topLevelItem(i)->setExpanded(true);
}

// Puts the row of device sIp at its sorted place in its group: a new row, or the row listed
// under sOldIp when the device's address has changed, which keeps its description and icon.
void Lorimet::placeDeviceRow(const QString& sIp, const QString& sOldIp)
{
    ProtoHandlerBase* pHandler = m_pLink->handler(sIp);
    if (!pHandler)
        return;
    watchList();
    QTreeWidgetItem* pRow = nullptr;
    if (!sOldIp.isEmpty() && sOldIp != sIp) {
        // A row still listed under the new address belonged to a device that is gone.
        delete m_hashDeviceRows.take(sIp);
        pRow = m_hashDeviceRows.take(sOldIp);
    } else {
        pRow = m_hashDeviceRows.take(sIp);
    }
    if (pRow) {
        if (QTreeWidgetItem* pParent = pRow->parent())
            pParent->removeChild(pRow);
        pRow->setText(0, sIp);
        pRow->setData(0, kSortKeyRole, addressKey(sIp));
    } else {
        pRow = newDeviceRow(pHandler, sIp);
    }
    QTreeWidgetItem* pGroup = groupRow(pHandler);
    pGroup->insertChild(sortedPlace(pGroup, rowKey(pRow)), pRow);
    m_hashDeviceRows.insert(sIp, pRow);
    if (measureListRow(pRow))
        fitListColumns();
}

// A row not yet in the list: texts and icon are set before it joins the tree, where each change
// would cost a signal.
QTreeWidgetItem* Lorimet::newDeviceRow(ProtoHandlerBase* pHandler, const QString& sIp)
{
    auto* pRow = new QTreeWidgetItem;
    // A leaf for good: the view need not ask it for children whenever it lays out the list.
    pRow->setFlags(pRow->flags() | Qt::ItemNeverHasChildren);
    if (m_pPingWorker) {
        pRow->setIcon(0, sharedIcon(QLatin1String(kIconUnknown)));
        m_pPingWorker->resetDevice(sIp);
    } else {
        pRow->setIcon(0, sharedIcon(QLatin1String(kIconNoMonitor)));
    }
    pRow->setText(1, pHandler->m_sDescription);
    pRow->setText(0, sIp);
    pRow->setData(0, kSortKeyRole, addressKey(sIp));
    return pRow;
}

// Where a row of sort key iKey goes among the group's rows: after every row of a lower or equal key.
int Lorimet::sortedPlace(const QTreeWidgetItem* pGroup, qulonglong iKey)
{
    int iLow = 0;
    int iHigh = pGroup->childCount();
    while (iLow < iHigh) {
        const int iMiddle = (iLow + iHigh) / 2;
        if (iKey < rowKey(pGroup->child(iMiddle)))
            iHigh = iMiddle;
        else
            iLow = iMiddle + 1;
    }
    return iLow;
}

qulonglong Lorimet::rowKey(const QTreeWidgetItem* pRow)
{
    return pRow->data(0, kSortKeyRole).toULongLong();
}

// Set up once, before the list gets its first row.
void Lorimet::watchList()
{
    if (m_pListWatch)
        return;
    // Not tied to the window itself: the tree empties itself once more when it is destroyed,
    // after these members are gone.
    m_pListWatch = std::make_unique<QObject>();
    QAbstractItemModel* pModel = ui->twDevices->model();
    connect(pModel, &QAbstractItemModel::modelAboutToBeReset, m_pListWatch.get(), [this]() { forgetListRows(); });
    // A text changed in place (a description after a transfer) may need more room.
    connect(pModel, &QAbstractItemModel::dataChanged, m_pListWatch.get(),
            [this](const QModelIndex& index, const QModelIndex&, const QVector<int>& lstRoles) {
                // An icon the ping monitor changed takes no room of its own.
                if (!lstRoles.isEmpty() && !lstRoles.contains(Qt::DisplayRole))
                    return;
                QTreeWidgetItem* pGroup =
                    index.parent().isValid() ? ui->twDevices->topLevelItem(index.parent().row()) : nullptr;
                QTreeWidgetItem* pRow = pGroup ? pGroup->child(index.row()) : nullptr;
                if (pRow && measureListRow(pRow))
                    fitListColumns();
            });
    // Every row is one line and an icon of the view's size. Said so, the view stops measuring
    // all rows above one whose icon changes, which with thousands of rows and the ping
    // monitor's reports grows with the square of the list.
    ui->twDevices->setUniformRowHeights(true);
    // Its frame and rows cover all of it: said so, a paint of the list no longer paints the
    // search group behind it first, about an eighth of every paint while replies come.
    ui->twDevices->setAutoFillBackground(true);
    ui->twDevices->setItemDelegate(new DeviceListDelegate(ui->twDevices));
}

// The group row of the handler's type, made at its place among the groups (by type text) if missing.
QTreeWidgetItem* Lorimet::groupRow(ProtoHandlerBase* pHandler)
{
    QTreeWidget* pTree = ui->twDevices;
    QTreeWidgetItem* pGroup = m_mapGroupItems.value(pHandler->m_sTypeText);
    if (pGroup && pTree->indexOfTopLevelItem(pGroup) >= 0)
        return pGroup;

    pGroup = new QTreeWidgetItem(QStringList{pHandler->m_sTypeText});
    if (const DeviceType* pType = DeviceTypeRegistry::find(pHandler->m_sTypeId))
        pGroup->setIcon(0, sharedIcon(pType->sListIcon));
    int iAt = 0;
    while (iAt < pTree->topLevelItemCount() && pTree->topLevelItem(iAt)->text(0) <= pHandler->m_sTypeText)
        ++iAt;
    pTree->insertTopLevelItem(iAt, pGroup);
    pGroup->setExpanded(true);
    m_mapGroupItems.insert(pHandler->m_sTypeText, pGroup);
    if (measureListRow(pGroup))
        fitListColumns();
    return pGroup;
}

// Widths as resizeColumnToContents finds them, kept up row by row over all rows; true when a
// column got wider. Device rows share their icon and indentation, so one is measured only when
// its text is wider than every one before.
bool Lorimet::measureListRow(QTreeWidgetItem* pRow)
{
    QTreeWidget* pTree = ui->twDevices;
    pTree->ensurePolished();
    const QFontMetrics metrics = pTree->fontMetrics();
    QTreeWidgetItem* pParent = pRow->parent();
    int* aiTextWidth[] = {&m_iAddressTextWidth, &m_iDescriptionTextWidth};
    int* aiColumnWidth[] = {&m_iAddressColumnWidth, &m_iDescriptionColumnWidth};
    bool bWider = false;
    QModelIndex index;
    for (int iColumn = 0; iColumn < 2; ++iColumn) {
        if (pParent) {
            const int iTextWidth = listTextWidth(metrics, pRow->text(iColumn));
            if (iTextWidth <= *aiTextWidth[iColumn])
                continue;
            *aiTextWidth[iColumn] = iTextWidth;
        }
        if (!index.isValid()) {
            const QAbstractItemModel* pModel = pTree->model();
            index = pParent ? pModel->index(pParent->indexOfChild(pRow), 0,
                                            pModel->index(pTree->indexOfTopLevelItem(pParent), 0))
                            : pModel->index(pTree->indexOfTopLevelItem(pRow), 0);
        }
        int iWidth = pTree->sizeHintForIndex(index.sibling(index.row(), iColumn)).width();
        if (iColumn == 0)
            iWidth += pTree->indentation() * ((pParent ? 1 : 0) + (pTree->rootIsDecorated() ? 1 : 0));
        if (iWidth > *aiColumnWidth[iColumn]) {
            *aiColumnWidth[iColumn] = iWidth;
            bWider = true;
        }
    }
    return bWider;
}

// Texts that differ only in their digits (addresses, "Halle 12") are equally wide where all ten
// digits are, and share one measurement.
int Lorimet::listTextWidth(const QFontMetrics& metrics, const QString& sText)
{
    if (m_iDigitsAlike < 0) {
        const QFontMetricsF exact(ui->twDevices->font());
        m_iDigitsAlike = 1;
        for (char c = '1'; c <= '9'; ++c) {
            if (exact.horizontalAdvance(QLatin1Char(c)) != exact.horizontalAdvance(QLatin1Char('0')))
                m_iDigitsAlike = 0;
        }
    }
    QString sKey = sText;
    if (m_iDigitsAlike) {
        for (QChar& c : sKey) {
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                c = QLatin1Char('0');
        }
    }
    auto it = m_mapTextWidths.constFind(sKey);
    if (it == m_mapTextWidths.constEnd())
        it = m_mapTextWidths.insert(sKey, metrics.horizontalAdvance(sText));
    return it.value();
}

void Lorimet::fitListColumns()
{
    QHeaderView* pHeader = ui->twDevices->header();
    const int aiWidth[] = {m_iAddressColumnWidth, m_iDescriptionColumnWidth};
    for (int iColumn = 0; iColumn < 2; ++iColumn)
        pHeader->resizeSection(iColumn,
                               qMax(aiWidth[iColumn], pHeader->isHidden() ? 0 : pHeader->sectionSizeHint(iColumn)));
}

// The list was emptied (a new search): its rows are gone, and every device still known is listed anew.
void Lorimet::forgetListRows()
{
    m_hashDeviceRows.clear();
    m_mapGroupItems.clear();
    m_lstUnlistedIps = m_pLink->addresses();
    m_mapTextWidths.clear();
    m_iDigitsAlike = -1;
    m_iAddressTextWidth = 0;
    m_iDescriptionTextWidth = 0;
    m_iAddressColumnWidth = 0;
    m_iDescriptionColumnWidth = 0;
}

QIcon Lorimet::sharedIcon(const QString& sPath)
{
    auto it = m_mapIcons.find(sPath);
    if (it == m_mapIcons.end())
        it = m_mapIcons.insert(sPath, QIcon(sPath));
    return it.value();
}

void Lorimet::on_pingStateChanged(QString sIp, bool bState)
{
    // Every device reports every period; only a change is worth the view's repaint.
    QTreeWidgetItem* pRow = m_hashDeviceRows.value(sIp);
    if (!pRow)
        return;
    const QVariant state = pRow->data(0, kPingStateRole);
    if (state.isValid() && state.toBool() == bState)
        return;
    // The monitor reports a round in several parts: they share the list's next paint.
    throttleListPaint();
    pRow->setData(0, kPingStateRole, bState);
    pRow->setIcon(0, sharedIcon(QLatin1String(bState ? kIconReachable : kIconUnreachable)));
}

void Lorimet::on_twDevices_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    ui->twDeviceInfo->clear();
    ui->twConfig->clear();
    ui->tbDatagram->clear();

    ProtoHandlerBase* pHandler = item ? m_pLink->handler(item->text(0)) : nullptr;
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

    // The firmware check is for the Calder alone, and only where the installation asks for it.
    const bool bCalder =
        pHandler->m_mapInfo.value(QLatin1String(Protocol::InfoKey::DeviceType)) == QLatin1String("Calder");
    ui->pbTest->setVisible(m_bTestButton && !bCalder);
    ui->pbFirmwareUpdate->setVisible(m_bFirmwareButton && bCalder);
}
