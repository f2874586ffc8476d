// Backups and their restore. Writing and restoring backups is still to be written.
#include "lorimet.h"

#include "protohandlerbase.h"

#include <QDir>

namespace {
const char kBackupFolder[] = "./backup";
const char kMacKey[] = "99_MAC_ADDRESS";
} // namespace

QStringList Lorimet::listBackupFiles(ProtoHandlerBase* pHandler) const
{
    if (!pHandler)
        return {};
    QString sMac = pHandler->m_mapValues.value(QLatin1String(kMacKey));
    sMac.remove(QLatin1Char(':'));
    const QDir folder{QString::fromLatin1(kBackupFolder)};
    return folder.entryList({QLatin1Char('*') + sMac + QStringLiteral("*.bak")}, QDir::Files, QDir::Time);
}

void Lorimet::on_pbBackup_clicked() {}
void Lorimet::on_pbRestore_clicked() {}
void Lorimet::on_loadBackupFile() {}
