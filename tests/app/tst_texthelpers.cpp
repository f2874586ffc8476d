// The hex rows of the log and the pane, and addresses as sort keys.
#include "hexdump.h"
#include "iptext.h"

#include <QTest>

class TstTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void hexRows_data();
    void hexRows();
    void ipKeys_data();
    void ipKeys();
};

// A row holds up to ten bytes. Their hex takes 29 characters plus a space, and a shorter row is
// filled up so that the quoted text starts at the same column: six bytes take 17 characters and 13
// spaces follow.
void TstTextHelpers::hexRows_data()
{
    QTest::addColumn<QByteArray>("baData");
    QTest::addColumn<QStringList>("lstRows");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("search request") << QByteArray("(ID:?)")
                                    << QStringList{QStringLiteral("28 49 44 3a 3f 29             \"(ID:?)\"")};
    // Of these bytes 20 (space) and 7e (tilde) are printed as they are; 00, 7f, a0 and 0a become
    // dots.
    QTest::newRow("unprintable bytes") << QByteArray::fromHex("00 7f 20 7e a0 0a")
                                       << QStringList{QStringLiteral("00 7f 20 7e a0 0a             \".. ~..\"")};
    QTest::newRow("exactly one row") << QByteArray("0123456789")
                                     << QStringList{QStringLiteral("30 31 32 33 34 35 36 37 38 39 \"0123456789\"")};
    // 14 bytes split into 10 and 4, and the quotes are closed in each row.
    QTest::newRow("two rows, each alone") << QByteArray("(CF:?)abcd(ok)")
                                          << QStringList{QStringLiteral("28 43 46 3a 3f 29 61 62 63 64 \"(CF:?)abcd\""),
                                                         QStringLiteral("28 6f 6b 29                   \"(ok)\"")};
    // A multiple of ten must not leave an empty third row.
    QTest::newRow("twenty bytes") << QByteArray(20, 'x')
                                  << QStringList{QStringLiteral("78 78 78 78 78 78 78 78 78 78 \"xxxxxxxxxx\""),
                                                 QStringLiteral("78 78 78 78 78 78 78 78 78 78 \"xxxxxxxxxx\"")};
}

void TstTextHelpers::hexRows()
{
    QFETCH(QByteArray, baData);
    QFETCH(QStringList, lstRows);
    QCOMPARE(HexDump::rows(baData), lstRows);
}

void TstTextHelpers::ipKeys_data()
{
    QTest::addColumn<QString>("sIp");
    QTest::addColumn<QString>("sPadded");
    QTest::addColumn<QString>("sUnpadded");

    QTest::newRow("address") << "192.168.0.20"
                             << "192.168.000.020"
                             << "192.168.0.20";
    QTest::newRow("full bytes") << "10.0.255.100"
                                << "010.000.255.100"
                                << "10.0.255.100";
    QTest::newRow("three parts") << "192.168.0"
                                 << ""
                                 << "192.168.0";
    QTest::newRow("name") << "host"
                          << ""
                          << "host";
}

void TstTextHelpers::ipKeys()
{
    QFETCH(QString, sIp);
    QFETCH(QString, sPadded);
    QFETCH(QString, sUnpadded);
    QCOMPARE(IpText::padIp(sIp), sPadded);
    // Where padIp() gave nothing, unpadIp() gets the original text and has to return it unchanged.
    QCOMPARE(IpText::unpadIp(sPadded.isEmpty() ? sIp : sPadded), sUnpadded);
    // Padded keys order numerically.
    QVERIFY(IpText::padIp(QStringLiteral("192.168.0.9")) < IpText::padIp(QStringLiteral("192.168.0.10")));
}

QTEST_APPLESS_MAIN(TstTextHelpers)
#include "tst_texthelpers.moc"
