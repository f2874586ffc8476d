// The device list as it fills from many small batches of replies in random order: each row at its
// sorted place, groups by type text and expanded, both columns as wide as their widest row, and all
// of it again after a new search has emptied the list; the window paints again after each batch,
// and the list no more than ten times a second while the replies come.
#include "lorimet.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHostAddress>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {
struct Device
{
    const char* pType;
    const char* pIp;
    const char* pDescription;
};

// Addresses whose text order differs from their numeric order, descriptions of very different widths.
const Device kDevices[] = {
    {"WXF", "192.168.0.100", "Halle 3"},    {"WXF", "192.168.0.9", "iiii"},
    {"WXF", "192.168.0.20", "Süd"},         {"WXF", "192.168.1.5", "Größe M"},
    {"WXF", "192.168.0.199", "Wexford"},    {"ZIZ", "192.168.0.31", "Pult 1"},
    {"ZIZ", "192.168.0.3", "WWWWWWWWWWWW"}, {"ZIZ", "192.168.2.250", "Pult 250"},
    {"Calder", "192.168.0.21", "Regie"},    {"Calder", "192.168.10.1", "Kreuzschiene Regie Nord"},
    {"Calder", "192.168.0.2", "M"},         {"Quay", "192.168.100.100", "Gateway"},
    {"BRV", "192.168.0.23", "Übergabe"},    {"DNM", "192.168.0.22", "Studio 2"},
};

QByteArray siteJson()
{
    QByteArray baDevices;
    for (const Device& device : kDevices) {
        baDevices += QByteArray(baDevices.isEmpty() ? "" : ",") + "{\"type\": \"" + device.pType + "\", \"ip\": \"" +
                     device.pIp + "\", \"description\": \"" + device.pDescription + "\"}";
    }
    // Every reply in a batch of its own, in random order.
    return "{\"replySpreadMs\": 300, \"defaults\": {\"mask\": \"255.255.0.0\"}, \"devices\": [" + baDevices + "]}";
}
// Counts the paints of the widget it watches.
class PaintCounter : public QObject
{
public:
    int iPaints = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++iPaints;
        return QObject::eventFilter(pObject, pEvent);
    }
};
} // namespace

class TstDeviceList : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { initSite(); }
    void init() { initFolder(); }
    void cleanup() { cleanFolder(); }

    void listBuiltRowByRow();

private:
    void checkList(int iDevices);
};

void TstDeviceList::listBuiltRowByRow()
{
    TestSite site;
    QVERIFY2(site.start(siteJson()), qPrintable(site.errorString()));
    makeWindow("[SEARCH]\nPING_ACTIVE=false\n");
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    // Without the stretch, the description column keeps exactly the width the list gives it.
    auto* pTree = widget<QTreeWidget>("twDevices");
    pTree->header()->setStretchLastSection(false);
    const int iDevices = int(sizeof kDevices / sizeof kDevices[0]);
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(),
                              QString::number(iDevices) + QStringLiteral(" Geräte gefunden."), 5000);
    checkList(iDevices);
    if (QTest::currentTestFailed())
        return;

    // The widest texts leave with their devices: the next search's list is measured anew.
    QVERIFY(site.command(QStringLiteral("set 192.168.0.3 identify false")));
    QVERIFY(site.command(QStringLiteral("set 192.168.10.1 identify false")));
    auto* pSearch = widget<QPushButton>("pbSearch");
    QTRY_VERIFY_WITH_TIMEOUT(pSearch->isEnabled(), 6000);
    PaintCounter counter;
    pTree->viewport()->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    pSearch->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(),
                              QString::number(iDevices - 2) + QStringLiteral(" Geräte gefunden."), 5000);
    // The click holds the list's paint for a tenth of a second, and from then on it paints once
    // in every tenth, twice where a column got wider (the view repaints what lies right of it
    // on its own). A slower machine only paints less often.
    QVERIFY2(counter.iPaints <= 2 * int(clock.elapsed() / 100) + 1,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.iPaints).arg(clock.elapsed())));
    pTree->viewport()->removeEventFilter(&counter);
    checkList(iDevices - 2);
}

void TstDeviceList::checkList(int iDevices)
{
    auto* pTree = widget<QTreeWidget>("twDevices");
    // Past the second broadcast pass, which lists nothing new.
    QTest::qWait(1500);
    // Paints held back for a batch, a search's click or the progress are let through again.
    QVERIFY(m_pWindow->updatesEnabled());
    QVERIFY(m_pWindow->statusBar()->updatesEnabled());
    for (const char* pName : {"gbSearch", "twDevices", "pbSearchStatus", "lDevicePic", "twDeviceInfo", "pbReadConfig"})
        QVERIFY2(widget<QWidget>(pName)->updatesEnabled(), pName);
    QStringList lstGroups;
    int iRows = 0;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        lstGroups << pGroup->text(0);
        QVERIFY2(pGroup->isExpanded(), qPrintable(pGroup->text(0)));
        QVERIFY(!pGroup->icon(0).isNull());
        for (int j = 1; j < pGroup->childCount(); ++j) {
            QVERIFY2(QHostAddress(pGroup->child(j - 1)->text(0)).toIPv4Address() <
                         QHostAddress(pGroup->child(j)->text(0)).toIPv4Address(),
                     qPrintable(pGroup->child(j)->text(0)));
        }
        iRows += pGroup->childCount();
    }
    QCOMPARE(iRows, iDevices);
    QCOMPARE(lstGroups, QStringList({QStringLiteral("Brevik"), QStringLiteral("Calder"), QStringLiteral("Dunmore"),
                                     QStringLiteral("Kestrel/Rurovizudad"), QStringLiteral("Quay Gateway"),
                                     QStringLiteral("Wexford")}));
    QCOMPARE(pTree->topLevelItem(5)->child(0)->text(0), QStringLiteral("192.168.0.9"));

    // What the view itself finds for the widest row of each column.
    for (int iColumn = 0; iColumn < 2; ++iColumn) {
        const int iListed = pTree->header()->sectionSize(iColumn);
        pTree->resizeColumnToContents(iColumn);
        QCOMPARE(iListed, pTree->header()->sectionSize(iColumn));
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstDeviceList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicelist.moc"
