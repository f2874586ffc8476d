/*
 * Works out the new values for one device from typed assignments, a configuration file or a
 * backup; nothing is sent here. Each way starts from a complete value map, puts the values through
 * the parameter rules and ends in finishPlan(), which derives the change lines from the map. A
 * plan refused as a whole returns earlier, so its change list stays empty. A typed or file value
 * that fails leaves the entry in the map as it was, while a backup's value stays in the map even
 * when it is reported.
 */
#include "configplan.h"

#include "configchanges.h"
#include "configfile.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "parametertexts.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QCoreApplication>

namespace {
// The shown value comes from mapCurrent, the reference from the values read; they differ, for
// instance, when an assignment list names the same key twice. The context keeps a pointer to
// texts, which therefore has to outlive it.
ParameterRules::Context ruleContext(const ProtoHandlerBase& handler, const QString& sKey,
                                    const QMap<QString, QString>& mapCurrent, const ParameterTexts& texts,
                                    const QSet<QString>& setListedIps)
{
    ParameterRules::Context context;
    context.sKey = sKey;
    context.iType = handler.getType(sKey);
    context.sName = texts.parameterName(sKey);
    context.sShownValue = ParameterRules::shownValue(context.iType, mapCurrent.value(sKey), texts);
    context.sReference = handler.m_mapValuesRead.value(sKey);
    context.sCurrentIp = handler.m_sIp;
    context.setListedIps = setListedIps;
    context.lstOptions = handler.getOptions(context.iType);
    context.pTexts = &texts;
    return context;
}

QString readOnlyText()
{
    return QCoreApplication::translate("Lorimet", "Die Konfiguration ist geräteintern schreibgeschützt.\n"
                                                  "Änderungen sind daher nicht möglich.");
}

// Has to come after the last write to m_mapValues: the lines are computed once from the map and do
// not follow later changes.
void finishPlan(ConfigPlan& plan, const ProtoHandlerBase& handler, const ParameterTexts& texts)
{
    plan.m_lstChanges = ConfigChanges::lines(handler.m_mapValuesRead, plan.m_mapValues, handler.m_mapTypes, texts);
}
} // namespace

ConfigPlan ConfigPlan::forAssignments(const ProtoHandlerBase& handler, const QList<Assignment>& lstAssignments,
                                      const ParameterTexts& texts, const QSet<QString>& setListedIps)
{
    ConfigPlan plan;
    plan.m_mapValues = handler.m_mapValuesRead;
    if (handler.m_bReadOnly) {
        plan.m_sRefusal = readOnlyText();
        return plan;
    }
    for (const Assignment& assignment : lstAssignments) {
        QString sKey;
        // The values are kept under full keys, so each one is shortened and compared with the
        // typed name; the first match in key order wins.
        for (auto it = handler.m_mapValuesRead.cbegin(); it != handler.m_mapValuesRead.cend(); ++it) {
            if (ConfigFile::shortKey(it.key()).compare(assignment.first, Qt::CaseInsensitive) == 0) {
                sKey = it.key();
                break;
            }
        }
        // No match leaves sKey empty. This and the other failures below go on with the next
        // assignment, so one run reports every bad value and not just the first.
        if (sKey.isEmpty()) {
            plan.m_lstErrors
                << QStringLiteral("%1: a %2 has no such parameter").arg(assignment.first, handler.m_sTypeText);
            continue;
        }
        // Built from the plan's values, not the device's, so a later assignment to the same key
        // starts from the earlier one and the last accepted value stands.
        const ParameterRules::Context context = ruleContext(handler, sKey, plan.m_mapValues, texts, setListedIps);
        const ParameterRules::Editor editor = ParameterRules::editorFor(context);
        QString sTyped = assignment.second;
        if (editor.kind == ParameterRules::Editor::None) {
            plan.m_lstErrors << QStringLiteral("%1 (%2): cannot be changed").arg(context.sName, assignment.first);
            continue;
        }
        // A list takes its display text in any case first, then the raw option value, which must
        // match exactly. A raw value found at position 2 of lstOptions selects item 2 of lstItems,
        // so both lists have to run in the same order.
        if (editor.kind == ParameterRules::Editor::ListSelection) {
            int iIndex = -1;
            for (int i = 0; i < editor.lstItems.size() && iIndex < 0; ++i) {
                if (editor.lstItems.at(i).compare(sTyped.trimmed(), Qt::CaseInsensitive) == 0)
                    iIndex = i;
            }
            if (iIndex < 0)
                iIndex = context.lstOptions.indexOf(sTyped.trimmed());
            if (iIndex < 0) {
                plan.m_lstErrors << QStringLiteral("%1 (%2): \"%3\" is none of: %4")
                                        .arg(context.sName, assignment.first, sTyped,
                                             editor.lstItems.join(QStringLiteral(", ")));
                continue;
            }
            // From here on sTyped holds the list's own spelling, whichever form was typed, because
            // the rule check works on display texts for options.
            sTyped = editor.lstItems.at(iIndex);
        }
        const ParameterRules::Verdict verdict = ParameterRules::check(context, sTyped);
        switch (verdict.outcome) {
        case ParameterRules::Verdict::Accepted:
            // What is stored is the verdict's column text turned back into the raw form, not the
            // text as typed.
            plan.m_mapValues[sKey] = ParameterRules::rawValue(context.iType, verdict.sColumnText, texts);
            break;
        case ParameterRules::Verdict::Rejected:
            GlobalData::log(verdict.sLogLine);
            plan.m_lstErrors << QStringLiteral("%1 (%2): %3")
                                    .arg(context.sName, assignment.first,
                                         verdict.message().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
            break;
        case ParameterRules::Verdict::Ignored:
            // An empty description is a description; an empty address or port is nothing.
            if (context.iType == ParameterRules::Text && sTyped.trimmed().isEmpty())
                plan.m_mapValues[sKey] = QString();
            else
                plan.m_lstErrors << QStringLiteral("%1 (%2): no value").arg(context.sName, assignment.first);
            break;
        }
    }
    // Runs even when errors were collected, so the change lines then cover just the accepted
    // values; a caller has to look at hasErrors() before acting on them.
    finishPlan(plan, handler, texts);
    return plan;
}

ConfigPlan ConfigPlan::forFile(const ProtoHandlerBase& handler, const ConfigFile& file, const ParameterTexts& texts,
                               const QSet<QString>& setListedIps, bool bKeepAddress)
{
    ConfigPlan plan;
    plan.m_mapValues = handler.m_mapValuesRead;
    // The identity is tested before write protection, so a file for another device type is
    // reported as such even on a read-only device.
    const ConfigFile::Identity identity = file.checkIdentity(handler.m_mapInfo);
    // Stays null when the identity matches. QT_TRANSLATE_NOOP only marks the literals for
    // translation; the lookup itself happens once, below.
    const char* pText = nullptr;
    switch (identity.mismatch) {
    case ConfigFile::Mismatch::None:
        break;
    case ConfigFile::Mismatch::DeviceType:
        pText = QT_TRANSLATE_NOOP("Lorimet", "Die Konfigurationsdatei konnte nicht geladen werden:\n\nDer Gerätetyp "
                                             "stimmt nicht überein!\n\nGerät:\t");
        break;
    case ConfigFile::Mismatch::HwVersion:
        pText = QT_TRANSLATE_NOOP("Lorimet", "Die Konfigurationsdatei konnte nicht geladen werden:\n\nDie "
                                             "Hardwareversion stimmt nicht überein!\n\nGerät:\t");
        break;
    case ConfigFile::Mismatch::SwVersion:
        pText = QT_TRANSLATE_NOOP("Lorimet", "Die Konfigurationsdatei konnte nicht geladen werden:\n\nDie "
                                             "Softwareversion stimmt nicht überein!\n\nGerät:\t");
        break;
    }
    if (pText) {
        plan.m_sRefusal = QCoreApplication::translate("Lorimet", pText) + identity.sDevice +
                          QCoreApplication::translate("Lorimet", "\nDatei:\t") + identity.sFile;
        return plan;
    }
    if (handler.m_bReadOnly) {
        plan.m_sRefusal = readOnlyText();
        return plan;
    }
    bool bIncomplete = false;
    int iUsable = 0;
    // The loop follows the device's keys, so a value in the file that the device does not have is
    // passed over without a message.
    for (auto it = handler.m_mapValuesRead.cbegin(); it != handler.m_mapValuesRead.cend(); ++it) {
        const QString& sKey = it.key();
        const int iType = handler.getType(sKey);
        // Fixed values and the MAC address belong to the device, never to a file.
        if (!file.hasValue(sKey)) {
            // Comes before the skips below, so a missing fixed value or local address also marks
            // the plan incomplete.
            bIncomplete = true;
            continue;
        }
        if (iType == ParameterRules::Fixed || iType == ParameterRules::MacAddress)
            continue;
        if (bKeepAddress && sKey == QLatin1String(Protocol::Key::LocalIp))
            continue;
        // Counted before the value is checked: a file whose only changeable value is invalid still
        // counts as usable, while one that offers just the local address does not when
        // bKeepAddress is set.
        ++iUsable;
        const ParameterRules::Context context = ruleContext(handler, sKey, plan.m_mapValues, texts, setListedIps);
        const QString sFileValue = file.value(sKey);
        QString sColumnText;
        if (ConfigFile::takeValue(context, sFileValue, &sColumnText)) {
            plan.m_mapValues[sKey] = ParameterRules::rawValue(iType, sColumnText, texts);
        } else {
            // Kept apart from m_lstErrors, so hasErrors() stays false and the file's remaining
            // values can still be used.
            plan.m_lstRefused << qMakePair(context.sName, sFileValue);
            GlobalData::log(QStringLiteral(">>ERR: config file value \"%1\" of %2 is invalid!")
                                .arg(sFileValue, ConfigFile::shortKey(sKey)));
        }
    }
    plan.m_bIncomplete = bIncomplete;
    plan.m_bNothingUsable = iUsable == 0;
    finishPlan(plan, handler, texts);
    return plan;
}

ConfigPlan ConfigPlan::forBackup(const ProtoHandlerBase& handler, const QMap<QString, QString>& mapBackup,
                                 const ParameterTexts& texts, const QSet<QString>& setListedIps)
{
    ConfigPlan plan;
    // Starts from the backup, not from the values read, so the loop below only has to report and
    // never writes to the map.
    plan.m_mapValues = mapBackup;
    for (auto it = mapBackup.cbegin(); it != mapBackup.cend(); ++it) {
        const QString& sKey = it.key();
        const int iType = handler.getType(sKey);
        if (iType == ParameterRules::Fixed || iType == ParameterRules::MacAddress)
            continue;
        // The device's present values serve as the current ones here, since the backup's value is
        // the candidate being checked.
        const ParameterRules::Context context =
            ruleContext(handler, sKey, handler.m_mapValuesRead, texts, setListedIps);
        QString sColumnText;
        if (ConfigFile::takeValue(context, it.value(), &sColumnText))
            continue;
        const QString sShown = ParameterRules::shownValue(iType, it.value(), texts);
        // takeValue() only tells that the value failed, so the check is run for its reason. Option
        // types are checked by display text, the others by the value itself.
        const ParameterRules::Verdict verdict =
            ParameterRules::check(context, iType >= ParameterRules::FirstOption ? sShown : it.value());
        // A verdict other than Rejected carries no reason here; the space left at the end of the
        // line is then trimmed away.
        const QString sReason =
            verdict.outcome == ParameterRules::Verdict::Rejected ? verdict.message().simplified() : QString();
        // All four texts go into one arg() call, so a "%1" inside a value is not taken for a
        // placeholder.
        const QString sLine = QStringLiteral("%1 (%2): \"%3\" %4")
                                  .arg(context.sName, ConfigFile::shortKey(sKey), sShown, sReason)
                                  .trimmed();
        // The listed addresses may include this device's own, hence the comparison with m_sIp. An
        // address held by another device would leave two devices answering at the same place, so
        // it is an error and not a warning.
        if (sKey == QLatin1String(Protocol::Key::LocalIp) && setListedIps.contains(it.value()) &&
            it.value() != handler.m_sIp) {
            GlobalData::log(verdict.sLogLine);
            plan.m_lstErrors << sLine;
        } else {
            plan.m_lstWarnings << sLine;
        }
    }
    finishPlan(plan, handler, texts);
    return plan;
}
