#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

// settings.ini through QSettings, with the rules the tool has always applied:
// keys match whatever their case (QSettings is case-sensitive on POSIX), and
// values are taken unchecked: a number that does not parse reads 0, a boolean
// is false only for an empty text, "0" or "false".
class AppSettings
{
public:
    explicit AppSettings(const QString& sFilePath);

    QString filePath() const { return m_settings.fileName(); }

    bool contains(const QString& sKey) const;
    QString readString(const QString& sKey, const QString& sDefault = QString()) const;
    int readInt(const QString& sKey, int iDefault) const;
    bool readBool(const QString& sKey, bool bDefault) const;
    // Comma-separated in the file; entries trimmed, empty ones and repeats dropped.
    QStringList readList(const QString& sKey) const;

    // Writes to the key's existing spelling when the file already has it.
    void setValue(const QString& sKey, const QVariant& value);

    // True when everything set so far is on disk.
    bool sync();

    static int parseInt(const QString& sText);
    static bool parseBool(const QString& sText);

private:
    QString storedKey(const QString& sKey) const;
    QVariant rawValue(const QString& sKey) const;

    QSettings m_settings;
};
