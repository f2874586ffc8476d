/*
 * Checks the protocol layer from raw bytes up to handler objects: leading markers are stripped,
 * identification replies split into fields, text decoded, requests built and configuration
 * datagrams recognised. The type ID links the parts, being what a reply or configuration carries,
 * what the registry looks up and what the factory uses to choose a handler class. Most tests are
 * table driven, with a _data slot supplying rows to the slot of the same name, so a new case
 * usually needs just a row. The tests share no state; each factory test creates its own factory.
 */
#include "datagrams.h"
#include "devicetyperegistry.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"

#include <QtTest>

using namespace Protocol;

class TstProtocolDatagrams : public QObject
{
    Q_OBJECT

private slots:
    void markers_data();
    void markers();
    void identification_data();
    void identification();
    void datagramText_data();
    void datagramText();
    void requests();
    void configRecognition_data();
    void configRecognition();
    void registry();
    void typeTableLog();
    void factory_data();
    void factory();
    void factoryParentsHandlers();
};

void TstProtocolDatagrams::markers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("broadcast");

    QTest::newRow("none") << QByteArray("(CF:Quay;") << QByteArray("(CF:Quay;") << false;
    QTest::newRow("broadcast") << QByteArray("(CB)(ok)") << QByteArray("(ok)") << true;
    QTest::newRow("unicast") << QByteArray("(CU)(ok)") << QByteArray("(ok)") << false;
    // The hardware address marker is skipped as a block of 17 bytes: four of start, twelve digits
    // and the closing bracket.
    QTest::newRow("hardware address") << QByteArray("(CD:001A2B3C4D5E)(CF:Quay;") << QByteArray("(CF:Quay;") << false;
    QTest::newRow("broadcast then hardware address")
        << QByteArray("(CB)(CD:001A2B3C4D5E)(ID:Quay;7;1.0;x)") << QByteArray("(ID:Quay;7;1.0;x)") << true;
    // Markers are expected in this order, and a leading (CB) sets the broadcast flag whatever
    // follows it.
    QTest::newRow("all three in order") << QByteArray("(CB)(CU)(CD:001A2B3C4D5E)(ok)") << QByteArray("(ok)") << true;
    // With 8 of the 17 marker bytes present, the payload is empty, not a leftover piece of the
    // marker.
    QTest::newRow("truncated hardware address") << QByteArray("(CD:001A") << QByteArray() << false;
    // Text inside the payload is no marker.
    QTest::newRow("marker text inside") << QByteArray("(ID:Quay;7;1.0;Rack (CB) 2)")
                                        << QByteArray("(ID:Quay;7;1.0;Rack (CB) 2)") << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
}

void TstProtocolDatagrams::markers()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, payload);
    QFETCH(bool, broadcast);

    const MarkerResult result = removeMarkers(data);
    QCOMPARE(result.baPayload, payload);
    QCOMPARE(result.bViaBroadcast, broadcast);
}

void TstProtocolDatagrams::identification_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("broadcast");

    const QStringList lstNone;
    // Four or five fields are accepted. The expected list has five entries in both cases, with an
    // empty last one where the reply carries no hardware address.
    QTest::newRow("four fields") << QByteArray("(ID:WXF;2;1.05;Hall 3)") << true
                                 << QStringList{"WXF", "2", "1.05", "Hall 3", ""} << false;
    QTest::newRow("five fields with broadcast marker")
        << QByteArray("(CB)(ID:ZIZ;1;2.00;Desk;001A2B3C4D5E)") << true
        << QStringList{"ZIZ", "1", "2.00", "Desk", "001A2B3C4D5E"} << true;
    QTest::newRow("unicast and hardware address markers")
        << QByteArray("(CU)(CD:001A2B3C4D5E)(ID:Quay;7;3.1;Pier;001A2B3C4D5E)") << true
        << QStringList{"Quay", "7", "3.1", "Pier", "001A2B3C4D5E"} << false;
    QTest::newRow("three fields") << QByteArray("(ID:WXF;2;1.05)") << false << lstNone << false;
    QTest::newRow("six fields") << QByteArray("(ID:WXF;2;1.05;a;b;c)") << false << lstNone << false;
    QTest::newRow("request echoed") << QByteArray("(ID:?)") << false << lstNone << false;
    // The literal is split because the 3 after \xa0 is a hex digit and would become part of the
    // escape.
    QTest::newRow("0xA0 as space") << QByteArray("(ID:WXF;2;1.05;Hall\xa0"
                                                 "3)")
                                   << true << QStringList{"WXF", "2", "1.05", "Hall 3", ""} << false;
    QTest::newRow("empty description") << QByteArray("(ID:WXF;2;1.05;)") << true
                                       << QStringList{"WXF", "2", "1.05", "", ""} << false;
    // The last character is dropped without a look at what it is, so a bracket of the wrong kind
    // still gives Hall.
    QTest::newRow("any closing character")
        << QByteArray("(ID:WXF;2;1.05;Hall]") << true << QStringList{"WXF", "2", "1.05", "Hall", ""} << false;
    // The length of 25 is passed because the constructor would otherwise stop at the zero byte
    // itself. If the parser read on, the two extra separators would make six fields and the reply
    // would be refused.
    QTest::newRow("stops at zero byte") << QByteArray("(ID:WXF;2;1.05;Hall)\0;x;y", 25) << true
                                        << QStringList{"WXF", "2", "1.05", "Hall", ""} << false;
    QTest::newRow("utf-8 description") << QByteArray("(ID:WXF;2;1.05;Gr\xc3\xbc\xc3\x9f)") << true
                                       << QStringList{"WXF", "2", "1.05", QStringLiteral("Grüß"), ""} << false;
    // The devices keep descriptions in Latin-1; valid UTF-8 stays UTF-8, and 0xA0 is a space only
    // where it is a character of its own.
    QTest::newRow("latin-1 description") << QByteArray("(ID:WXF;2;1.05;S\xfc"
                                                       "d)")
                                         << true << QStringList{"WXF", "2", "1.05", QStringLiteral("Süd"), ""} << false;
    QTest::newRow("latin-1 with 0xA0 spaces")
        << QByteArray("(ID:WXF;2;1.05;Gr\xf6\xdf"
                      "e\xa0M)")
        << true << QStringList{"WXF", "2", "1.05", QStringLiteral("Größe M"), ""} << false;
    QTest::newRow("0xA0 inside a utf-8 character")
        << QByteArray("(ID:WXF;2;1.05;Voil\xc3\xa0)") << true
        << QStringList{"WXF", "2", "1.05", QStringLiteral("Voilà"), ""} << false;
    // A lone 0xA0 is not valid UTF-8, yet it must not push the whole text to Latin-1: it counts as
    // a space here and the two-byte ü still decodes as UTF-8.
    QTest::newRow("utf-8 with 0xA0 spaces")
        << QByteArray("(ID:WXF;2;1.05;S\xc3\xbc"
                      "d\xa0"
                      "Halle)")
        << true << QStringList{"WXF", "2", "1.05", QStringLiteral("Süd Halle"), ""} << false;
    // The bytes C2 A0 are one UTF-8 character, U+00A0, and it stays a no-break space instead of
    // turning into a plain one.
    QTest::newRow("utf-8 no-break space stays")
        << QByteArray("(ID:WXF;2;1.05;A\xc2\xa0"
                      "B)")
        << true << QStringList{"WXF", "2", "1.05", QStringLiteral("A\u00a0B"), ""} << false;
    // C3 A0 alone would be à, as in the Voilà row. The byte FC cannot occur in UTF-8, so every
    // byte is read as Latin-1: C3 gives Ã, A0 a space and FC ü.
    QTest::newRow("one stray byte makes it all latin-1")
        << QByteArray("(ID:WXF;2;1.05;\xc3\xa0\xfc)") << true
        << QStringList{"WXF", "2", "1.05", QStringLiteral("\u00c3 \u00fc"), ""} << false;
    // C0 AF would be a two-byte spelling of the slash, which UTF-8 forbids, so the bytes become
    // two Latin-1 characters.
    QTest::newRow("overlong form is no utf-8")
        << QByteArray("(ID:WXF;2;1.05;\xc0\xaf)") << true
        << QStringList{"WXF", "2", "1.05", QStringLiteral("\u00c0\u00af"), ""} << false;
    // The stray C3 stands where the closing character would be and is dropped like one, leaving
    // Gr.
    QTest::newRow("cut utf-8 character at the end")
        << QByteArray("(ID:WXF;2;1.05;Gr\xc3") << true << QStringList{"WXF", "2", "1.05", QStringLiteral("Gr"), ""}
        << false;
    // Just the final bracket goes; the one that belongs to the description stays.
    QTest::newRow("marker text in description")
        << QByteArray("(ID:WXF;2;1.05;Rack (CU))") << true << QStringList{"WXF", "2", "1.05", "Rack (CU)", ""} << false;
    QTest::newRow("start only") << QByteArray("(ID:") << false << lstNone << false;
    // Reading past the zero byte would find three separators and so four empty fields, enough to
    // be accepted. The text has to end at the zero.
    QTest::newRow("zero after start") << QByteArray("(ID:\0;;;)", 9) << false << lstNone << false;
    // The fields would pass, so it is the start of the datagram that gets this one refused.
    QTest::newRow("configuration") << QByteArray("(CF:WXF;2;1.05;Hall)") << false << lstNone << false;
    QTest::newRow("empty") << QByteArray() << false << lstNone << false;
}

void TstProtocolDatagrams::identification()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QFETCH(QStringList, fields);
    QFETCH(bool, broadcast);

    IdentificationReply reply;
    QCOMPARE(parseIdentificationReply(data, &reply), accepted);
    // A refused datagram has no fields worth comparing, so those rows end here.
    if (!accepted)
        return;
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE((QStringList{reply.sTypeId, reply.sHwVer, reply.sSwVer, reply.sDescr, reply.sHwAddr}), fields);
    QCOMPARE(reply.bViaBroadcast, broadcast);
}

void TstProtocolDatagrams::datagramText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("(ok)") << "(ok)";
    QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QStringLiteral("Grüß");
    QTest::newRow("latin-1") << QByteArray("Gr\xfc\xdf") << QStringLiteral("Grüß");
    // Unlike in an identification reply, 0xA0 is kept as U+00A0 here; turning it into a space is
    // not part of datagramText().
    QTest::newRow("0xA0 alone is latin-1") << QByteArray("a\xa0"
                                                         "b")
                                           << QStringLiteral("a\u00a0b");
    // ED A0 80 would encode the surrogate U+D800, which UTF-8 does not allow, so it is read as
    // three Latin-1 characters.
    QTest::newRow("surrogate is no utf-8") << QByteArray("\xed\xa0\x80") << QStringLiteral("\u00ed\u00a0\u0080");
    // The FC byte lies behind the zero and has no influence on the result.
    QTest::newRow("up to the first zero byte") << QByteArray("ab\0\xfc", 4) << "ab";
}

void TstProtocolDatagrams::datagramText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    // The namespace is spelled out because the test slot of the same name hides the function
    // inside this class.
    QCOMPARE(Protocol::datagramText(data), text);
}

void TstProtocolDatagrams::requests()
{
    QCOMPARE(identificationRequest(), QByteArray("(ID:?)"));
    QCOMPARE(identificationRequestBroadcast(), QByteArray("(CB)(ID:?)"));
    QCOMPARE(identificationRequestUnicast(), QByteArray("(CU)(ID:?)"));
    QCOMPARE(configRequest(), QByteArray("(CF:?)"));
    QCOMPARE(configRequestByHwAddress("001A2B3C4D5E"), QByteArray("(CD:001A2B3C4D5E)(CF:?)"));
    // The hardware address marker is 17 bytes long, as the replies carry it.
    QCOMPARE(configRequestByHwAddress("001A2B3C4D5E").indexOf("(CF:"), 17);
    // The match is exact: one byte after the closing bracket and it no longer counts as a bare
    // refusal.
    QVERIFY(isBareRefusal("(err)"));
    QVERIFY(!isBareRefusal("(err)x"));
}

void TstProtocolDatagrams::configRecognition_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isConfig");
    QTest::addColumn<QString>("typeId");

    QTest::newRow("type and fields") << QByteArray("(CF:WXF;\x01\x02") << true << "WXF";
    // Without a separator the type ID runs to the end of the data.
    QTest::newRow("no separator") << QByteArray("(CF:WXF") << true << "WXF";
    // An empty type ID still makes a configuration. configTypeId() returns an empty string here as
    // it does for a refused datagram, so isConfigDatagram() is needed to tell the two apart.
    QTest::newRow("empty type") << QByteArray("(CF:;x") << true << "";
    // The request shares its start with a configuration and has to be excluded, or an echoed
    // request would pass for a reply.
    QTest::newRow("request") << QByteArray("(CF:?)") << false << "";
    QTest::newRow("start only") << QByteArray("(CF:") << false << "";
    QTest::newRow("other") << QByteArray("(ok)") << false << "";
}

void TstProtocolDatagrams::configRecognition()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isConfig);
    QFETCH(QString, typeId);

    QCOMPARE(isConfigDatagram(data), isConfig);
    QCOMPARE(configTypeId(data), typeId);
}

void TstProtocolDatagrams::registry()
{
    const QVector<DeviceType>& types = DeviceTypeRegistry::types();
    QStringList lstIds;
    for (const DeviceType& type : types)
        lstIds << type.sTypeId;
    // Pins the order as well as the content. Later lookups use the result of find() without a null
    // check, relying on these IDs being present.
    QCOMPARE(lstIds, (QStringList{"Quay", "MRL", "WXF", "Calder", "ZIZ", "BRV", "DNM"}));

    const DeviceType* pQuay = DeviceTypeRegistry::find("Quay");
    QVERIFY(pQuay);
    QCOMPARE(pQuay->sTypeText, QStringLiteral("Quay Gateway"));
    QCOMPARE(pQuay->sHandlerClass, QStringLiteral("ProtoHandlerQuay"));
    QCOMPARE(pQuay->sImage, QStringLiteral(":/Lorimet/Resources/quay.png"));
    QCOMPARE(pQuay->sListIcon, QStringLiteral(":/Lorimet/Resources/quay_32x32.png"));
    QCOMPARE(DeviceTypeRegistry::find("ZIZ")->sTypeText, QStringLiteral("Kestrel/Rurovizudad"));
    QCOMPARE(DeviceTypeRegistry::find("MRL")->sTypeText, QStringLiteral("Merlin/PoE"));
    // Lookup is case sensitive, and an ID that is not found gives a null pointer.
    QVERIFY(!DeviceTypeRegistry::find("quay"));
    QVERIFY(!DeviceTypeRegistry::find(""));
}

void TstProtocolDatagrams::typeTableLog()
{
    QMap<QString, QString> mapTypes;
    DeviceTypeRegistry::fillDeviceTypes(mapTypes);
    QCOMPARE(mapTypes.size(), 7);
    QCOMPARE(mapTypes.value("DNM"), QStringLiteral("Dunmore"));
    // The lines follow the map, which sorts by key, so BRV comes first although the registry
    // itself starts with Quay.
    const QStringList lstExpected = {">>INFO: supported devices (ID/TYPE):",
                                     "\"BRV\", \"Brevik\"",
                                     "\"Calder\", \"Calder\"",
                                     "\"DNM\", \"Dunmore\"",
                                     "\"MRL\", \"Merlin/PoE\"",
                                     "\"Quay\", \"Quay Gateway\"",
                                     "\"WXF\", \"Wexford\"",
                                     "\"ZIZ\", \"Kestrel/Rurovizudad\""};
    QCOMPARE(DeviceTypeRegistry::logLines(mapTypes), lstExpected);
}

void TstProtocolDatagrams::factory_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("image");

    QTest::newRow("Quay") << "Quay"
                          << "ProtoHandlerQuay"
                          << ":/Lorimet/Resources/quay.png";
    QTest::newRow("MRL") << "MRL"
                         << "ProtoHandlerMerlin"
                         << ":/Lorimet/Resources/merlin.png";
    QTest::newRow("WXF") << "WXF"
                         << "ProtoHandlerWexford"
                         << ":/Lorimet/Resources/wexford.png";
    QTest::newRow("Calder") << "Calder"
                            << "ProtoHandlerCalder"
                            << ":/Lorimet/Resources/calder.png";
    QTest::newRow("ZIZ") << "ZIZ"
                         << "ProtoHandlerKestrel"
                         << ":/Lorimet/Resources/kestrel.png";
    QTest::newRow("BRV") << "BRV"
                         << "ProtoHandlerBrevik"
                         << ":/Lorimet/Resources/brevik.png";
    QTest::newRow("DNM") << "DNM"
                         << "ProtoHandlerDunmore"
                         << ":/Lorimet/Resources/dunmore.png";
    // An empty class name marks the rows for which factory() expects no handler at all.
    QTest::newRow("lower case") << "quay"
                                << ""
                                << "";
    QTest::newRow("unknown") << "XYZ"
                             << ""
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TstProtocolDatagrams::factory()
{
    QFETCH(QString, typeId);
    QFETCH(QString, className);
    QFETCH(QString, image);

    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler =
        factory.createHandler("192.168.0.5", typeId, "2", "010203ST", "Hall", "Text", "001A2B3C4D5E");
    if (className.isEmpty()) {
        QVERIFY(!pHandler);
        // A refused type must not leave a half-made handler behind as a child of the factory.
        QVERIFY(factory.children().isEmpty());
        return;
    }
    QVERIFY(pHandler);
    // The factory returns a base class pointer, so the meta object is asked for the class that was
    // really created.
    QCOMPARE(QString::fromLatin1(pHandler->metaObject()->className()), className);
    QCOMPARE(pHandler->parent(), &factory);
    QCOMPARE(pHandler->m_sImage, image);
    QCOMPARE(pHandler->m_sTypeId, typeId);
    QCOMPARE(pHandler->m_mapInfo.value("00_DEVICE_TYPE"), QStringLiteral("Text"));
    QCOMPARE(pHandler->m_mapInfo.value("02_HW_VERSION"), typeId + ".2");
    // These three types show 010203ST as 01.02.03 STD and list no hardware address, even though
    // one was passed in. The others show the version unchanged and do list the address.
    const bool bMatrix = typeId == "Calder" || typeId == "BRV" || typeId == "DNM";
    QCOMPARE(pHandler->m_mapInfo.value("03_SW_VERSION"), bMatrix ? QStringLiteral("01.02.03 STD") : "010203ST");
    QCOMPARE(pHandler->m_mapInfo.contains("04_HW_ADDRESS"), !bMatrix);
    // A new handler knows its identification data only; configuration bytes and values start out
    // empty.
    QVERIFY(pHandler->m_baConfig.isEmpty());
    QVERIFY(pHandler->m_mapValues.isEmpty());
}

void TstProtocolDatagrams::factoryParentsHandlers()
{
    // QPointer turns null when its object is destroyed. The handler is never deleted here, so a
    // null pointer after the inner block shows that the factory took it along, and that a handler
    // must not be used once its factory is gone.
    QPointer<ProtoHandlerBase> pHandler;
    {
        ProtoHandlerFabr factory;
        pHandler = factory.createHandler("192.168.0.5", "WXF", "2", "1.05", "Hall", "Wexford", "");
        QVERIFY(pHandler);
    }
    QVERIFY(pHandler.isNull());
}

QTEST_GUILESS_MAIN(TstProtocolDatagrams)
#include "tst_protocoldatagrams.moc"
