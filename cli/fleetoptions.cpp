/*
 * Turns the command line into the options of one run and builds the usage text with its time
 * bounds. In parse a first loop separates options from positional words; then, with the command
 * known, the checks that depend on it run and the remaining words become a file, assignments and
 * addresses. The first problem ends it through fail, which leaves the message in m_sError. The
 * bound functions compute from the timing and the retries they are given, so usage can print the
 * limits in milliseconds.
 */
#include "fleetoptions.h"

#include "devicesearch.h"
#include "parameterrules.h"
#include "searchchain.h"

#include <QMap>

namespace {
// Built once on first use. Lookups are exact, so "Read" is an unknown command.
const QMap<QString, FleetOptions::Command>& commands()
{
    static const QMap<QString, FleetOptions::Command> mapCommands{
        {QStringLiteral("search"), FleetOptions::Command::Search},
        {QStringLiteral("read"), FleetOptions::Command::Read},
        {QStringLiteral("set"), FleetOptions::Command::Set},
        {QStringLiteral("apply"), FleetOptions::Command::Apply},
        {QStringLiteral("backup"), FleetOptions::Command::Backup},
        {QStringLiteral("restore"), FleetOptions::Command::Restore},
    };
    return mapCommands;
}

// Options that take a value, and the commands that know them.
struct ValueOption
{
    // Points to a member or to a local of parse, so the map holding it must not outlive that call.
    QString* psTarget;
    // Empty means that this table allows the option with every command; later checks in parse may
    // still refuse it.
    QList<FleetOptions::Command> lstCommands;
};
} // namespace

// Returns false in every case, so that parse can store the message and leave in one statement.
bool FleetOptions::fail(const QString& sError)
{
    m_sError = sError;
    return false;
}

// The worst case for a read: each of R + 1 attempts may use up the delay before the second
// request, the identification wait and the read timeout. With 3 retries, 1000 ms and 3000 ms that
// is 4 x (delay + 4000) ms.
qint64 FleetOptions::readBoundMs(const DeviceSession::Timing& timing, int iRetries)
{
    return (qint64(iRetries) + 1) *
           (SearchChain::kSecondRequestDelayMs + qint64(timing.iIdentifyMs) + timing.iReadTimeoutMs);
}

// With an acknowledgement timeout of 5000, 500 x (15 + 1) = 8000 for the reconnects and 4 x 3000 =
// 12000 for 3 retries, the longer is 12000 and the bound 17000 ms. With 1 retry the read-back
// takes 6000, so the reconnects decide and it is 13000 ms.
qint64 FleetOptions::writeBoundMs(const DeviceSession::Timing& timing, int iRetries)
{
    // The acknowledgement, then one tick more than the attempts (the last one declares the
    // failure) or, without acknowledgement, the tries of the read-back.
    return qint64(timing.iAckTimeoutMs) + qMax(qint64(timing.iReconnectMs) * (qint64(timing.iMaxReconnect) + 1),
                                               (qint64(iRetries) + 1) * timing.iReadTimeoutMs);
}

QString FleetOptions::usage(const DeviceSession::Timing& timing) const
{
    // Each arg call fills the lowest marker number left, so the calls follow %1 to %7 and not the
    // order in the text, where %6 and %7 come first.
    return usage() +
           QStringLiteral(
               "\n"
               "Time bound: every device ends in one of the outcomes done, done (acknowledgement lost), unchanged,\n"
               "refused, no answer or failed; R is --retries (here %6), P --passes (here %7).\n"
               "  its read within (R + 1) x (%1 + --timeout + READ_TIMEOUT) ms (here %2 ms),\n"
               "  then its write or restore within ACK_TIMEOUT + the longer of RECONNECT x (MAX_RECONNECT + 1)\n"
               "  and (R + 1) x READ_TIMEOUT ms (here %3 ms);\n"
               "  the search within P x %4 + %5 per address asked directly + --timeout ms;\n"
               "  N devices within N / --parallel (rounded up) times the read and the write.\n"
               "  The CONNECT values are those of settings.ini in --folder; out of range, their defaults.\n")
               .arg(SearchChain::kSecondRequestDelayMs)
               .arg(readBoundMs(timing, m_iRetries))
               .arg(writeBoundMs(timing, m_iRetries))
               .arg(DeviceSearch::kSecondPassDelayMs)
               .arg(SearchChain::kSecondRequestDelayMs + SearchChain::kNextAddressDelayMs)
               .arg(m_iRetries)
               .arg(m_iPasses);
}

// The defaults named in this text are typed in, so a changed default has to be carried over by
// hand.
QString FleetOptions::usage()
{
    return QStringLiteral(
        "Usage: lorimet-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
        "\n"
        "  search   [--timeout MS] [--limited] [--ip A,B,...] [--range 192.168.0.*] [--format table|csv|json]\n"
        "  read     IP... | --from-search [--out FILE.cfg|FOLDER] [--format table|json] [--lang de|en]\n"
        "  set      IP... | --from-search KEY=VALUE... [--dry-run] [--yes]\n"
        "  apply    FILE.cfg IP... | --from-search [--dry-run] [--yes]\n"
        "  backup   IP... | --from-search [--comment TEXT]\n"
        "  restore  FILE.bak IP [--dry-run] [--yes]\n"
        "\n"
        "  --from-search    the devices a search finds (--ip, --range, --limited, --timeout apply)\n"
        "  --type TYPE      with --from-search: only devices of this type ID or type name\n"
        "  --parallel N     devices worked on at the same time (default 8)\n"
        "  --folder DIR     where settings.ini, logs/ and backup/ are (default: the working directory)\n"
        "  --timeout MS     wait for answers after the last search or identification request (default 1000)\n"
        "  --passes N       search passes until two in a row find no new device, at most N (default 8)\n"
        "  --retries N      identification and configuration requests asked again up to N times (default 3);\n"
        "                   a write is sent once, and without acknowledgement read back before it is judged\n"
        "\n"
        "Exit code: 0 all done (or unchanged), 1 a device refused, did not answer or failed,\n"
        "  2 bad input, nothing sent: bad usage, a value of set or apply that fails its rule, a .cfg with no\n"
        "  value for the device, a backup refused before sending (foreign, damaged, another type) or whose\n"
        "  address another device has.\n"
        "settings.ini, the log and the backups follow the window's rules, in the folder of --folder.\n");
}

// lstArgs must start after the program name, since the first positional word is taken as the
// command. After false some members may already hold new values, so the options are not fit for a
// run. The address and assignment lists are added to and not cleared, so a second call needs a
// fresh object.
bool FleetOptions::parse(const QStringList& lstArgs)
{
    QStringList lstPositional;
    QString sTimeout;
    QString sParallel;
    QString sPasses;
    QString sRetries;
    QString sIps;
    // Numbers are kept as text in locals and converted after the loop; the other texts go straight
    // into members.
    const QMap<QString, ValueOption> mapValueOptions{
        {QStringLiteral("--timeout"), {&sTimeout, {}}},
        {QStringLiteral("--ip"), {&sIps, {}}},
        {QStringLiteral("--range"), {&m_sRange, {}}},
        {QStringLiteral("--format"), {&m_sFormat, {Command::Search, Command::Read}}},
        {QStringLiteral("--out"), {&m_sOut, {Command::Read}}},
        {QStringLiteral("--lang"), {&m_sLanguage, {}}},
        {QStringLiteral("--comment"), {&m_sComment, {Command::Backup}}},
        {QStringLiteral("--type"), {&m_sType, {}}},
        {QStringLiteral("--parallel"), {&sParallel, {}}},
        {QStringLiteral("--passes"), {&sPasses, {}}},
        {QStringLiteral("--retries"), {&sRetries, {}}},
        {QStringLiteral("--folder"), {&m_sFolder, {}}},
    };
    QStringList lstIps;
    QList<QPair<QString, QString>> lstUsed; // option, for the per-command check
    for (int i = 0; i < lstArgs.size(); ++i) {
        QString sArg = lstArgs.at(i);
        // Help wins as soon as it is met: the arguments after it are not looked at and no command
        // is needed, so the caller must test m_bHelp before using the command.
        if (sArg == QLatin1String("-h") || sArg == QLatin1String("--help")) {
            m_bHelp = true;
            return true;
        }
        // Positional words keep their order and are sorted out once the command is known;
        // KEY=VALUE pairs land here as well.
        if (!sArg.startsWith(QLatin1String("--"))) {
            lstPositional << sArg;
            continue;
        }
        QString sValue;
        bool bInlineValue = false;
        // Only the first '=' separates: --comment=a=b gives the value "a=b".
        const int iEquals = sArg.indexOf(QLatin1Char('='));
        if (iEquals > 0) {
            sValue = sArg.mid(iEquals + 1);
            sArg = sArg.left(iEquals);
            bInlineValue = true;
        }
        if (mapValueOptions.contains(sArg)) {
            if (!bInlineValue) {
                if (i + 1 >= lstArgs.size())
                    return fail(QStringLiteral("%1 needs a value").arg(sArg));
                // The next argument is consumed whatever it looks like, and ++i keeps the loop
                // from seeing it again.
                sValue = lstArgs.at(++i);
            }
            *mapValueOptions.value(sArg).psTarget = sValue;
            // Repeated --ip options add up, while for the other value options the last one given
            // stands. Empty parts are dropped, so "A,,B" gives two entries.
            if (sArg == QLatin1String("--ip"))
                lstIps << sValue.split(QLatin1Char(','), Qt::SkipEmptyParts);
            lstUsed << qMakePair(sArg, sValue);
            continue;
        }
        if (bInlineValue)
            return fail(QStringLiteral("%1 takes no value").arg(sArg));
        if (sArg == QLatin1String("--limited"))
            m_bLimited = true;
        else if (sArg == QLatin1String("--dry-run"))
            m_bDryRun = true;
        else if (sArg == QLatin1String("--yes"))
            m_bYes = true;
        else if (sArg == QLatin1String("--from-search"))
            m_bFromSearch = true;
        else
            return fail(QStringLiteral("unknown option %1").arg(sArg));
        // Flags are recorded too, without a value, for the checks that depend on the command.
        lstUsed << qMakePair(sArg, QString());
    }

    if (lstPositional.isEmpty())
        return fail(QStringLiteral("no command given"));
    const QString sCommand = lstPositional.takeFirst();
    if (!commands().contains(sCommand))
        return fail(QStringLiteral("unknown command \"%1\"").arg(sCommand));
    m_command = commands().value(sCommand);

    // These checks wait until here because an option may stand before the command. Flags are not
    // in the map and pass this loop.
    for (const auto& used : qAsConst(lstUsed)) {
        const auto it = mapValueOptions.constFind(used.first);
        if (it != mapValueOptions.constEnd() && !it->lstCommands.isEmpty() && !it->lstCommands.contains(m_command))
            return fail(QStringLiteral("%1 does not go with %2").arg(used.first, sCommand));
    }
    const bool bChanges = m_command == Command::Set || m_command == Command::Apply || m_command == Command::Restore;
    if ((m_bDryRun || m_bYes) && !bChanges)
        return fail(QStringLiteral("--dry-run and --yes go with set, apply and restore only"));
    if (m_bFromSearch && (m_command == Command::Search || m_command == Command::Restore))
        return fail(QStringLiteral("--from-search does not go with %1").arg(sCommand));
    const bool bSearches = m_command == Command::Search || m_bFromSearch;
    // --timeout is not in the list because a read uses it as well, for the identification.
    for (const auto& used : qAsConst(lstUsed)) {
        static const QStringList lstSearchOptions{QStringLiteral("--type"), QStringLiteral("--ip"),
                                                  QStringLiteral("--range"), QStringLiteral("--limited")};
        if (!bSearches && lstSearchOptions.contains(used.first))
            return fail(QStringLiteral("%1 goes with search or --from-search").arg(used.first));
    }

    // An empty text leaves the member at its initial value. Text that is no number and numbers too
    // large for an int both clear bOk; the same holds for the three options below.
    if (!sTimeout.isEmpty()) {
        bool bOk = false;
        m_iTimeoutMs = sTimeout.toInt(&bOk);
        if (!bOk || m_iTimeoutMs < 0 || m_iTimeoutMs > 600000)
            return fail(QStringLiteral("--timeout takes milliseconds, 0 to 600000"));
    }
    if (!sParallel.isEmpty()) {
        bool bOk = false;
        m_iParallel = sParallel.toInt(&bOk);
        if (!bOk || m_iParallel < 1 || m_iParallel > 256)
            return fail(QStringLiteral("--parallel takes a number from 1 to 256"));
    }
    if (!sPasses.isEmpty()) {
        bool bOk = false;
        m_iPasses = sPasses.toInt(&bOk);
        if (!bOk || m_iPasses < 1 || m_iPasses > 64)
            return fail(QStringLiteral("--passes takes a number from 1 to 64"));
    }
    if (!sRetries.isEmpty()) {
        bool bOk = false;
        m_iRetries = sRetries.toInt(&bOk);
        if (!bOk || m_iRetries < 0 || m_iRetries > 20)
            return fail(QStringLiteral("--retries takes a number from 0 to 20"));
    }
    // The format is checked even when no option set it, so the member's initial value must be in
    // both lists. csv belongs to search alone: read with csv is refused here.
    const QStringList lstFormats =
        m_command == Command::Search
            ? QStringList{QStringLiteral("table"), QStringLiteral("csv"), QStringLiteral("json")}
            : QStringList{QStringLiteral("table"), QStringLiteral("json")};
    if (!lstFormats.contains(m_sFormat))
        return fail(QStringLiteral("--format takes %1").arg(lstFormats.join(QLatin1Char('|'))));
    if (m_sLanguage != QLatin1String("de") && m_sLanguage != QLatin1String("en"))
        return fail(QStringLiteral("--lang takes de or en"));
    for (const QString& sIp : qAsConst(lstIps)) {
        if (!ParameterRules::isDottedIpv4(sIp.trimmed()))
            return fail(QStringLiteral("--ip: \"%1\" is no IPv4 address").arg(sIp));
        m_lstSearchIps << sIp.trimmed();
    }

    // The file must be the first word after the command. It is taken off before the loop below,
    // which would test it as an address.
    if (m_command == Command::Apply || m_command == Command::Restore) {
        if (lstPositional.isEmpty())
            return fail(QStringLiteral("%1 needs a file").arg(sCommand));
        m_sFile = lstPositional.takeFirst();
    }
    for (const QString& sArg : qAsConst(lstPositional)) {
        const int iEquals = sArg.indexOf(QLatin1Char('='));
        // A pair needs at least one character before the '=': "=5" falls through and fails as an
        // address. The key is trimmed, the value stays as typed. Pairs and addresses may be mixed.
        if (m_command == Command::Set && iEquals > 0) {
            m_lstAssignments << qMakePair(sArg.left(iEquals).trimmed(), sArg.mid(iEquals + 1));
            continue;
        }
        if (!ParameterRules::isDottedIpv4(sArg))
            return fail(QStringLiteral("\"%1\" is no IPv4 address").arg(sArg));
        if (m_command == Command::Search)
            return fail(QStringLiteral("search takes no addresses; use --ip"));
        // A repeated address is kept once, so restore with the same address given twice still
        // counts as one device.
        if (!m_lstAddresses.contains(sArg))
            m_lstAddresses << sArg;
    }
    if (m_command == Command::Set && m_lstAssignments.isEmpty())
        return fail(QStringLiteral("set needs at least one KEY=VALUE"));
    // A search needs no targets; the other commands need exactly one source, either addresses or
    // --from-search.
    if (m_command != Command::Search) {
        if (m_bFromSearch && !m_lstAddresses.isEmpty())
            return fail(QStringLiteral("give addresses or --from-search, not both"));
        if (!m_bFromSearch && m_lstAddresses.isEmpty())
            return fail(QStringLiteral("%1 needs a device address").arg(sCommand));
        // An empty list was refused just above, so this catches two addresses or more.
        if (m_command == Command::Restore && m_lstAddresses.size() != 1)
            return fail(QStringLiteral("restore writes one device: give exactly one address"));
    }
    return true;
}
