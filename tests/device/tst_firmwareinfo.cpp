// The firmware file check without its dialog: which sizes are accepted and the six lines of a file.
#include "firmwareinfo.h"

#include <QTest>

namespace {
// iSize bytes, starting with baHeader, the rest zero.
QByteArray fileOf(int iSize, const QByteArray& baHeader)
{
    // The result keeps the size iSize in both cases: a longer header is cut to it, a shorter one
    // overwrites only the first bytes. Without the cut, replace() would make the array grow.
    QByteArray baFile(iSize, '\0');
    baFile.replace(0, qMin(iSize, baHeader.size()), baHeader.left(iSize));
    return baFile;
}
} // namespace

class TstFirmwareInfo : public QObject
{
    Q_OBJECT

private slots:
    void acceptedSize_data();
    void acceptedSize();
    void infoLines_data();
    void infoLines();
};

void TstFirmwareInfo::acceptedSize_data()
{
    QTest::addColumn<qint64>("iSize");
    QTest::addColumn<bool>("bAccepted");
    // Accepted are multiples of 512, from one block up to kMaxSize. The casts matter, as QTest
    // checks the type of each value against its column.
    QTest::newRow("one block") << qint64(512) << true;
    QTest::newRow("two blocks") << qint64(1024) << true;
    QTest::newRow("1000 bytes") << qint64(1000) << false;
    QTest::newRow("one byte over") << qint64(513) << false;
    QTest::newRow("shorter than the header") << qint64(7) << false;
    // Passes the block rule, but holds no header: no firmware.
    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("largest") << FirmwareInfo::kMaxSize << true;
    // Still a multiple of 512, so only the upper limit can refuse it.
    QTest::newRow("above the largest") << FirmwareInfo::kMaxSize + 512 << false;
}

void TstFirmwareInfo::acceptedSize()
{
    QFETCH(qint64, iSize);
    QFETCH(bool, bAccepted);
    QCOMPARE(FirmwareInfo::isAcceptedSize(iSize), bAccepted);
}

void TstFirmwareInfo::infoLines_data()
{
    QTest::addColumn<QByteArray>("baContent");
    QTest::addColumn<QStringList>("lstLines");
    // Must equal the path that infoLines() passes, because the first expected line quotes it.
    const QString sPath = QStringLiteral("/data/calder.dat");
    // Builds the six expected lines in their fixed order. The numbers come as text, so that a row
    // can expect nothing where the content has no such byte.
    auto lines = [&sPath](int iSize, const char* pId, const char* pType, const char* pVersion, const char* pBlocks) {
        return QStringList{QStringLiteral("Filename: \"") + sPath + QLatin1Char('"'),
                           QStringLiteral("Filesize: %1 bytes").arg(iSize),
                           QStringLiteral("Id=") + QString::fromUtf8(pId),
                           QStringLiteral("Type=") + QString::fromUtf8(pType),
                           QStringLiteral("Fileversion=") + QString::fromUtf8(pVersion),
                           QStringLiteral("Datablocks=") + QString::fromUtf8(pBlocks)};
    };
    // Bytes 0 to 3 are the identifier, byte 4 the type, byte 5 the version and byte 7 the block
    // count. The count comes from the header, not from the size: 1024 bytes are two blocks, yet 9
    // is shown.
    QTest::newRow("ABCDE") << fileOf(1024, QByteArray::fromHex("4142434445060009"))
                           << lines(1024, "ABCD", "E", "6", "9");
    // The same byte is signed as the version, unsigned as the block count.
    QTest::newRow("0xFE as version and blocks")
        << fileOf(512, QByteArray::fromHex("4142434445fe00fe")) << lines(512, "ABCD", "E", "-2", "254");
    QTest::newRow("version limits") << fileOf(512, QByteArray::fromHex("41424344458000ff"))
                                    << lines(512, "ABCD", "E", "-128", "255");
    QTest::newRow("version 127") << fileOf(512, QByteArray::fromHex("414243444f7f0000"))
                                 << lines(512, "ABCD", "O", "127", "0");
    QTest::newRow("identifier ends at a zero byte")
        << fileOf(512, QByteArray::fromHex("4142004445010002")) << lines(512, "AB", "E", "1", "2");
    QTest::newRow("zero type shows nothing")
        << fileOf(512, QByteArray::fromHex("4142434400010002")) << lines(512, "ABCD", "", "1", "2");
    // A number that is zero shows as 0, unlike one whose byte is missing, which shows nothing in
    // the short rows below.
    QTest::newRow("all zero") << fileOf(512, QByteArray()) << lines(512, "", "", "0", "0");
    // The identifier is four bytes, not four characters: ä takes two of them. The literal is split
    // because B and C would otherwise be read as further digits of the hex escape.
    QTest::newRow("identifier in UTF-8") << fileOf(512, QByteArray::fromHex("c3a4424345020003"))
                                         << lines(512,
                                                  "\xc3\xa4"
                                                  "BC",
                                                  "E", "2", "3");
    // Never accepted by the size rule, but the lines must not read past the end.
    QTest::newRow("no content") << QByteArray() << lines(0, "", "", "", "");
    // Byte 5 is present and gives the version; byte 7 is not, so the count stays empty.
    QTest::newRow("six bytes") << QByteArray::fromHex("414243444507") << lines(6, "ABCD", "E", "7", "");
}

void TstFirmwareInfo::infoLines()
{
    QFETCH(QByteArray, baContent);
    QFETCH(QStringList, lstLines);
    QCOMPARE(FirmwareInfo::infoLines(QStringLiteral("/data/calder.dat"), baContent), lstLines);
}

QTEST_APPLESS_MAIN(TstFirmwareInfo)
#include "tst_firmwareinfo.moc"
