/*
 * Takes a picked file through a chain of checks: path, open, size, read, size again. Only then are
 * the bytes stored and FirmwareInfo's lines shown. Each earlier exit leaves the stored content and
 * the list as they were, so a refused file does not displace the one accepted before it.
 */
#include "firmwareloader.h"

#include "ui_firmwareloader.h"

#include "firmwareinfo.h"
#include "logcategories.h"
#include "userprompt.h"

#include <QDir>
#include <QFile>

FirmwareLoader::FirmwareLoader(QWidget* parent, UserPrompt* pPrompt)
    : QDialog(parent), ui(std::make_unique<Ui::FirmwareLoader>()), m_pPrompt(pPrompt)
{
    ui->setupUi(this);
}

// Defined here because the unique_ptr needs the complete Ui class, which the header only declares.
FirmwareLoader::~FirmwareLoader() = default;

void FirmwareLoader::on_pbSelect_clicked()
{
    const QString sPath = m_pPrompt->getOpenFileName(this, tr("Firmwaredatei öffnen"),
                                                     QDir::current().filePath(QStringLiteral("calder.dat")),
                                                     QStringLiteral("Firmware (*.dat)"));
    if (sPath.isEmpty())
        return;

    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_pPrompt->critical(this, tr("Fehler"), QStringLiteral("Fehler beim Öffnen!"));
        return;
    }
    // The size is checked before reading, so that a huge file is never read into memory.
    if (!FirmwareInfo::isAcceptedSize(file.size())) {
        qCDebug(lcWindow) << "firmware file refused, size" << file.size();
        m_pPrompt->critical(this, tr("Fehler"), QStringLiteral("Datei ist beschädigt!"));
        return;
    }
    const QByteArray baContent = file.readAll();
    // Read short or changed while reading: not the file that was checked.
    if (baContent.size() != file.size() || !FirmwareInfo::isAcceptedSize(baContent.size())) {
        m_pPrompt->critical(this, tr("Fehler"), QStringLiteral("Fehler beim Öffnen!"));
        return;
    }
    m_baContent = baContent;
    // Lines are appended, so those of files accepted earlier stay above.
    for (const QString& sLine : FirmwareInfo::infoLines(sPath, m_baContent))
        ui->pteInfo->appendPlainText(sLine);
}
