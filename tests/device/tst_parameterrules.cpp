// The editors of the parameter rows and the verdicts on what the user typed.
#include "parameterrules.h"
#include "parametertexts.h"

#include <QTest>

using Editor = ParameterRules::Editor;
using Verdict = ParameterRules::Verdict;

// QTest carries column values as meta-types, and these two enums are columns of the tables below.
Q_DECLARE_METATYPE(Editor::Kind)
Q_DECLARE_METATYPE(Verdict::Outcome)

namespace {
// The edited device's address and a second one from the device list; the in-use check has to tell
// them apart.
const QString kCurrentIp = QStringLiteral("192.168.0.20");
const QString kOtherIp = QStringLiteral("192.168.0.21");
const QString kNbsp = QString(QChar(0xA0));

// The messages are compared character for character, so spelling and line breaks count as well.
const QString kMsgIpInvalid =
    QStringLiteral("Die eingegebene IP-Adresse ist ungültig!\nVerwenden Sie folgendes Format: z.B. \"192.168.0.1\"");
const QString kMsgIpReserved =
    QStringLiteral("Die Adresse 192.168.0.199 ist als Default-Adresse reserviert und darf\nnicht verwendet werden. "
                   "Bitte geben Sie eine andere Adresse ein.");
const QString kMsgIpInUse = QStringLiteral(
    "Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!\nVerwenden Sie eine andere Adresse!");
const QString kMsgPortInvalid =
    QStringLiteral("Der eingebene Port ist ungültig!\nZulässig sind nur Ports von 1024 bis 65535!\nDie Ports 9000 und "
                   "9004 sind für interne Zwecke reserviert.");
const QString kMsgPortReserved =
    QStringLiteral("Der eingebene Port ist für interne Zwecke reserviert!\nBitte verwenden Sie einen anderen Port!");
const QString kMsgDeviceAddress =
    QStringLiteral("Die eingegebene Device-Adresse liegt außerhalb\ndes zulässigen Wertebereichs!");
// The limit is one below the 24 bytes that a description occupies in the configuration.
const QString kMsgTextTooLong =
    QStringLiteral("Die eingegebene Zeichenkette ist zu lang!\nZulässig sind maximal 23 Zeichen!");
const QString kMsgMacInvalid = QStringLiteral(
    "Die eingegebene MAC-Adresse ist ungültig!\nVerwenden Sie folgendes Format: z.B. \"01:02:03:04:05:06\"");

const QStringList kProtocolOptions{"ETHERNET", "SERIAL_SLAVE", "SERIAL_MASTER"};
const QStringList kBaudOptions{"9600", "19200", "38400"};

const ParameterTexts& texts()
{
    // Filled once on first use and kept until the program ends. The contexts built by row() hold a
    // pointer to it, so it has to outlive each of them.
    static const ParameterTexts standard = [] {
        ParameterTexts t;
        t.fillStandard();
        return t;
    }();
    return standard;
}

// A row of a listed device at kCurrentIp, beside one more device at kOtherIp.
ParameterRules::Context row(const QString& sKey, int iType, const QString& sReference, bool bProductionMode = false,
                            const QStringList& lstOptions = QStringList())
{
    ParameterRules::Context context;
    context.sKey = sKey;
    context.iType = iType;
    context.sName = texts().parameterName(sKey);
    context.sReference = sReference;
    context.sShownValue = ParameterRules::shownValue(iType, sReference, texts());
    context.sCurrentIp = kCurrentIp;
    // The device's own address is in the list too, so the in-use check must leave it out, or the
    // present address could not be entered again.
    context.setListedIps = {kCurrentIp, kOtherIp};
    context.lstOptions = lstOptions;
    context.bProductionMode = bProductionMode;
    context.pTexts = &texts();
    return context;
}
} // namespace

class TstParameterRules : public QObject
{
    Q_OBJECT

private slots:
    void editor_data();
    void editor();
    void verdict_data();
    void verdict();
    void shownAndRaw_data();
    void shownAndRaw();
    void disabledAddressRoundTrip();
};

// The type code selects the editor: 1 and 2 are addresses, 3 a port, 4 a MAC address, 5 a text,
// 130 a device address and 255 a fixed value. For the other codes used here, 0, 7, 131, 132, 134
// and 135, the presence of an option list decides between selection and text entry.
void TstParameterRules::editor_data()
{
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<int>("iType");
    QTest::addColumn<QString>("sReference");
    QTest::addColumn<bool>("bProductionMode");
    QTest::addColumn<QStringList>("lstOptions");
    QTest::addColumn<Editor::Kind>("kind");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sLabel");
    QTest::addColumn<QString>("sInitialText");
    QTest::addColumn<QStringList>("lstItems");
    QTest::addColumn<int>("iCurrentItem");

    const QString sInput = QStringLiteral("Parametereingabe");
    const QStringList lstNone;
    // In text rows the item list has to be empty, while the index -1 is a placeholder that
    // editor() does not compare.
    QTest::newRow("address") << "01_LOCAL_IP" << 1 << kCurrentIp << false << lstNone << Editor::TextEntry << sInput
                             << "IP-Adresse:" << kCurrentIp << lstNone << -1;
    QTest::newRow("switched-off address starts without the mark")
        << "24_REDUNDANCY_IP" << 2 << "0.0.0.0" << false << lstNone << Editor::TextEntry << sInput
        << "Redundanz IP (0.0.0.0 = deaktiviert):"
        << "0.0.0.0" << lstNone << -1;
    QTest::newRow("optional address in use") << "20_REDUNDANCY_IP" << 2 << "10.0.0.5" << false << lstNone
                                             << Editor::TextEntry << sInput << "Redundanz IP (0.0.0.0 = deaktiviert):"
                                             << "10.0.0.5" << lstNone << -1;
    QTest::newRow("port") << "02_LOCAL_PORT" << 3 << "4001" << false << lstNone << Editor::TextEntry << sInput
                          << "Port (1024...65535):"
                          << "4001" << lstNone << -1;
    QTest::newRow("device address") << "25_DEVICE_ADDRESS" << 130 << "7" << false << lstNone << Editor::TextEntry
                                    << sInput << "Geräteadresse (0...31):"
                                    << "7" << lstNone << -1;
    QTest::newRow("text") << "00_DESCRIPTION" << 5 << "Halle" + kNbsp + "2" << false << lstNone << Editor::TextEntry
                          << "Texteingabe"
                          << "Beschreibung:"
                          << "Halle" + kNbsp + "2" << lstNone << -1;
    QTest::newRow("MAC address in production mode") << "99_MAC_ADDRESS" << 4 << "00:1A:2B:3C:4D:5E" << true << lstNone
                                                    << Editor::TextEntry << sInput << "MAC-Adresse:"
                                                    << "00:1A:2B:3C:4D:5E" << lstNone << -1;
    // The same parameter and value have no editor without production mode, and check() then
    // ignores input for it, so both functions keep the address locked.
    QTest::newRow("MAC address outside production mode")
        << "99_MAC_ADDRESS" << 4 << "00:1A:2B:3C:4D:5E" << false << lstNone << Editor::None << QString() << QString()
        << QString() << lstNone << -1;
    // A fixed value stays closed even with production mode on and an option list present; neither
    // of them overrides the type.
    QTest::newRow("fixed") << "21_MODULE_1" << 255 << "INPUT_32x" << true << QStringList{"INPUT_32x"} << Editor::None
                           << QString() << QString() << QString() << lstNone << -1;
    // The raw options become display texts in the same order, so one index fits both lists:
    // SERIAL_SLAVE is entry 1 and so is "serieller Slave".
    QTest::newRow("options show display texts")
        << "21_PROTOCOL" << 135 << "SERIAL_SLAVE" << false << kProtocolOptions << Editor::ListSelection
        << "Parameterauswahl"
        << "Protokoll:" << QString() << QStringList{"Ethernet", "serieller Slave", "serieller Master"} << 1;
    QTest::newRow("baud rates stay raw") << "22_UART_BAUDRATE" << 134 << "38400" << false << kBaudOptions
                                         << Editor::ListSelection << "Parameterauswahl"
                                         << "Serielle Baudrate:" << QString() << kBaudOptions << 2;
    // With no matching entry nothing is preselected; -1 keeps the first rate from looking like the
    // device's value.
    QTest::newRow("value not in the list")
        << "22_UART_BAUDRATE" << 132 << "4800" << false << kBaudOptions << Editor::ListSelection << "Parameterauswahl"
        << "Serielle Baudrate:" << QString() << kBaudOptions << -1;
    // With no list there is nothing to select from, so even an option code is edited as free text,
    // starting with the raw value.
    QTest::newRow("option code without list")
        << "21_PROTOCOL" << 131 << "ORBEC" << false << lstNone << Editor::TextEntry << sInput << "Protokoll:"
        << "ORBEC" << lstNone << -1;
    // Below 128 an option value is never replaced by its display text.
    QTest::newRow("unknown code with list")
        << "21_PROTOCOL" << 7 << "DIGITAL" << false << QStringList{"PROPORTIONAL", "DIGITAL"} << Editor::ListSelection
        << "Parameterauswahl"
        << "Protokoll:" << QString() << QStringList{"PROPORTIONAL", "DIGITAL"} << 1;
    QTest::newRow("unknown code without list")
        << "21_PROTOCOL" << 0 << "x" << false << lstNone << Editor::TextEntry << sInput << "Protokoll:"
        << "x" << lstNone << -1;
}

void TstParameterRules::editor()
{
    QFETCH(QString, sKey);
    QFETCH(int, iType);
    QFETCH(QString, sReference);
    QFETCH(bool, bProductionMode);
    QFETCH(QStringList, lstOptions);
    QFETCH(Editor::Kind, kind);
    QFETCH(QString, sTitle);
    QFETCH(QString, sLabel);
    QFETCH(QString, sInitialText);
    QFETCH(QStringList, lstItems);
    QFETCH(int, iCurrentItem);

    const Editor editor = ParameterRules::editorFor(row(sKey, iType, sReference, bProductionMode, lstOptions));
    QCOMPARE(editor.kind, kind);
    // For None the other members are left unchecked, so those rows hold only placeholders for
    // them.
    if (kind == Editor::None)
        return;
    QCOMPARE(editor.sTitle, sTitle);
    QCOMPARE(editor.sLabel, sLabel);
    if (kind == Editor::TextEntry)
        QCOMPARE(editor.sInitialText, sInitialText);
    QCOMPARE(editor.lstItems, lstItems);
    if (kind == Editor::ListSelection)
        QCOMPARE(editor.iCurrentItem, iCurrentItem);
}

// The expectation columns depend on the outcome: accepted rows fill the column text and the
// difference flag, rejected rows the message and the log line, ignored rows neither. The three
// helpers put empty values into the rest.
void TstParameterRules::verdict_data()
{
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<int>("iType");
    QTest::addColumn<QString>("sReference");
    QTest::addColumn<bool>("bProductionMode");
    QTest::addColumn<QStringList>("lstOptions");
    QTest::addColumn<QString>("sInput");
    QTest::addColumn<Verdict::Outcome>("outcome");
    QTest::addColumn<QString>("sColumnText"); // Accepted
    QTest::addColumn<bool>("bDiffers");       // Accepted
    QTest::addColumn<QString>("sMessage");    // Rejected
    QTest::addColumn<QString>("sLogLine");    // Rejected

    const QStringList lstNone;
    // bDiffers compares with the device's value: true is what the row names call red, false is
    // black. Production mode comes before the options in the argument list, so option rows have to
    // pass false for it first.
    auto accept = [&](const char* pName, const char* pKey, int iType, const QString& sReference, const QString& sInput,
                      const QString& sColumnText, bool bDiffers, bool bProduction = false,
                      const QStringList& lstOptions = QStringList()) {
        QTest::newRow(pName) << pKey << iType << sReference << bProduction << lstOptions << sInput << Verdict::Accepted
                             << sColumnText << bDiffers << QString() << QString();
    };
    auto reject = [&](const char* pName, const char* pKey, int iType, const QString& sInput, const QString& sMessage,
                      const QString& sLogLine, bool bProduction = false) {
        QTest::newRow(pName) << pKey << iType << QString() << bProduction << lstNone << sInput << Verdict::Rejected
                             << QString() << false << sMessage << sLogLine;
    };
    auto ignore = [&](const char* pName, const char* pKey, int iType, const QString& sInput, bool bProduction = false) {
        QTest::newRow(pName) << pKey << iType << QStringLiteral("1") << bProduction << lstNone << sInput
                             << Verdict::Ignored << QString() << false << QString() << QString();
    };
    const QString sInvalidIp = QStringLiteral(">>ERR: entered IP address \"%1\" is invalid!");

    // Address, 0.0.0.0 meaning off.
    accept("off: 0.0.0.0 shows the mark", "24_REDUNDANCY_IP", 2, "10.0.0.5", "0.0.0.0", "0.0.0.0 (deaktiviert)", true);
    accept("off again, trimmed, black", "24_REDUNDANCY_IP", 2, "0.0.0.0", " 0.0.0.0 ", "0.0.0.0 (deaktiviert)", false);
    accept("device's own value black", "20_REDUNDANCY_IP", 2, "10.0.0.5", "10.0.0.5", "10.0.0.5", false);
    // An empty address is an error, while an empty port, text, MAC address or device address is
    // ignored. Switching an optional address off takes an explicit 0.0.0.0.
    reject("optional: empty is invalid", "24_REDUNDANCY_IP", 2, "", kMsgIpInvalid, sInvalidIp.arg(""));
    reject("optional: mark typed along", "24_REDUNDANCY_IP", 2, "0.0.0.0 (deaktiviert)", kMsgIpInvalid,
           sInvalidIp.arg("0.0.0.0 (deaktiviert)"));

    // Address.
    reject("default address reserved", "01_LOCAL_IP", 1, "192.168.0.199", kMsgIpReserved,
           ">>ERR: entered IP address \"192.168.0.199\" is reserved as default IP!");
    // The reserved address is refused for a gateway as well, unlike the in-use rule, which applies
    // below to 01_LOCAL_IP but not to 05_REMOTE_IP.
    reject("default address reserved for any key", "03_GATEWAY", 1, "192.168.0.199", kMsgIpReserved,
           ">>ERR: entered IP address \"192.168.0.199\" is reserved as default IP!");
    reject("other device's address", "01_LOCAL_IP", 1, kOtherIp, kMsgIpInUse,
           ">>ERR: entered IP address \"192.168.0.21\" already exists in device list!");
    accept("own address black", "01_LOCAL_IP", 1, kCurrentIp, kCurrentIp, kCurrentIp, false);
    accept("other key may point at another device", "05_REMOTE_IP", 1, "192.168.0.1", kOtherIp, kOtherIp, true);
    accept("free address red", "01_LOCAL_IP", 1, kCurrentIp, "192.168.0.30", "192.168.0.30", true);
    accept("all-zero and all-ones bytes", "04_SUBNET_MASK", 1, "255.255.255.0", "255.255.255.255", "255.255.255.255",
           true);
    reject("empty", "01_LOCAL_IP", 1, "", kMsgIpInvalid, sInvalidIp.arg(""));
    // Forms a host address parser takes but the handler cannot write as four bytes.
    reject("IPv6", "01_LOCAL_IP", 1, "fe80::1", kMsgIpInvalid, sInvalidIp.arg("fe80::1"));
    reject("IPv6 loopback", "05_REMOTE_IP", 1, "::1", kMsgIpInvalid, sInvalidIp.arg("::1"));
    reject("three parts", "01_LOCAL_IP", 1, "1.2.3", kMsgIpInvalid, sInvalidIp.arg("1.2.3"));
    reject("hex part", "01_LOCAL_IP", 1, "0x7f.0.0.1", kMsgIpInvalid, sInvalidIp.arg("0x7f.0.0.1"));
    reject("five parts", "01_LOCAL_IP", 1, "1.2.3.4.5", kMsgIpInvalid, sInvalidIp.arg("1.2.3.4.5"));
    reject("part above 255", "01_LOCAL_IP", 1, "192.168.0.256", kMsgIpInvalid, sInvalidIp.arg("192.168.0.256"));
    // QString::toInt() takes a leading plus sign, so a plain conversion would read +0 as 0; a part
    // therefore has to consist of digits.
    reject("signed part", "01_LOCAL_IP", 1, "192.168.+0.1", kMsgIpInvalid, sInvalidIp.arg("192.168.+0.1"));
    reject("empty part", "01_LOCAL_IP", 1, "192.168..1", kMsgIpInvalid, sInvalidIp.arg("192.168..1"));
    // Leading zeros would pass the reserved and in-use checks unnoticed.
    reject("leading zeros", "01_LOCAL_IP", 1, "192.168.000.199", kMsgIpInvalid, sInvalidIp.arg("192.168.000.199"));

    // Port.
    const QString sInvalidPort = QStringLiteral(">>ERR: entered port \"%1\" is invalid!");
    // Both ends of the range, 1024 and 65535, are valid, and the range holds for the local and the
    // remote port. A port outside it gets another message than a reserved one.
    reject("port 1023", "02_LOCAL_PORT", 3, "1023", kMsgPortInvalid, sInvalidPort.arg("1023"));
    reject("port 65536", "06_REMOTE_PORT", 3, "65536", kMsgPortInvalid, sInvalidPort.arg("65536"));
    reject("port not a number", "02_LOCAL_PORT", 3, "4o01", kMsgPortInvalid, sInvalidPort.arg("4o01"));
    reject("port negative", "02_LOCAL_PORT", 3, "-4001", kMsgPortInvalid, sInvalidPort.arg("-4001"));
    // 4294971297 is 2^32 + 4001, and the value in the next row is 2^64 + 4001. Cut to 32 or 64
    // bits, both would become 4001, a permitted port, so an overflow has to count as invalid.
    reject("port beyond int", "02_LOCAL_PORT", 3, "4294971297", kMsgPortInvalid, sInvalidPort.arg("4294971297"));
    reject("port beyond 64 bits", "02_LOCAL_PORT", 3, "+18446744073709555617", kMsgPortInvalid,
           sInvalidPort.arg("+18446744073709555617"));
    reject("port 9000", "02_LOCAL_PORT", 3, "9000", kMsgPortReserved, ">>ERR: entered port \"9000\" is reserved!");
    reject("port 9004", "06_REMOTE_PORT", 3, "9004", kMsgPortReserved, ">>ERR: entered port \"9004\" is reserved!");
    accept("port 1024", "02_LOCAL_PORT", 3, "4001", "1024", "1024", true);
    accept("port 65535, trimmed", "06_REMOTE_PORT", 3, "4001", " 65535 ", "65535", true);
    accept("port as the device has it", "02_LOCAL_PORT", 3, "4001", "4001", "4001", false);
    ignore("port empty", "02_LOCAL_PORT", 3, "");
    // Trimming comes before the test for empty input, so blanks count as nothing typed.
    ignore("port blank", "02_LOCAL_PORT", 3, "   ");

    // Device address.
    const QString sInvalidAddress = QStringLiteral(">>ERR: device address \"%1\" is invalid!");
    accept("device address 0", "25_DEVICE_ADDRESS", 130, "7", "0", "0", true);
    accept("device address 31", "25_DEVICE_ADDRESS", 130, "7", "31", "31", true);
    accept("device address unchanged", "25_DEVICE_ADDRESS", 130, "7", "7", "7", false);
    reject("device address -1", "25_DEVICE_ADDRESS", 130, "-1", kMsgDeviceAddress, sInvalidAddress.arg("-1"));
    reject("device address 32", "25_DEVICE_ADDRESS", 130, "32", kMsgDeviceAddress, sInvalidAddress.arg("32"));
    // Numbers beyond an int are numbers: the handler would write their low byte (here 6).
    reject("device address beyond int", "25_DEVICE_ADDRESS", 130, "4294967302", kMsgDeviceAddress,
           sInvalidAddress.arg("4294967302"));
    // This is -(2^64 + 6). A Qt conversion that overflows reports failure and gives 0, just as it
    // does for letters, and 0 is in range. Overflow therefore has to be told apart from input that
    // is no number.
    reject("device address beyond 64 bits", "25_DEVICE_ADDRESS", 130, "-18446744073709551622", kMsgDeviceAddress,
           sInvalidAddress.arg("-18446744073709551622"));
    // Reads as 0, which is in range: kept as typed.
    accept("device address not a number", "25_DEVICE_ADDRESS", 130, "7", "abc", "abc", true);
    // An empty input would read as 0 too, so it has to be caught before the conversion.
    ignore("device address empty", "25_DEVICE_ADDRESS", 130, "");

    // Text.
    const QString s23 = QStringLiteral("abcdefghijklmnopqrstuvw");
    accept("23 characters", "00_DESCRIPTION", 5, "Halle", s23, s23, true);
    reject("24 characters", "00_DESCRIPTION", 5, s23 + "x", kMsgTextTooLong,
           ">>ERR: string \"" + s23 + "x\" is too long!");
    // Inner spaces become no-break spaces, and the comparison with the device's value comes after
    // that. In the next row "Halle 2", typed with plain spaces around and inside it, therefore
    // equals the device's text.
    accept("space becomes no-break space", "00_DESCRIPTION", 5, "Halle", "Halle 2", "Halle" + kNbsp + "2", true);
    accept("typed space matches the device's", "00_DESCRIPTION", 5, "Halle" + kNbsp + "2", " Halle 2 ",
           "Halle" + kNbsp + "2", false);
    // Ω has no Latin-1 code and turns into a question mark already in the column, so the loss is
    // visible right after the input.
    accept("outside Latin-1 as the device will store it", "00_DESCRIPTION", 5, "Halle", QString::fromUtf8("Zone Ω"),
           "Zone" + kNbsp + "?", true);
    ignore("text empty", "00_DESCRIPTION", 5, "");
    // A file may hold a zero character; the device's text ends there.
    accept("text ends at a zero character", "00_DESCRIPTION", 5, "Halle",
           QStringLiteral("Halle 3\t") + QChar(0) + QStringLiteral("x"), "Halle" + kNbsp + "3", true);
    // The text is cut at the zero character before it is tested for being empty, so nothing is
    // left here. The cut also precedes the trimming: in the row above, the tab ends up last and is
    // removed as well.
    ignore("text that begins with a zero character", "00_DESCRIPTION", 5, QString(QChar(0)) + QStringLiteral("Halle"));

    // MAC address, production mode.
    const QString sInvalidMac = QStringLiteral(">>ERR: MAC address \"%1\" is invalid!");
    const QString sMac = QStringLiteral("00:1A:2B:3C:4D:5E");
    accept("MAC six pairs", "99_MAC_ADDRESS", 4, sMac, "00:1A:2B:3C:4D:5F", "00:1A:2B:3C:4D:5F", true, true);
    accept("MAC lower case shown upper, black", "99_MAC_ADDRESS", 4, sMac, "00:1a:2b:3c:4d:5e", sMac, false, true);
    // The rule is 17 characters, each a hex digit or a colon. These are 12 digits and 5 colons, so
    // they pass although the colons all stand at the end.
    accept("MAC colon positions not checked", "99_MAC_ADDRESS", 4, sMac, "001A2B3C4D5E:::::", "001A2B3C4D5E:::::", true,
           true);
    reject("MAC hyphens", "99_MAC_ADDRESS", 4, "00-1A-2B-3C-4D-5E", kMsgMacInvalid,
           sInvalidMac.arg("00-1A-2B-3C-4D-5E"), true);
    reject("MAC non-hex letter", "99_MAC_ADDRESS", 4, "00:1A:2B:3C:4D:5G", kMsgMacInvalid,
           sInvalidMac.arg("00:1A:2B:3C:4D:5G"), true);
    reject("MAC caret", "99_MAC_ADDRESS", 4, "00:1A:2B:3C:4D:5^", kMsgMacInvalid, sInvalidMac.arg("00:1A:2B:3C:4D:5^"),
           true);
    // This row and the next use permitted characters alone, so only the length, 16 and 18 instead
    // of 17, can refuse them.
    reject("MAC 16 characters", "99_MAC_ADDRESS", 4, "00:1A:2B:3C:4D:5", kMsgMacInvalid,
           sInvalidMac.arg("00:1A:2B:3C:4D:5"), true);
    reject("MAC 18 characters", "99_MAC_ADDRESS", 4, "00:1A:2B:3C:4D:5E:", kMsgMacInvalid,
           sInvalidMac.arg("00:1A:2B:3C:4D:5E:"), true);
    ignore("MAC empty", "99_MAC_ADDRESS", 4, "", true);
    // Well formed and different from the device's value, yet ignored: without production mode the
    // content of the input does not matter.
    ignore("MAC outside production mode", "99_MAC_ADDRESS", 4, "00:1A:2B:3C:4D:5F", false);

    // Options: the selection is a display text, compared with the device's value in display form.
    accept("option matching the device black", "21_PROTOCOL", 135, "ETHERNET", "Ethernet", "Ethernet", false, false,
           kProtocolOptions);
    accept("other option red", "21_PROTOCOL", 135, "ETHERNET", "serieller Slave", "serieller Slave", true, false,
           kProtocolOptions);
    accept("raw baud rate matching black", "22_UART_BAUDRATE", 134, "19200", "19200", "19200", false, false,
           kBaudOptions);
    accept("raw baud rate red", "22_UART_BAUDRATE", 134, "19200", "38400", "38400", true, false, kBaudOptions);
    accept("free text of an option code", "21_PROTOCOL", 131, "ORBEC", " custom ", "custom", true);
    // For this code bDiffers stays false although PROPORTIONAL is not the device's DIGITAL; types
    // 1 to 5 do report a difference.
    accept("below 128 always black", "21_PROTOCOL", 7, "DIGITAL", "PROPORTIONAL", "PROPORTIONAL", false, false,
           QStringList{"PROPORTIONAL", "DIGITAL"});
    ignore("selection empty", "21_PROTOCOL", 135, "");
    ignore("fixed", "21_MODULE_1", 255, "INPUT_32x", true);
}

void TstParameterRules::verdict()
{
    QFETCH(QString, sKey);
    QFETCH(int, iType);
    QFETCH(QString, sReference);
    QFETCH(bool, bProductionMode);
    QFETCH(QStringList, lstOptions);
    QFETCH(QString, sInput);
    QFETCH(Verdict::Outcome, outcome);
    QFETCH(QString, sColumnText);
    QFETCH(bool, bDiffers);
    QFETCH(QString, sMessage);
    QFETCH(QString, sLogLine);

    const Verdict verdict = ParameterRules::check(row(sKey, iType, sReference, bProductionMode, lstOptions), sInput);
    QCOMPARE(verdict.outcome, outcome);
    // The expected outcome can select the checks because QCOMPARE above leaves the function if the
    // real one is different.
    switch (outcome) {
    case Verdict::Accepted:
        QCOMPARE(verdict.sColumnText, sColumnText);
        QCOMPARE(verdict.bDiffers, bDiffers);
        QVERIFY(!verdict.pMessage);
        QVERIFY(verdict.sLogLine.isEmpty());
        break;
    case Verdict::Rejected:
        // Has to come before message(): on failure QVERIFY leaves the function, so message() is
        // called only when a message is set.
        QVERIFY(verdict.pMessage);
        QCOMPARE(verdict.message(), sMessage);
        QCOMPARE(verdict.sLogLine, sLogLine);
        break;
    case Verdict::Ignored:
        QVERIFY(!verdict.pMessage);
        QVERIFY(verdict.sLogLine.isEmpty());
        break;
    }
}

// Each row is read in both directions, raw to shown and shown back to raw, so its pair of values
// has to be reversible.
void TstParameterRules::shownAndRaw_data()
{
    QTest::addColumn<int>("iType");
    QTest::addColumn<QString>("sRaw");
    QTest::addColumn<QString>("sShown");

    QTest::newRow("switched-off address") << 2 << "0.0.0.0"
                                          << "0.0.0.0 (deaktiviert)";
    QTest::newRow("optional address in use") << 2 << "10.0.0.5"
                                             << "10.0.0.5";
    QTest::newRow("0.0.0.0 of a plain address") << 1 << "0.0.0.0"
                                                << "0.0.0.0";
    QTest::newRow("option with display text") << 135 << "SERIAL_MASTER"
                                              << "serieller Master";
    QTest::newRow("module kind") << 255 << "INPUT_32x"
                                 << "Eingangsmodul";
    QTest::newRow("baud rate without display text") << 134 << "19200"
                                                    << "19200";
    QTest::newRow("option value below 128 stays raw") << 5 << "DIGITAL"
                                                      << "DIGITAL";
}

void TstParameterRules::shownAndRaw()
{
    QFETCH(int, iType);
    QFETCH(QString, sRaw);
    QFETCH(QString, sShown);
    QCOMPARE(ParameterRules::shownValue(iType, sRaw, texts()), sShown);
    QCOMPARE(ParameterRules::rawValue(iType, sShown, texts()), sRaw);
}

// Covers a sequence that single table rows cannot: the column text of one verdict becomes the
// shown value of the next edit.
void TstParameterRules::disabledAddressRoundTrip()
{
    // Typed 0.0.0.0, shown with its mark, written back as the bare address the handler can encode.
    const ParameterRules::Context context = row(QStringLiteral("24_REDUNDANCY_IP"), 2, QStringLiteral("10.0.0.5"));
    const Verdict verdict = ParameterRules::check(context, QStringLiteral("0.0.0.0"));
    QCOMPARE(verdict.outcome, Verdict::Accepted);
    QCOMPARE(ParameterRules::rawValue(2, verdict.sColumnText, texts()), QStringLiteral("0.0.0.0"));

    // The next edit of that row starts from the bare address, and the device's value turns it black again.
    ParameterRules::Context edited = context;
    // Only the shown value changes, as after an accepted edit; sReference keeps the device's
    // 10.0.0.5.
    edited.sShownValue = verdict.sColumnText;
    QCOMPARE(ParameterRules::editorFor(edited).sInitialText, QStringLiteral("0.0.0.0"));
    const Verdict back = ParameterRules::check(edited, QStringLiteral("10.0.0.5"));
    QCOMPARE(back.sColumnText, QStringLiteral("10.0.0.5"));
    QVERIFY(!back.bDiffers);
}

QTEST_APPLESS_MAIN(TstParameterRules)
#include "tst_parameterrules.moc"
