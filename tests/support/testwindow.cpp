/*
 * Prepares the settings file and GlobalData in one folder, then builds the window on them.
 */
#include "testwindow.h"

#include "globaldata.h"
#include "lorimet.h"
#include "scriptedprompt.h"

#include <QDir>
#include <QSaveFile>

std::unique_ptr<Lorimet> TestWindow::create(const QString& sDir, const QByteArray& baSettings,
                                            ScriptedPrompt** ppPrompt)
{
    const QString sPath = QDir(sDir).filePath(QStringLiteral("settings.ini"));
    // An empty array that is not null writes an empty file; null keeps the settings.ini already
    // there.
    if (!baSettings.isNull()) {
        QSaveFile file(sPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(baSettings) != baSettings.size() || !file.commit())
            qFatal("cannot write %s", qPrintable(sPath));
    }
    GlobalData::init(sDir);
    auto pPrompt = std::make_unique<ScriptedPrompt>();
    // Taken before the move below leaves pPrompt empty.
    if (ppPrompt)
        *ppPrompt = pPrompt.get();
    return std::make_unique<Lorimet>(sPath, std::move(pPrompt));
}
