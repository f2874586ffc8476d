// Each verdict of a restore's check, on a Wexford's datagrams built from byte tables.
#include "configdatagram.h"
#include "protohandlerwexford.h"
#include "restorecheck.h"

#include <QHostAddress>
#include <QtTest>

using namespace TestDatagram;

// Runs RestoreCheck::check() on backups that differ from a device's configuration in one respect
// per row, and compares the verdict. The handler gets its configuration the way a device delivers
// it, through processDatagram(), before the check is called. The verdict type is registered here
// because the data table stores it in a column and QFETCH reads it back.
Q_DECLARE_METATYPE(RestoreCheck::Verdict)

namespace {
QByteArray wexford(const QVector<Patch>& lstMore = {})
{
    return config("WXF", 104, commonBlock() + QVector<Patch>{{98, bytes({0x21, 0x00})}} + lstMore);
}
} // namespace

class TstRestoreCheck : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

void TstRestoreCheck::verdicts_data()
{
    QTest::addColumn<QByteArray>("baBackup");
    QTest::addColumn<RestoreCheck::Verdict>("verdict");

    QByteArray baDamaged = wexford({{20, QByteArray("Lager")}});
    // Index 21 is the second letter of the text put at 20, so "Lager" becomes "LXger".
    baDamaged[21] = 'X'; // the checksum stays that of "Lager"
    QTest::newRow("another description") << wexford({{20, QByteArray("Lager")}}) << RestoreCheck::Verdict::Restore;
    QTest::newRow("the device's own") << wexford() << RestoreCheck::Verdict::Identical;
    QTest::newRow("another device's MAC address")
        << wexford({{44, bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5f})}}) << RestoreCheck::Verdict::ForeignMac;
    QTest::newRow("damaged") << baDamaged << RestoreCheck::Verdict::BadChecksum;
    // The length stays 104 here, so the type alone decides; the next row keeps the type and
    // shortens the length to 100.
    QTest::newRow("another type") << config("DNM", 104, commonBlock()) << RestoreCheck::Verdict::ForeignType;
    QTest::newRow("shorter") << config("WXF", 100, commonBlock()) << RestoreCheck::Verdict::LengthDiffers;
    QTest::newRow("nothing") << QByteArray() << RestoreCheck::Verdict::NoConfiguration;
}

void TstRestoreCheck::verdicts()
{
    QFETCH(QByteArray, baBackup);
    QFETCH(RestoreCheck::Verdict, verdict);
    ProtoHandlerWexford handler;
    handler.setDeviceInfo("192.168.0.50", "WXF", "2", "1.05", "Hall", "Wexford", "");
    handler.processDatagram(wexford(), QHostAddress("192.168.0.50"), 9000);
    // Taken after the datagram has filled the handler and before the check. The copy keeps its
    // bytes even if the handler's array is changed later.
    const QByteArray baBefore = handler.m_baConfig;
    QCOMPARE(RestoreCheck::check(baBackup, handler), verdict);
    // The check reads, never changes, the device's handler.
    QCOMPARE(handler.m_baConfig, baBefore);
}

QTEST_GUILESS_MAIN(TstRestoreCheck)
#include "tst_restorecheck.moc"
