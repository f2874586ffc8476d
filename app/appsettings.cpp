/*
 * Reads and writes one ini file through QSettings, matching keys whatever their case. storedKey()
 * turns the caller's spelling into the file's, and rawValue() builds on it, an invalid QVariant
 * meaning that the key is missing. The typed readers give their default only in that case; numbers
 * and booleans go through readString() first, so that a value split at commas is one text again
 * before it is parsed. sync() rewrites the whole set in key order and reports the file's status.
 */
#include "appsettings.h"

#include <QMap>

AppSettings::AppSettings(const QString& sFilePath) : m_settings(sFilePath, QSettings::IniFormat) {}

QString AppSettings::storedKey(const QString& sKey) const
{
    // Full keys, group included, are compared one by one; the first match wins and an empty result
    // means there is none.
    const QStringList lstKeys = m_settings.allKeys();
    for (const QString& sStored : lstKeys) {
        if (sStored.compare(sKey, Qt::CaseInsensitive) == 0)
            return sStored;
    }
    return QString();
}

QVariant AppSettings::rawValue(const QString& sKey) const
{
    const QString sStored = storedKey(sKey);
    return sStored.isEmpty() ? QVariant() : m_settings.value(sStored);
}

bool AppSettings::contains(const QString& sKey) const
{
    return !storedKey(sKey).isEmpty();
}

QString AppSettings::readString(const QString& sKey, const QString& sDefault) const
{
    const QVariant value = rawValue(sKey);
    if (!value.isValid())
        return sDefault;
    // An unquoted comma makes QSettings hand back a list; the text was meant whole.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int AppSettings::readInt(const QString& sKey, int iDefault) const
{
    const QVariant value = rawValue(sKey);
    // The default stands in for a missing key only: with a default of 5, a stored "abc" still
    // reads 0.
    return value.isValid() ? parseInt(readString(sKey)) : iDefault;
}

bool AppSettings::readBool(const QString& sKey, bool bDefault) const
{
    const QVariant value = rawValue(sKey);
    return value.isValid() ? parseBool(readString(sKey)) : bDefault;
}

QStringList AppSettings::readList(const QString& sKey) const
{
    const QVariant value = rawValue(sKey);
    if (!value.isValid())
        return {};
    // An unquoted a,b arrives as a list and a quoted "a,b" as one string; both end up as the same
    // entries.
    const QStringList lstRaw =
        value.type() == QVariant::StringList ? value.toStringList() : value.toString().split(QLatin1Char(','));
    QStringList lstResult;
    for (const QString& sEntry : lstRaw) {
        const QString sTrimmed = sEntry.trimmed();
        // Repeats are compared after trimming and with their case, so "a, b,,a" gives a and b
        // while "A" would stay beside "a".
        if (!sTrimmed.isEmpty() && !lstResult.contains(sTrimmed))
            lstResult.append(sTrimmed);
    }
    return lstResult;
}

void AppSettings::setValue(const QString& sKey, const QVariant& value)
{
    QString sTarget = storedKey(sKey);
    if (sTarget.isEmpty()) {
        // A new key joins its group as the file already spells it, so one group never appears twice.
        sTarget = sKey;
        const int iSlash = sKey.indexOf(QLatin1Char('/'));
        if (iSlash > 0) {
            // The slash belongs to the prefix, so that "APP/" does not match a key in
            // "APPLICATION/".
            const QString sGroup = sKey.left(iSlash + 1);
            const QStringList lstKeys = m_settings.allKeys();
            for (const QString& sStored : lstKeys) {
                if (sStored.startsWith(sGroup, Qt::CaseInsensitive)) {
                    // The prefixes differ in case only, so one length cuts both: "network/port"
                    // beside a stored "NETWORK/Host" becomes "NETWORK/port".
                    sTarget = sStored.left(iSlash + 1) + sKey.mid(iSlash + 1);
                    break;
                }
            }
        }
    }
    m_settings.setValue(sTarget, value);
}

bool AppSettings::sync()
{
    // QSettings on Windows writes the keys in the order they were set, elsewhere sorted: set once
    // more in sorted order, so that settings.ini reads the same on every platform.
    QMap<QString, QVariant> mapAll;
    const QStringList lstKeys = m_settings.allKeys();
    for (const QString& sKey : lstKeys)
        mapAll.insert(sKey, m_settings.value(sKey));
    // Every value must be in mapAll by now, since this empties the settings; the map then iterates
    // in ascending key order.
    m_settings.clear();
    for (auto it = mapAll.cbegin(); it != mapAll.cend(); ++it)
        m_settings.setValue(it.key(), it.value());
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

int AppSettings::parseInt(const QString& sText)
{
    bool bOk = false;
    // A number too large for int fails like any other bad text: " 42 " gives 42, "3000000000"
    // gives 0.
    const int iValue = sText.trimmed().toInt(&bOk);
    return bOk ? iValue : 0;
}

bool AppSettings::parseBool(const QString& sText)
{
    return !(sText.isEmpty() || sText == QLatin1String("0") ||
             sText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}
