/*
 * Feeds hand-built WXF configuration datagrams to ProtoHandlerWexford and checks the values, types
 * and offsets it fills in, then the bytes it prepares when an edited configuration is submitted.
 * datagram() lays the bytes under test over a common block, and load() hands the result to the
 * handler as if it had come from the device. init() makes a new handler before each test function
 * and data row, so the order of load() calls matters within a test, but nothing carries over to
 * the next.
 */
#include "configdatagram.h"
#include "protohandlerwexford.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

using namespace TestDatagram;

class TstProtoHandlerWexford : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void modules_data();
    void modules();
    void unknownModuleKeepsValue();
    void redundancyEdit();
    void foreignTypeIdIgnored();
    void options();

private:
    static QByteArray datagram(int iModules12, int iModules34, const QByteArray& baRedundancy = bytes({0, 0, 0, 0}))
    {
        return config("WXF", 104,
                      commonBlock() + QVector<Patch>{{76, baRedundancy}, {98, bytes({iModules12, iModules34})}});
    }
    void load(const QByteArray& data) { m_pHandler->processDatagram(data, QHostAddress("192.168.0.199"), 9000); }

    QScopedPointer<ProtoHandlerWexford> m_pHandler;
};

void TstProtoHandlerWexford::init()
{
    m_pHandler.reset(new ProtoHandlerWexford);
    m_pHandler->setDeviceInfo("192.168.0.199", "WXF", "2", "1.05", "Hall", "Wexford", "");
}

void TstProtoHandlerWexford::modules_data()
{
    QTest::addColumn<int>("byte98");
    QTest::addColumn<int>("byte99");
    QTest::addColumn<QStringList>("values");

    // Each byte holds two slots, low nibble first: 0x21 gives code 1 (INPUT_32x) to module 1 and
    // code 2 (OUTPUT_8x) to module 2.
    QTest::newRow("input, output, none, none") << 0x21 << 0x00 << QStringList{"INPUT_32x", "OUTPUT_8x", "NONE", "NONE"};
    QTest::newRow("upper slots") << 0x00 << 0x12 << QStringList{"NONE", "NONE", "OUTPUT_8x", "INPUT_32x"};
    // Codes 5, 3 and 15 have no name, so with nothing read before, their slots hold an empty text.
    QTest::newRow("unknown code on first reading") << 0x05 << 0xf3 << QStringList{"", "NONE", "", ""};
}

void TstProtoHandlerWexford::modules()
{
    QFETCH(int, byte98);
    QFETCH(int, byte99);
    QFETCH(QStringList, values);

    load(datagram(byte98, byte99));
    const QStringList lstKeys = {"21_MODULE_1", "22_MODULE_2", "23_MODULE_3", "24_MODULE_4"};
    const QList<int> lstOffsets = {98, 98, 99, 99};
    for (int i = 0; i < 4; ++i) {
        // The default tells a missing key from a slot whose value is empty, as the last row
        // expects.
        QCOMPARE(m_pHandler->m_mapValues.value(lstKeys.at(i), "<absent>"), values.at(i));
        QCOMPARE(m_pHandler->getType(lstKeys.at(i)), 255);
        QCOMPARE(m_pHandler->m_mapOffsets.value(lstKeys.at(i)), lstOffsets.at(i));
    }
    QCOMPARE(m_pHandler->m_mapValues.value("20_REDUNDANCY_IP"), QStringLiteral("0.0.0.0"));
    QCOMPARE(m_pHandler->getType("20_REDUNDANCY_IP"), 2);
    QCOMPARE(m_pHandler->m_mapOffsets.value("20_REDUNDANCY_IP"), 76);
}

void TstProtoHandlerWexford::unknownModuleKeepsValue()
{
    load(datagram(0x21, 0x00));
    // The low nibble 15 is unknown, so module 1 keeps the INPUT_32x of the first datagram, while
    // module 2 is read again from code 2.
    load(datagram(0x2f, 0x00));
    QCOMPARE(m_pHandler->m_mapValues.value("21_MODULE_1"), QStringLiteral("INPUT_32x"));
    QCOMPARE(m_pHandler->m_mapValues.value("22_MODULE_2"), QStringLiteral("OUTPUT_8x"));
}

void TstProtoHandlerWexford::redundancyEdit()
{
    // The low nibble of 0x1f is an unknown code: a write has to send it back unchanged.
    const QByteArray data = datagram(0x21, 0x1f, bytes({0, 0, 0, 0}));
    load(data);
    QVERIFY(!m_pHandler->submitConfig(nullptr, "192.168.0.199", false));

    m_pHandler->m_mapValues["20_REDUNDANCY_IP"] = "10.0.0.2";
    // Fixed values are shown, never written.
    m_pHandler->m_mapValues["21_MODULE_1"] = "OUTPUT_8x";
    QVERIFY(m_pHandler->submitConfig(nullptr, "192.168.0.199", true));
    const QByteArray sent = m_pHandler->m_baConfig;
    QCOMPARE(sent.mid(76, 4), bytes({10, 0, 0, 2}));
    QCOMPARE(sent.mid(98, 2), data.mid(98, 2));
    // Besides the address at 76 to 79, only 101 and 102 may differ: the checksum, at length - 3
    // and length - 2 of 104 bytes.
    for (int iOffset : differences(data, sent))
        QVERIFY2((iOffset >= 76 && iOffset <= 79) || iOffset == 101 || iOffset == 102,
                 qPrintable(QString::number(iOffset)));
    QVERIFY(m_pHandler->checkChecksum());
}

void TstProtoHandlerWexford::foreignTypeIdIgnored()
{
    QSignalSpy spyConfig(m_pHandler.data(), &ProtoHandlerBase::newConfig);
    load(config("WXG", 104, commonBlock() + QVector<Patch>{{98, bytes({0x21, 0})}}));
    QVERIFY(m_pHandler->m_mapValues.isEmpty());
    QVERIFY(m_pHandler->m_baConfig.isEmpty());
    // Not this device's configuration: nothing to show.
    QCOMPARE(spyConfig.count(), 0);
    const QByteArray own = datagram(0x21, 0x00);
    load(own);
    load(config("Calder", 104, commonBlock() + QVector<Patch>{{76, bytes({10, 0, 0, 9})}}));
    QCOMPARE(spyConfig.count(), 1);
    QCOMPARE(m_pHandler->m_baConfig, own);
    QCOMPARE(m_pHandler->m_mapValues.value("20_REDUNDANCY_IP"), QStringLiteral("0.0.0.0"));
}

void TstProtoHandlerWexford::options()
{
    for (int iType : {0, 2, 129, 130, 131, 255})
        QVERIFY(m_pHandler->getOptions(iType).isEmpty());
}

QTEST_GUILESS_MAIN(TstProtoHandlerWexford)
#include "tst_protohandlerwexford.moc"
