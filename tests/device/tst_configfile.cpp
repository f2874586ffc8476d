// Configuration files on real files in a temporary folder: the keys and stored forms as
// QSettings writes them, the identity checks in their order, keys of others kept, and
// targets that refuse the file.
#include "configfile.h"
#include "parametertexts.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {
// What identifies a device, under keys with a two-digit prefix. The prefix alone is not unique:
// 04_ occurs twice, so a lookup needs the full key.
const QMap<QString, QString> kInfo{{"00_DEVICE_TYPE", "Wexford"}, {"01_LOCAL_IP", "192.168.0.50"},
                                   {"02_HW_VERSION", "2"},        {"03_SW_VERSION", "1.05"},
                                   {"04_DESCRIPTION", "Halle 3"}, {"04_HW_ADDRESS", "001A2B3C4D5E"}};
} // namespace

// Each test works in the folder that init() has just created. The checks use ConfigFile itself,
// QSettings or the raw bytes, depending on whether the meaning or the exact stored form matters.
class TstConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keysAndNames();
    void writesTheFileQSettingsWrites();
    void readsWhatItWrote();
    void ofAHandlersPresentValues();
    void identityChecksInOrder_data();
    void identityChecksInOrder();
    void missingAndEmptyValues();
    void takeValue_data();
    void takeValue();
    void keysOfOthersStay();
    void refusingTargets_data();
    void refusingTargets();
    void fullDiskLeavesTheGoodFile();

private:
    // Joins a name to the temporary folder and creates nothing, so it also serves for files that
    // are meant to be missing.
    QString path(const QString& sName) const { return m_pDir->filePath(sName); }
    // Owns the folder of the current test; replacing or destroying it deletes the folder from the
    // disk.
    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TstConfigFile::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    // Without a usable folder the test function is not run, so later failures cannot come from a
    // missing directory.
    QVERIFY(m_pDir->isValid());
}

void TstConfigFile::keysAndNames()
{
    // The part up to the first underscore is dropped and later underscores stay: 01_LOCAL_IP
    // becomes LOCAL_IP.
    QCOMPARE(ConfigFile::shortKey(QStringLiteral("01_LOCAL_IP")), QStringLiteral("LOCAL_IP"));
    QCOMPARE(ConfigFile::shortKey(QStringLiteral("24_REDUNDANCY_IP")), QStringLiteral("REDUNDANCY_IP"));
    // The address and the description are the configuration's, not the device's identity.
    const QMap<QString, QString> mapExpected{
        {"DEVICE_TYPE", "Wexford"}, {"HW_VERSION", "2"}, {"SW_VERSION", "1.05"}, {"HW_ADDRESS", "001A2B3C4D5E"}};
    QCOMPARE(ConfigFile::identification(kInfo), mapExpected);
    // The name is made of hardware version, software version and the MAC digits without colons,
    // joined by underscores.
    QCOMPARE(ConfigFile::defaultName(kInfo, {{"99_MAC_ADDRESS", "00:1A:2B:3C:4D:5E"}}),
             QStringLiteral("2_1.05_001A2B3C4D5E"));
    // Without any values the two separators remain, so the result is not an empty string.
    QCOMPARE(ConfigFile::defaultName({}, {}), QStringLiteral("__"));
}

// Compares the whole file as text, which fixes the section order, the key order, the escapes and
// the date format all at once.
void TstConfigFile::writesTheFileQSettingsWrites()
{
    ConfigFile file;
    file.m_dtSaved = QDateTime(QDate(2021, 3, 24), QTime(14, 5, 9));
    file.m_mapId = ConfigFile::identification(kInfo);
    // The no-break space is written as \xa0. The 3 after it is itself a hexadecimal digit and
    // would be read as part of that escape, so QSettings writes it as \x33. This is why the
    // expected line looks longer than the text.
    file.setValue(QStringLiteral("00_DESCRIPTION"), QStringLiteral("Halle") + QChar(0xA0) + QStringLiteral("3"));
    file.setValue(QStringLiteral("01_LOCAL_IP"), QStringLiteral("192.168.0.50"));
    file.setValue(QStringLiteral("02_LOCAL_PORT"), QStringLiteral("5000"));
    file.setValue(QStringLiteral("20_REDUNDANCY_IP"), QStringLiteral("0.0.0.0"));
    file.setValue(QStringLiteral("21_MODULE_1"), QStringLiteral("INPUT_32x"));
    // The prefix 99 would sort this key last. The file is sorted by the short key, so MAC_ADDRESS
    // comes before MODULE_1.
    file.setValue(QStringLiteral("99_MAC_ADDRESS"), QStringLiteral("00:1A:2B:3C:4D:5E"));
    const QString sPath = path(QStringLiteral("wexford.cfg"));
    QVERIFY(file.save(sPath).ok());

    // The bytes are taken as Latin-1, one character for each byte, so a byte written without its
    // escape would show up as a difference.
    QCOMPARE(QString::fromLatin1(readFile(sPath)), QStringLiteral("[CONFIG]\n"
                                                                  "DESCRIPTION=Halle\\xa0\\x33\n"
                                                                  "LOCAL_IP=192.168.0.50\n"
                                                                  "LOCAL_PORT=5000\n"
                                                                  "MAC_ADDRESS=00:1A:2B:3C:4D:5E\n"
                                                                  "MODULE_1=INPUT_32x\n"
                                                                  "REDUNDANCY_IP=0.0.0.0\n"
                                                                  "\n"
                                                                  "[ID]\n"
                                                                  "DEVICE_TYPE=Wexford\n"
                                                                  "HW_ADDRESS=001A2B3C4D5E\n"
                                                                  "HW_VERSION=2\n"
                                                                  "SW_VERSION=1.05\n"
                                                                  "\n"
                                                                  "[SAVE]\n"
                                                                  "DTIME=24.03.2021 14:05:09\n"));
    // Nothing is left beside it: no temporary file, no lock.
    QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wexford.cfg"});
}

void TstConfigFile::readsWhatItWrote()
{
    ConfigFile file;
    // A moment in whole seconds, because DTIME stores no fraction and the comparison after reading
    // would fail with one.
    file.m_dtSaved = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59));
    file.m_mapId = ConfigFile::identification(kInfo);
    // Umlauts, a comma and double quotes each need escaping or quoting in an INI file, and all of
    // them must survive saving and reading.
    const QString sUmlauts = QStringLiteral("Größe M, Süd \"Ost\"");
    file.setValue(QStringLiteral("00_DESCRIPTION"), sUmlauts);
    file.setValue(QStringLiteral("21_PROTOCOL"), QStringLiteral("ETHERNET"));
    QVERIFY(file.save(path(QStringLiteral("a.cfg"))).ok());

    const ConfigFile back = ConfigFile::read(path(QStringLiteral("a.cfg")));
    QCOMPARE(back.m_dtSaved, file.m_dtSaved);
    QCOMPARE(back.m_mapId, file.m_mapId);
    QCOMPARE(back.m_mapConfig, file.m_mapConfig);
    // 20_ and 24_REDUNDANCY_IP share their short key, so one reads what the other wrote.
    file.setValue(QStringLiteral("20_REDUNDANCY_IP"), QStringLiteral("10.0.0.1"));
    // Saves over the file that already exists, so this also covers replacing an earlier version.
    QVERIFY(file.save(path(QStringLiteral("a.cfg"))).ok());
    QCOMPARE(ConfigFile::read(path(QStringLiteral("a.cfg"))).value(QStringLiteral("24_REDUNDANCY_IP")),
             QStringLiteral("10.0.0.1"));

    // A hand-edited line with an unquoted comma is still one text.
    writeFile(path(QStringLiteral("hand.cfg")), "[CONFIG]\nDESCRIPTION=Pult, Nord\n");
    // QSettings splits an unquoted value at its commas and returns a list. ConfigFile::read() has
    // to join "Pult" and "Nord" again with a comma and a space to get the original text.
    QCOMPARE(ConfigFile::read(path(QStringLiteral("hand.cfg"))).value(QStringLiteral("00_DESCRIPTION")),
             QStringLiteral("Pult, Nord"));
}

// A configuration file takes the present values of the handler, edits included, where a backup
// keeps the values read from the device.
void TstConfigFile::ofAHandlersPresentValues()
{
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = factory.createHandler(
        QStringLiteral("192.168.0.50"), QStringLiteral("WXF"), QStringLiteral("2"), QStringLiteral("1.05"),
        QStringLiteral("Halle 3"), QStringLiteral("Wexford"), QStringLiteral("001A2B3C4D5E"));
    QVERIFY(pHandler);
    pHandler->m_mapValuesRead = {{"01_LOCAL_IP", "192.168.0.50"}, {"21_MODULE_1", "INPUT_32x"}};
    pHandler->m_mapValues = pHandler->m_mapValuesRead;
    // An edit that makes the two maps differ: the .60 must reach the file and the .50 must not.
    pHandler->m_mapValues[QStringLiteral("01_LOCAL_IP")] = QStringLiteral("192.168.0.60");
    const QDateTime dtSaved(QDate(2021, 3, 24), QTime(14, 5, 9));

    const ConfigFile file = ConfigFile::of(*pHandler, dtSaved);
    // The moment is passed in by the caller and kept unchanged, which lets the test use a fixed
    // date.
    QCOMPARE(file.m_dtSaved, dtSaved);
    // The address and the description change with the configuration, not with the device.
    QCOMPARE(file.m_mapId, (QMap<QString, QString>{{"DEVICE_TYPE", "Wexford"},
                                                   {"HW_ADDRESS", "001A2B3C4D5E"},
                                                   {"HW_VERSION", "WXF.2"},
                                                   {"SW_VERSION", "1.05"}}));
    // LOCAL_IP holds the edited .60. MODULE_1 was not edited, so its value is the same in both
    // maps.
    QCOMPARE(file.m_mapConfig, (QMap<QString, QString>{{"LOCAL_IP", "192.168.0.60"}, {"MODULE_1", "INPUT_32x"}}));
}

// Each row supplies the lines of an [ID] section, the first mismatch expected from it, and the two
// texts that a message would show for the device and the file.
void TstConfigFile::identityChecksInOrder_data()
{
    QTest::addColumn<QByteArray>("baId");
    QTest::addColumn<int>("iMismatch");
    QTest::addColumn<QString>("sDevice");
    QTest::addColumn<QString>("sFile");
    const QByteArray baType = "DEVICE_TYPE=Wexford\n";
    const QByteArray baHw = "HW_VERSION=2\n";
    const QByteArray baSw = "SW_VERSION=1.05\n";
    // Without a mismatch both texts are empty.
    QTest::newRow("same device") << baType + baHw + baSw << int(ConfigFile::Mismatch::None) << ""
                                 << "";
    // All three entries differ from the device. The type is the one reported, so the check stops
    // at the first difference.
    QTest::newRow("other type first") << QByteArray("DEVICE_TYPE=Calder\nHW_VERSION=3\nSW_VERSION=9\n")
                                      << int(ConfigFile::Mismatch::DeviceType) << "Wexford"
                                      << "Calder";
    // The type agrees and the other two differ, so this row fixes the order between hardware and
    // software: 2 against 7 is reported, 1.05 against 9 is not.
    QTest::newRow("other hardware before software") << baType + "HW_VERSION=7\nSW_VERSION=9\n"
                                                    << int(ConfigFile::Mismatch::HwVersion) << "2"
                                                    << "7";
    QTest::newRow("other software") << baType + baHw + "SW_VERSION=1.06\n"
                                    << int(ConfigFile::Mismatch::SwVersion) << "1.05"
                                    << "1.06";
    // A missing entry counts as a mismatch and not as a match by default; the file's text is then
    // empty.
    QTest::newRow("no type") << baHw + baSw << int(ConfigFile::Mismatch::DeviceType) << "Wexford"
                             << "";
    QTest::newRow("no software") << baType + baHw << int(ConfigFile::Mismatch::SwVersion) << "1.05"
                                 << "";
    // The comparison is case-sensitive: "wexford" is a different type from "Wexford".
    QTest::newRow("type differs in case only")
        << QByteArray("DEVICE_TYPE=wexford\n") + baHw + baSw << int(ConfigFile::Mismatch::DeviceType) << "Wexford"
        << "wexford";
}

void TstConfigFile::identityChecksInOrder()
{
    QFETCH(QByteArray, baId);
    QFETCH(int, iMismatch);
    QFETCH(QString, sDevice);
    QFETCH(QString, sFile);
    // The [CONFIG] section follows directly, so each line in baId must bring its own line break,
    // or the last entry would run into the section header.
    writeFile(path(QStringLiteral("id.cfg")), "[ID]\n" + baId + "[CONFIG]\nLOCAL_IP=1.2.3.4\n");
    // The device side comes from kInfo with its prefixed keys and the file side from the short
    // keys, so the check also depends on both being mapped to the same names.
    const ConfigFile::Identity identity = ConfigFile::read(path(QStringLiteral("id.cfg"))).checkIdentity(kInfo);
    QCOMPARE(int(identity.mismatch), iMismatch);
    QCOMPARE(identity.sDevice, sDevice);
    QCOMPARE(identity.sFile, sFile);
}

// A caller can tell a key that is absent from one that is present with an empty value by asking
// hasValue(); value() gives an empty text for the present, empty LOCAL_PORT.
void TstConfigFile::missingAndEmptyValues()
{
    writeFile(path(QStringLiteral("part.cfg")), "[CONFIG]\nLOCAL_PORT=\nGATEWAY=1.1.1.1\n");
    const ConfigFile file = ConfigFile::read(path(QStringLiteral("part.cfg")));
    QVERIFY(!file.hasValue(QStringLiteral("01_LOCAL_IP")));
    QVERIFY(file.hasValue(QStringLiteral("02_LOCAL_PORT"))); // present, though empty
    QCOMPARE(file.value(QStringLiteral("02_LOCAL_PORT")), QString());
    QCOMPARE(file.value(QStringLiteral("03_GATEWAY")), QStringLiteral("1.1.1.1"));

    // A file that is not there, or is no INI file, is a file of no device.
    for (const QString& sName : {QStringLiteral("missing.cfg"), QStringLiteral("binary.cfg")}) {
        // The first name is left without a file on purpose; just the second one gets content.
        if (sName == QLatin1String("binary.cfg"))
            writeFile(path(sName), QByteArray("\x00\xff\x10[[[=\n", 8));
        const ConfigFile none = ConfigFile::read(path(sName));
        // With no identity to read, the very first check fails, so neither file can pass as
        // belonging to the device.
        QCOMPARE(int(none.checkIdentity(kInfo).mismatch), int(ConfigFile::Mismatch::DeviceType));
        QCOMPARE(none.checkIdentity(kInfo).sFile, QString());
    }
}

// Each row is one stored value offered to one parameter. sReference is the value the device has
// now, bTaken tells whether the stored value is accepted, and sColumnText is what would be shown
// for it.
void TstConfigFile::takeValue_data()
{
    QTest::addColumn<int>("iType");
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<QString>("sReference");
    QTest::addColumn<QStringList>("lstOptions");
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<bool>("bTaken");
    QTest::addColumn<QString>("sColumnText");
    const QStringList lstNone;
    const QStringList lstProtocols{"ETHERNET", "SERIAL_SLAVE", "SERIAL_MASTER"};
    const QString sLocalIp = QStringLiteral("01_LOCAL_IP");
    // The stored value equals the reference, which is enough to accept it. The next row has the
    // same address stored for a parameter with another reference, and there it is refused.
    QTest::newRow("the device's own value, even the default address")
        << 1 << sLocalIp << "192.168.0.199" << lstNone << "192.168.0.199" << true << "192.168.0.199";
    QTest::newRow("the default address") << 1 << "03_GATEWAY"
                                         << "192.168.0.1" << lstNone << "192.168.0.199" << false << "";
    // takeValue() sets up .31 and .32 as listed devices and .32 as the current one, so .31 belongs
    // to somebody else.
    QTest::newRow("another listed device's address")
        << 1 << sLocalIp << "192.168.0.32" << lstNone << "192.168.0.31" << false << "";
    // The same address and the same iType as in the row before, but another key. The rule about
    // listed devices therefore depends on sKey and not on the type alone.
    QTest::newRow("that address as server") << 1 << "05_REMOTE_IP"
                                            << "192.168.0.10" << lstNone << "192.168.0.31" << true << "192.168.0.31";
    QTest::newRow("no address") << 1 << sLocalIp << "192.168.0.32" << lstNone << "192.168.0.300" << false << "";
    QTest::newRow("address switched off") << 2 << "24_REDUNDANCY_IP"
                                          << "192.168.0.11" << lstNone << "0.0.0.0" << true << "0.0.0.0 (deaktiviert)";
    QTest::newRow("port too low") << 3 << "02_LOCAL_PORT"
                                  << "4000" << lstNone << "80" << false << "";
    // 9000 is refused while 5000 is accepted below, so the rule is more than a lower limit.
    QTest::newRow("reserved port") << 3 << "02_LOCAL_PORT"
                                   << "4000" << lstNone << "9000" << false << "";
    QTest::newRow("empty port") << 3 << "02_LOCAL_PORT"
                                << "4000" << lstNone << "" << false << "";
    QTest::newRow("port") << 3 << "02_LOCAL_PORT"
                          << "4000" << lstNone << "5000" << true << "5000";
    // This row and the next one mark the upper limit: 32 is refused and 31 is the largest value
    // accepted.
    QTest::newRow("device address 32") << 130 << "25_DEVICE_ADDRESS"
                                       << "5" << lstNone << "32" << false << "";
    QTest::newRow("device address 31") << 130 << "25_DEVICE_ADDRESS"
                                       << "5" << lstNone << "31" << true << "31";
    // The text consists of harmless letters, so its length is the one thing that can cause the
    // refusal.
    QTest::newRow("24 characters") << 5 << "00_DESCRIPTION"
                                   << "Pult" << lstNone << QString(24, QLatin1Char('x')) << false << "";
    // The ordinary space comes back as a no-break space, so a comparison with the stored text
    // would fail although both look alike.
    QTest::newRow("typed space") << 5 << "00_DESCRIPTION"
                                 << "Pult" << lstNone << "Pult Nord" << true << "Pult\u00a0Nord";
    // An empty text is valid for a description, unlike the empty port above.
    QTest::newRow("empty description") << 5 << "00_DESCRIPTION"
                                       << "Pult" << lstNone << "" << true << "";
    // The file stores the option's identifier, ETHERNET, and the column shows the text that
    // belongs to it.
    QTest::newRow("option shown by its text") << 133 << "21_PROTOCOL"
                                              << "SERIAL_MASTER" << lstProtocols << "ETHERNET" << true << "Ethernet";
    // The value is not in lstProtocols, the options offered for this parameter, and is therefore
    // refused.
    QTest::newRow("option the device does not have")
        << 133 << "21_PROTOCOL"
        << "SERIAL_MASTER" << lstProtocols << "CARRIER_PIGEON" << false << "";
    // The value is among the options but has no text of its own, so the column shows the value
    // itself.
    QTest::newRow("option without text") << 134 << "22_UART_BAUDRATE"
                                         << "9600" << QStringList{"9600", "19200"} << "19200" << true << "19200";
}

// Builds the rule context as it would look for a table with two listed devices, then lets
// ConfigFile::takeValue() decide about the stored value.
void TstConfigFile::takeValue()
{
    QFETCH(int, iType);
    QFETCH(QString, sKey);
    QFETCH(QString, sReference);
    QFETCH(QStringList, lstOptions);
    QFETCH(QString, sStored);
    QFETCH(bool, bTaken);
    QFETCH(QString, sColumnText);
    ParameterTexts texts;
    // The texts must be filled before parameterName() and shownValue() look anything up in them.
    texts.fillStandard();
    ParameterRules::Context context;
    context.sKey = sKey;
    context.iType = iType;
    context.sName = texts.parameterName(sKey);
    context.sShownValue = ParameterRules::shownValue(iType, sReference, texts);
    context.sReference = sReference;
    context.sCurrentIp = QStringLiteral("192.168.0.32");
    // The current device is in the set as well, so the rules have to tell its own address from
    // those of the others.
    context.setListedIps = {QStringLiteral("192.168.0.31"), QStringLiteral("192.168.0.32")};
    context.lstOptions = lstOptions;
    // The context holds a plain pointer, so texts has to outlive it; both end with this function.
    context.pTexts = &texts;
    // A start value that no row expects. If an accepted value failed to set the text, the
    // comparison below would show it.
    QString sText = QStringLiteral("untouched");
    QCOMPARE(ConfigFile::takeValue(context, sStored, &sText), bTaken);
    // For a refused value the column text is empty and carries no expectation, so sText is not
    // compared.
    if (bTaken)
        QCOMPARE(sText, sColumnText);
}

void TstConfigFile::keysOfOthersStay()
{
    const QString sPath = path(QStringLiteral("shared.cfg"));
    // The old file mixes keys that the save will write again, LOCAL_IP and DTIME, with an unknown
    // key in a known section and a whole unknown section.
    writeFile(sPath, "[CONFIG]\nLOCAL_IP=10.0.0.9\nNOTE=kept\n[ID]\nSERIAL=4711\n[SAVE]\nDTIME=01.01.2000 00:00:00\n"
                     "[OTHER]\nkey=value\n");
    ConfigFile file;
    file.m_dtSaved = QDateTime(QDate(2021, 3, 24), QTime(14, 5, 9));
    file.m_mapId = ConfigFile::identification(kInfo);
    file.setValue(QStringLiteral("01_LOCAL_IP"), QStringLiteral("192.168.0.50"));
    // Saving merges into the existing file. A save that wrote a fresh file would lose NOTE, SERIAL
    // and the [OTHER] section.
    QVERIFY(file.save(sPath).ok());

    // Read with QSettings directly, which also reaches the [OTHER] section.
    QSettings back(sPath, QSettings::IniFormat);
    QCOMPARE(back.value(QStringLiteral("CONFIG/LOCAL_IP")).toString(), QStringLiteral("192.168.0.50"));
    QCOMPARE(back.value(QStringLiteral("SAVE/DTIME")).toString(), QStringLiteral("24.03.2021 14:05:09"));
    QCOMPARE(back.value(QStringLiteral("CONFIG/NOTE")).toString(), QStringLiteral("kept"));
    QCOMPARE(back.value(QStringLiteral("ID/SERIAL")).toString(), QStringLiteral("4711"));
    QCOMPARE(back.value(QStringLiteral("OTHER/key")).toString(), QStringLiteral("value"));
    // The new identity entries are added next to SERIAL in the same section.
    QCOMPARE(back.value(QStringLiteral("ID/DEVICE_TYPE")).toString(), QStringLiteral("Wexford"));
}

// Each row names a target below the temporary folder and the failure expected for it. The
// obstacles themselves are created in refusingTargets().
void TstConfigFile::refusingTargets_data()
{
    QTest::addColumn<QString>("sTarget");
    QTest::addColumn<int>("iFailure");
    // Root ignores permission bits, so the obstacles are things in the way.
    QTest::newRow("folder below a regular file") << "blocker/config/a.cfg" << int(SettingsFileWriter::Failure::Folder);
    QTest::newRow("folder is a regular file") << "blocker/a.cfg" << int(SettingsFileWriter::Failure::Folder);
    // The parent folder is fine here, so the failure is about what already exists at the target
    // and not about making the folder.
    QTest::newRow("target is a folder") << "folder" << int(SettingsFileWriter::Failure::Existing);
}

void TstConfigFile::refusingTargets()
{
    QFETCH(QString, sTarget);
    QFETCH(int, iFailure);
    // Both obstacles are made anew for each row, because init() has given the row an empty folder.
    writeFile(path(QStringLiteral("blocker")), "not a folder\n");
    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("folder")));
    ConfigFile file;
    file.setValue(QStringLiteral("01_LOCAL_IP"), QStringLiteral("192.168.0.50"));
    const SettingsFileWriter::Result result = file.save(path(sTarget));
    QVERIFY(!result.ok());
    QCOMPARE(int(result.failure), iFailure);
    // The failure comes with a detail text that a message to the user can include.
    QVERIFY(!result.sDetail.isEmpty());
    // A refused save must leave the obstacles as they were: the file with its content and the
    // folder still a folder.
    QCOMPARE(readFile(path(QStringLiteral("blocker"))), QByteArray("not a folder\n"));
    QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir());
}

// A save that fails halfway must leave the earlier file complete and no temporary file beside it.
void TstConfigFile::fullDiskLeavesTheGoodFile()
{
#ifdef Q_OS_UNIX
    const QString sPath = path(QStringLiteral("good.cfg"));
    const QByteArray baGood = "[CONFIG]\nLOCAL_IP=10.0.0.9\n";
    // Written before the limit is set, so the good file itself is not affected by it.
    writeFile(sPath, baGood);
    ConfigFile file;
    file.m_dtSaved = QDateTime::currentDateTime();
    // For i = 7 the key is 07_KEY_07, because arg() replaces both places of %1, and the short key
    // is KEY_07. Fifty values of 40 characters make more than 2000 bytes, far beyond the limit of
    // 256.
    for (int i = 0; i < 50; ++i)
        file.setValue(QStringLiteral("%1_KEY_%1").arg(i, 2, 10, QLatin1Char('0')), QString(40, QLatin1Char('x')));

    // A file size limit of the process plays the full disk: every write past 256 bytes fails.
    struct rlimit old;
    // The old limits are kept so that they can be restored after the save.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, which allows the process to raise the
    // soft one again without special rights.
    small.rlim_cur = 256;
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error that the code under test can handle.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SettingsFileWriter::Result result = file.save(sPath);
    // The limit and the signal handler are restored before any comparison. A failing QCOMPARE
    // returns at once and would otherwise leave the rest of the process, its log output included,
    // under the 256-byte limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QCOMPARE(int(result.failure), int(SettingsFileWriter::Failure::Settings));
    QCOMPARE(readFile(sPath), baGood);
    // Hidden files are listed too, since a temporary file may begin with a dot.
    QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"good.cfg"});
#else
    // Other platforms lack these calls, so the test is reported as skipped and not as passed.
    QSKIP("plays the full disk with a POSIX file size limit");
#endif
}

QTEST_GUILESS_MAIN(TstConfigFile)
#include "tst_configfile.moc"
