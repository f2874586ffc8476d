#include "settingsfilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>

namespace {
SettingsFileWriter::Result failed(SettingsFileWriter::Failure failure, const QString& sDetail)
{
    return {failure, sDetail};
}

struct RemoveOnReturn
{
    QString sPath;
    ~RemoveOnReturn() { QFile::remove(sPath); }
};

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.type() == QVariant::ByteArray || b.type() == QVariant::ByteArray)
        return a.toByteArray() == b.toByteArray();
    if (a.type() == QVariant::StringList || b.type() == QVariant::StringList)
        return a.toStringList() == b.toStringList();
    return a.toString() == b.toString();
}

bool holdsExactly(const QSettings& settings, const QMap<QString, QVariant>& mapMeant)
{
    QStringList lstKeys = settings.allKeys();
    lstKeys.sort();
    if (lstKeys != mapMeant.keys())
        return false;
    for (auto it = mapMeant.cbegin(); it != mapMeant.cend(); ++it) {
        if (!sameValue(settings.value(it.key()), it.value()))
            return false;
    }
    return true;
}

QString statusText(QSettings::Status status)
{
    return status == QSettings::FormatError ? QStringLiteral("format error")
                                            : QStringLiteral("access error (no permission or no space left)");
}
} // namespace

SettingsFileWriter::Result SettingsFileWriter::write(const QString& sPath, const std::function<void(QSettings&)>& fill,
                                                     bool bKeepExisting)
{
    const QFileInfo target(sPath);
    const QString sFolder = target.absolutePath();
    if (!QDir().mkpath(sFolder))
        return failed(Failure::Folder,
                      QStringLiteral("cannot create folder %1").arg(QDir::toNativeSeparators(sFolder)));

    QByteArray baExisting;
    if (bKeepExisting && target.exists()) {
        QFile existing(sPath);
        if (!existing.open(QIODevice::ReadOnly))
            return failed(Failure::Existing, existing.errorString());
        baExisting = existing.readAll();
    }

    // Beside the target, so a folder that refuses files fails here, before anything is replaced.
    // QSettings replaces the file by name, which an open handle forbids on Windows, and
    // QTemporaryFile::close() keeps its handle: only its destruction lets the file go.
    QString sTempPath;
    {
        QTemporaryFile temp(sFolder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open())
            return failed(Failure::Temporary, temp.errorString());
        sTempPath = temp.fileName();
        if (temp.write(baExisting) != baExisting.size() || !temp.flush()) {
            const QString sError = temp.errorString();
            temp.remove();
            return failed(Failure::Temporary, sError);
        }
    }
    const RemoveOnReturn removeTemp{sTempPath};
    const QString sCheckPath = sTempPath + QStringLiteral(".check");
    const RemoveOnReturn removeCheck{sCheckPath};

    QMap<QString, QVariant> mapMeant;
    {
        QSettings settings(sTempPath, QSettings::IniFormat);
        fill(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return failed(Failure::Settings, statusText(settings.status()));
        for (const QString& sKey : settings.allKeys())
            mapMeant.insert(sKey, settings.value(sKey));
    }
    // QSettings on Windows writes keys in the order they were set, elsewhere sorted: set once more,
    // in sorted order, into a new file, so the file is the same on every platform.
    const QString sSortedPath = sTempPath + QStringLiteral(".sorted");
    const RemoveOnReturn removeSorted{sSortedPath};
    {
        QSettings sorted(sSortedPath, QSettings::IniFormat);
        for (auto it = mapMeant.cbegin(); it != mapMeant.cend(); ++it)
            sorted.setValue(it.key(), it.value());
        sorted.sync();
        if (sorted.status() != QSettings::NoError)
            return failed(Failure::Settings, statusText(sorted.status()));
    }
    // QSettings does not notice a short write on a full disk, and a second QSettings on the same
    // path would answer from its cache: read the file back under another name.
    if (!QFile::rename(sSortedPath, sCheckPath))
        return failed(Failure::Temporary,
                      QStringLiteral("cannot rename %1").arg(QDir::toNativeSeparators(sSortedPath)));
    {
        QSettings back(sCheckPath, QSettings::IniFormat);
        if (back.status() != QSettings::NoError || !holdsExactly(back, mapMeant))
            return failed(Failure::Settings, QStringLiteral("the file was written incompletely (no space left?)"));
    }

    QFile finished(sCheckPath);
    if (!finished.open(QIODevice::ReadOnly))
        return failed(Failure::Replace, finished.errorString());
    // QSettings ends its lines with CR LF on Windows: the files are the same bytes on every
    // platform, so that an export made on one compares equal to the other's. Both read either.
    QByteArray baFile = finished.readAll();
    finished.close();
    baFile.replace("\r\n", "\n");

    // QSaveFile renames its own complete copy over the target, or leaves the target alone. Its
    // commit does not notice a short write of its buffer, so the flush is checked first.
    QSaveFile out(sPath);
    if (!out.open(QIODevice::WriteOnly))
        return failed(Failure::Replace, out.errorString());
    if (out.write(baFile) != baFile.size() || !out.flush()) {
        const QString sError = out.errorString();
        out.cancelWriting();
        out.commit();
        return failed(Failure::Replace, sError);
    }
    if (!out.commit())
        return failed(Failure::Replace, out.errorString());
    return {};
}
