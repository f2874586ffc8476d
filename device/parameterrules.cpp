/*
 * Holds the editing rules for one parameter, chosen by its type code. editorFor describes the
 * dialog to open, and check trims the text that comes back and hands it to the checker of the
 * type, which accepts, rejects or ignores it. shownValue and rawValue convert between the device's
 * raw value and the text in the table, so a value can be shown, edited and written back without
 * its display form reaching the device. Everything works on the Context passed in; no state is
 * kept between calls.
 */
#include "parameterrules.h"

#include "parametertexts.h"
#include "protocolconstants.h"

#include <QCoreApplication>

#include <limits>

namespace {
// QT_TRANSLATE_NOOP only marks these texts for translation. The arrays hold the source text, and
// Verdict::message() looks it up under the same context, "Lorimet", when the message is needed.
const char kMsgIpInvalid[] = QT_TRANSLATE_NOOP(
    "Lorimet", "Die eingegebene IP-Adresse ist ungültig!\nVerwenden Sie folgendes Format: z.B. \"192.168.0.1\"");
const char kMsgIpReserved[] =
    QT_TRANSLATE_NOOP("Lorimet", "Die Adresse 192.168.0.199 ist als Default-Adresse reserviert und darf\nnicht "
                                 "verwendet werden. Bitte geben Sie eine andere Adresse ein.");
const char kMsgIpInUse[] = QT_TRANSLATE_NOOP(
    "Lorimet",
    "Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!\nVerwenden Sie eine andere Adresse!");
// The port numbers are written out in this text, so a change to the port constants below has to be
// repeated here and in the translations.
const char kMsgPortInvalid[] =
    QT_TRANSLATE_NOOP("Lorimet", "Der eingebene Port ist ungültig!\nZulässig sind nur Ports von 1024 bis 65535!\nDie "
                                 "Ports 9000 und 9004 sind für interne Zwecke reserviert.");
const char kMsgPortReserved[] = QT_TRANSLATE_NOOP(
    "Lorimet", "Der eingebene Port ist für interne Zwecke reserviert!\nBitte verwenden Sie einen anderen Port!");
const char kMsgDeviceAddressInvalid[] =
    QT_TRANSLATE_NOOP("Lorimet", "Die eingegebene Device-Adresse liegt außerhalb\ndes zulässigen Wertebereichs!");
// The limit of 23 is spelled out here too and has to stay in step with kMaxTextLength.
const char kMsgTextTooLong[] =
    QT_TRANSLATE_NOOP("Lorimet", "Die eingegebene Zeichenkette ist zu lang!\nZulässig sind maximal 23 Zeichen!");
const char kMsgMacInvalid[] = QT_TRANSLATE_NOOP(
    "Lorimet", "Die eingegebene MAC-Adresse ist ungültig!\nVerwenden Sie folgendes Format: z.B. \"01:02:03:04:05:06\"");

namespace Type = Protocol::Type;

// These limits serve both the check and the range in the editor's label, so the user is told the
// same range that is enforced.
constexpr int kMinPort = 1024;
constexpr int kMaxPort = 65535;
// The configuration port on both sides, and the one the devices keep for themselves.
constexpr int kReservedPorts[] = {Protocol::kPort, Protocol::kReservedPort};
constexpr int kMinDeviceAddress = 0;
constexpr int kMaxDeviceAddress = 31;
// One byte of the 24-byte field stays free for the terminating zero.
constexpr int kMaxTextLength = Protocol::kDescriptionLength - 1;
// Six pairs of hex digits and five colons: 6 * 2 + 5 = 17.
constexpr int kMacLength = 17;

bool isMacCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || c == QLatin1Char(':');
}

QString title()
{
    return QCoreApplication::translate("Lorimet", "Parametereingabe");
}

// Text that is no decimal number counts as 0, as the devices' writers read it. A number too long
// for an int is still a number, out of every range: read as 0, "4294967302" would pass as a device
// address, and the writer, which takes 64 bits, would give the device 6.
qint64 decimalValue(const QString& sText)
{
    // toLongLong fails both for text that is no number and for a number beyond 64 bits. The steps
    // after it tell the two cases apart.
    bool bOk = false;
    const qint64 iValue = sText.toLongLong(&bOk, 10);
    if (bOk)
        return iValue;
    // The sign is taken off before the digits are looked at, so "+" or "-" alone leaves nothing
    // and counts as 0.
    const bool bNegative = sText.startsWith(QLatin1Char('-'));
    const QString sDigits = bNegative || sText.startsWith(QLatin1Char('+')) ? sText.mid(1) : sText;
    if (sDigits.isEmpty())
        return 0;
    for (const QChar c : sDigits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // A run of twenty nines ends here and becomes the largest qint64, which the range checks then
    // reject; with a minus sign it becomes the smallest. "12a" has already returned 0 in the loop.
    return bNegative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Option lists show display texts where there are some; other codes show the raw values.
QStringList displayedOptions(const ParameterRules::Context& context)
{
    // Without display texts the raw values are listed, so the list stays usable.
    if (context.iType < Type::FirstOptionType || !context.pTexts)
        return context.lstOptions;
    QStringList lstItems;
    for (const QString& sOption : context.lstOptions) {
        const QString sText = context.pTexts->optionText(sOption);
        lstItems.append(sText.isEmpty() ? sOption : sText);
    }
    return lstItems;
}

// bDiffers is worked out by each checker, because what counts as equal to the device's value
// depends on the type.
ParameterRules::Verdict accepted(const QString& sColumnText, bool bDiffers)
{
    ParameterRules::Verdict verdict;
    verdict.outcome = ParameterRules::Verdict::Accepted;
    verdict.sColumnText = sColumnText;
    verdict.bDiffers = bDiffers;
    return verdict;
}

// The verdict keeps the bare pointer, so pMessage must outlive it. The message arrays above have
// static storage and meet this.
ParameterRules::Verdict rejected(const char* pMessage, const QString& sLogLine)
{
    ParameterRules::Verdict verdict;
    verdict.outcome = ParameterRules::Verdict::Rejected;
    verdict.pMessage = pMessage;
    verdict.sLogLine = sLogLine;
    return verdict;
}

// A default verdict has the outcome Ignored: there is no new column text and no message to show.
ParameterRules::Verdict ignored()
{
    return ParameterRules::Verdict();
}

QString quoted(const QString& sPrefix, const QString& sInput, const QString& sSuffix)
{
    return sPrefix + QLatin1Char('"') + sInput + QLatin1Char('"') + sSuffix;
}

ParameterRules::Verdict invalidIp(const QString& sInput)
{
    return rejected(kMsgIpInvalid,
                    quoted(QStringLiteral(">>ERR: entered IP address "), sInput, QStringLiteral(" is invalid!")));
}

// The form is checked first. Since isDottedIpv4 lets just one spelling of an address through, the
// comparisons after it can work on plain text.
ParameterRules::Verdict checkIp(const ParameterRules::Context& context, const QString& sInput)
{
    if (!ParameterRules::isDottedIpv4(sInput))
        return invalidIp(sInput);
    if (sInput == QLatin1String(Protocol::kDefaultAddress))
        return rejected(kMsgIpReserved, quoted(QStringLiteral(">>ERR: entered IP address "), sInput,
                                               QStringLiteral(" is reserved as default IP!")));
    // Only the device's own address has to be unique; a gateway or a server may well be in the
    // list. The current address is let through because the device being edited is itself among the
    // listed ones, and confirming it unchanged must not count as a conflict.
    if (context.sKey == QLatin1String(Protocol::Key::LocalIp) && context.setListedIps.contains(sInput) &&
        sInput != context.sCurrentIp)
        return rejected(kMsgIpInUse, quoted(QStringLiteral(">>ERR: entered IP address "), sInput,
                                            QStringLiteral(" already exists in device list!")));
    return accepted(sInput, sInput != context.sReference);
}

// Neither the default address nor the device list is consulted here.
ParameterRules::Verdict checkIpOptional(const ParameterRules::Context& context, const QString& sInput)
{
    if (!ParameterRules::isDottedIpv4(sInput))
        return invalidIp(sInput);
    const QString sColumnText =
        sInput == QLatin1String(Protocol::kNoAddress) ? sInput + ParameterTexts::disabledSuffix() : sInput;
    return accepted(sColumnText, sInput != context.sReference);
}

ParameterRules::Verdict checkPort(const ParameterRules::Context& context, const QString& sInput)
{
    if (sInput.isEmpty())
        return ignored();
    // Text that is no number becomes 0, lies below kMinPort and is therefore rejected by the range
    // test.
    const qint64 iPort = decimalValue(sInput);
    if (iPort < kMinPort || iPort > kMaxPort)
        return rejected(kMsgPortInvalid,
                        quoted(QStringLiteral(">>ERR: entered port "), sInput, QStringLiteral(" is invalid!")));
    // Tested after the range so that a reserved port gets its own message rather than the general
    // one.
    for (int iReserved : kReservedPorts) {
        if (iPort == iReserved)
            return rejected(kMsgPortReserved,
                            quoted(QStringLiteral(">>ERR: entered port "), sInput, QStringLiteral(" is reserved!")));
    }
    return accepted(sInput, sInput != context.sReference);
}

ParameterRules::Verdict checkDeviceAddress(const ParameterRules::Context& context, const QString& sInput)
{
    if (sInput.isEmpty())
        return ignored();
    // 31 is the last value to pass; 32 and -1 are both rejected.
    const qint64 iAddress = decimalValue(sInput);
    if (iAddress < kMinDeviceAddress || iAddress > kMaxDeviceAddress)
        return rejected(kMsgDeviceAddressInvalid,
                        quoted(QStringLiteral(">>ERR: device address "), sInput, QStringLiteral(" is invalid!")));
    return accepted(sInput, sInput != context.sReference);
}

ParameterRules::Verdict checkText(const ParameterRules::Context& context, const QString& sInput)
{
    // The devices end a text at its first zero byte (a file may hold one): what follows it never
    // reaches them, and the white space in front of it is trimmed like any other.
    const int iEnd = sInput.indexOf(QChar(0));
    // "Tor", a space, a zero byte and "xyz" become "Tor". A text that starts with a zero byte
    // becomes empty and is ignored below.
    const QString sText = iEnd < 0 ? sInput : sInput.left(iEnd).trimmed();
    if (sText.isEmpty())
        return ignored();
    // The length is taken after the cut, so characters behind a zero byte do not count. In Latin-1
    // a character takes one byte, so 23 characters fit the field with its terminating zero.
    if (sText.size() > kMaxTextLength)
        return rejected(kMsgTextTooLong,
                        quoted(QStringLiteral(">>ERR: string "), sText, QStringLiteral(" is too long!")));
    // The devices use the no-break space as the space of their descriptions.
    QByteArray baLatin1 = sText.toLatin1();
    // Done before the comparison, so that a description typed with ordinary spaces equals the
    // device's value, which holds no-break spaces.
    baLatin1.replace(' ', '\xA0');
    const QString sValue = QString::fromLatin1(baLatin1.constData(), baLatin1.size());
    return accepted(sValue, sValue != context.sReference);
}

ParameterRules::Verdict checkMac(const ParameterRules::Context& context, const QString& sInput)
{
    // Outside production mode the input is dropped without a message. editorFor offers no editor
    // in that case either, so both places must keep the same condition.
    if (!context.bProductionMode || sInput.isEmpty())
        return ignored();
    bool bValid = sInput.size() == kMacLength;
    for (const QChar c : sInput)
        bValid = bValid && isMacCharacter(c);
    if (!bValid)
        return rejected(kMsgMacInvalid,
                        quoted(QStringLiteral(">>ERR: MAC address "), sInput, QStringLiteral(" is invalid!")));
    // Upper case gives one spelling for the column and the comparison: "0a" typed over a reference
    // of "0A" is no difference.
    const QString sValue = sInput.toUpper();
    return accepted(sValue, sValue != context.sReference);
}

ParameterRules::Verdict checkOption(const ParameterRules::Context& context, const QString& sInput)
{
    if (sInput.isEmpty())
        return ignored();
    // A code below FirstOptionType arrives here when check has no case for it. Its text is taken
    // as entered and is not marked as different.
    if (context.iType < Type::FirstOptionType)
        return accepted(sInput, false);
    // The row shows display texts, so the device's value is compared in its display form.
    const QString sReferenceText = context.pTexts ? context.pTexts->optionText(context.sReference) : QString();
    // Values without a display text, such as baud rates, are shown raw and so are compared raw.
    // With the text "digital" for "DIGITAL", choosing "digital" over a reference of "DIGITAL" is
    // no difference.
    const QString& sReference = sReferenceText.isEmpty() ? context.sReference : sReferenceText;
    return accepted(sInput, sInput != sReference);
}
} // namespace

QString ParameterRules::Verdict::message() const
{
    // Translated on each call, so the message follows the language in use at that moment. Verdicts
    // that carry no message give an empty string.
    return pMessage ? QCoreApplication::translate("Lorimet", pMessage) : QString();
}

// The cases have to match those of check: a type that gets an editor here needs a rule there. Kind
// None, the default, means that the row cannot be edited.
ParameterRules::Editor ParameterRules::editorFor(const Context& context)
{
    Editor editor;
    const QString sColon = QStringLiteral(":");
    switch (context.iType) {
    case Type::Fixed:
        return editor;
    case Type::Mac:
        if (!context.bProductionMode)
            return editor;
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sLabel = context.sName + sColon;
        editor.sInitialText = context.sShownValue;
        return editor;
    case Type::IpOptional: {
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sLabel = context.sName + QCoreApplication::translate("Lorimet", " (0.0.0.0 = deaktiviert):");
        const QString sSuffix = ParameterTexts::disabledSuffix();
        editor.sInitialText = context.sShownValue;
        if (!sSuffix.isEmpty() && editor.sInitialText.endsWith(sSuffix))
            editor.sInitialText.chop(sSuffix.size());
        return editor;
    }
    case Type::Ip:
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sLabel = context.sName + sColon;
        editor.sInitialText = context.sShownValue;
        return editor;
    case Type::Number:
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sLabel = context.sName + QStringLiteral(" (%1...%2):").arg(kMinPort).arg(kMaxPort);
        editor.sInitialText = context.sShownValue;
        return editor;
    case Type::DeviceAddress:
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sLabel = context.sName + QStringLiteral(" (%1...%2):").arg(kMinDeviceAddress).arg(kMaxDeviceAddress);
        editor.sInitialText = context.sShownValue;
        return editor;
    case Type::Text:
        editor.kind = Editor::TextEntry;
        editor.sTitle = QCoreApplication::translate("Lorimet", "Texteingabe");
        editor.sLabel = context.sName + sColon;
        editor.sInitialText = context.sShownValue;
        return editor;
    default:
        break;
    }

    // Option codes and every unknown code: a list when the handler has one, else free text.
    editor.sLabel = context.sName + sColon;
    // The list holds display texts, so the chosen entry returns to check in the form the table
    // shows, not as a raw value.
    editor.lstItems = displayedOptions(context);
    if (editor.lstItems.isEmpty()) {
        editor.kind = Editor::TextEntry;
        editor.sTitle = title();
        editor.sInitialText = context.sShownValue;
    } else {
        editor.kind = Editor::ListSelection;
        editor.sTitle = QCoreApplication::translate("Lorimet", "Parameterauswahl");
        // Gives -1 when the shown value is not among the options, for example a value the handler
        // does not list.
        editor.iCurrentItem = editor.lstItems.indexOf(context.sShownValue);
    }
    return editor;
}

// Trimming happens once, here, so the checkers can treat white space alone as empty input and
// compare without stray spaces at the ends.
ParameterRules::Verdict ParameterRules::check(const Context& context, const QString& sInput)
{
    const QString sTrimmed = sInput.trimmed();
    switch (context.iType) {
    case Type::Ip:
        return checkIp(context, sTrimmed);
    case Type::IpOptional:
        return checkIpOptional(context, sTrimmed);
    case Type::Number:
        return checkPort(context, sTrimmed);
    case Type::DeviceAddress:
        return checkDeviceAddress(context, sTrimmed);
    case Type::Text:
        return checkText(context, sTrimmed);
    case Type::Mac:
        return checkMac(context, sTrimmed);
    case Type::Fixed:
        return ignored();
    default:
        return checkOption(context, sTrimmed);
    }
}

// Uses the mark in the application's current language; the overload below takes it from the
// caller.
QString ParameterRules::shownValue(int iType, const QString& sValue, const ParameterTexts& texts)
{
    return shownValue(iType, sValue, texts, ParameterTexts::disabledSuffix());
}

QString ParameterRules::shownValue(int iType, const QString& sValue, const ParameterTexts& texts,
                                   const QString& sDisabledSuffix)
{
    // An option without a display text falls through to the end and is shown raw.
    if (iType >= Type::FirstOptionType) {
        const QString sText = texts.optionText(sValue);
        if (!sText.isEmpty())
            return sText;
    }
    if (iType == Type::IpOptional && sValue == QLatin1String(Protocol::kNoAddress))
        return sValue + sDisabledSuffix;
    return sValue;
}

// Undoes shownValue: "serieller Slave" goes back to "SERIAL_SLAVE" if that is its display text,
// while a text with no entry returns unchanged. This relies on the same ParameterTexts and the
// same language as when the value was shown.
QString ParameterRules::rawValue(int iType, const QString& sShown, const ParameterTexts& texts)
{
    if (iType >= Type::FirstOptionType) {
        const QString sValue = texts.optionValue(sShown);
        if (!sValue.isEmpty())
            return sValue;
    }
    // The mark of a switched-off address is display only; the handler needs the address itself.
    if (iType == Type::IpOptional) {
        const QString sSuffix = ParameterTexts::disabledSuffix();
        // An empty mark is skipped because every string ends with the empty string.
        if (!sSuffix.isEmpty() && sShown.endsWith(sSuffix))
            return sShown.left(sShown.size() - sSuffix.size());
    }
    return sShown;
}

bool ParameterRules::isDottedIpv4(const QString& sText)
{
    // split keeps empty parts, so "1..2.3" also has four parts and is refused in the loop by the
    // test for an empty one.
    const QStringList lstParts = sText.split(QLatin1Char('.'));
    if (lstParts.size() != 4)
        return false;
    for (const QString& sPart : lstParts) {
        // A leading zero would let "192.168.000.199" slip past the checks on the canonical forms.
        if (sPart.isEmpty() || sPart.size() > 3 || (sPart.size() > 1 && sPart.at(0) == QLatin1Char('0')))
            return false;
        // Checked before toInt, which would accept a sign: "+5" must not pass as 5.
        for (const QChar c : sPart) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        // At most three digits are left here, so toInt cannot overflow; 255 passes and 256 does
        // not.
        if (sPart.toInt() > 255)
            return false;
    }
    return true;
}
