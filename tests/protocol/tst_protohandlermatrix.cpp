/*
 * Checks what the three matrix handlers do with their device info, their picture and a
 * configuration that holds no fields beyond the common block. setDeviceInfo alone fills m_mapInfo,
 * while the picture path stays empty until updateImage is called. The last test takes the full
 * path from datagram to edited value to submitted bytes and shows that bytes without a field
 * survive it.
 */
#include "configdatagram.h"
#include "protohandlerbrevik.h"
#include "protohandlercalder.h"
#include "protohandlerdunmore.h"

#include <QHostAddress>
#include <QtTest>

using namespace TestDatagram;

class TstProtoHandlerMatrix : public QObject
{
    Q_OBJECT

private slots:
    void softwareVersion_data();
    void softwareVersion();
    void deviceInfo();
    void pictures();
    void onlyCommonBlock();
};

// A version of exactly eight characters is split into three pairs joined by dots, and its last two
// letters choose the variant: 010203ST gives 01.02.03 STD. A text of another length is shown as
// sent.
void TstProtoHandlerMatrix::softwareVersion_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");

    QTest::newRow("standard") << "010203ST"
                              << "01.02.03 STD";
    QTest::newRow("korval") << "020100KV"
                            << "02.01.00 KORVAL";
    QTest::newRow("merido") << "020100MD"
                            << "02.01.00 MERIDO";
    QTest::newRow("unknown variant keeps the space") << "010203XY"
                                                     << "01.02.03 ";
    QTest::newRow("not eight characters") << "1.2"
                                          << "1.2";
    QTest::newRow("nine characters") << "010203STD"
                                     << "010203STD";
    QTest::newRow("empty") << ""
                           << "";
}

void TstProtoHandlerMatrix::softwareVersion()
{
    QFETCH(QString, sent);
    QFETCH(QString, shown);

    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.20", "Calder", "3", sent, "Matrix", "Calder", "");
    QCOMPARE(handler.m_mapInfo.value("03_SW_VERSION"), shown);
    // The raw text is kept beside the formatted one.
    QCOMPARE(handler.m_sSwVersion, sent);
}

// The whole map is compared, so an additional key fails as well as a missing one. The description
// holds brackets and a colon like those in datagrams and must come through unaltered.
void TstProtoHandlerMatrix::deviceInfo()
{
    ProtoHandlerDunmore handler;
    handler.setDeviceInfo("192.168.0.21", "DNM", "3", "010203ST", "Rack)(ID:1", "Dunmore", "001A2B3C4D5E");
    const QMap<QString, QString> mapInfo = {{"00_DEVICE_TYPE", "Dunmore"},
                                            {"01_LOCAL_IP", "192.168.0.21"},
                                            {"02_HW_VERSION", "DNM.3"},
                                            {"03_SW_VERSION", "01.02.03 STD"},
                                            {"04_DESCRIPTION", "Rack)(ID:1"}};
    QCOMPARE(handler.m_mapInfo, mapInfo);
    QCOMPARE(handler.m_sDescription, QStringLiteral("Rack)(ID:1"));
}

void TstProtoHandlerMatrix::pictures()
{
    ProtoHandlerCalder calder;
    ProtoHandlerDunmore dunmore;
    ProtoHandlerBrevik brevik;
    // The casts give the list one element type, which a range-based loop over braces needs.
    for (ProtoHandlerBase* pHandler :
         {static_cast<ProtoHandlerBase*>(&calder), static_cast<ProtoHandlerBase*>(&dunmore),
          static_cast<ProtoHandlerBase*>(&brevik)}) {
        QVERIFY(pHandler->m_sImage.isEmpty());
        pHandler->updateImage();
    }
    QCOMPARE(calder.m_sImage, QStringLiteral(":/Lorimet/Resources/calder.png"));
    QCOMPARE(dunmore.m_sImage, QStringLiteral(":/Lorimet/Resources/dunmore.png"));
    QCOMPARE(brevik.m_sImage, QStringLiteral(":/Lorimet/Resources/brevik.png"));
}

void TstProtoHandlerMatrix::onlyCommonBlock()
{
    // Eight values after loading means that the filled ranges 70 to 80 and 82 to 91 produced no
    // field.
    ProtoHandlerBrevik handler;
    handler.setDeviceInfo("192.168.0.22", "BRV", "1", "010203ST", "", "Brevik", "");
    // Bytes the matrix does not know are carried unchanged.
    const QByteArray data =
        config("BRV", 100, commonBlock() + QVector<Patch>{{70, QByteArray(11, '\x7f')}, {82, QByteArray(10, '\x33')}});
    handler.processDatagram(data, QHostAddress("192.168.0.22"), 9000);
    QCOMPARE(handler.m_mapValues.size(), 8);
    QVERIFY(handler.getOptions(129).isEmpty());
    handler.m_mapValues["01_LOCAL_IP"] = "192.168.0.23";
    // The edit reaches bytes 58 to 61, while the filled ranges are compared with the datagram as
    // it was sent.
    QVERIFY(handler.submitConfig(nullptr, "192.168.0.22", true));
    QCOMPARE(handler.m_baConfig.mid(58, 4), bytes({192, 168, 0, 23}));
    QCOMPARE(handler.m_baConfig.mid(70, 11), data.mid(70, 11));
    QCOMPARE(handler.m_baConfig.mid(82, 10), data.mid(82, 10));
}

QTEST_GUILESS_MAIN(TstProtoHandlerMatrix)
#include "tst_protohandlermatrix.moc"
