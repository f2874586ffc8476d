#pragma once

#include <QString>

#include <functional>

class QSettings;

// Writes an INI file through QSettings so that a crash, a full disk or a folder that
// refuses the file never leaves half a file where a good one was: the settings go to a
// temporary file beside the target, are synced, read back and compared, and only then
// replace it.
class SettingsFileWriter
{
public:
    enum class Failure
    {
        None,
        Folder,    // the target's folder is missing and cannot be made
        Existing,  // the target exists but cannot be read, so its keys cannot be kept
        Temporary, // no temporary file in the target's folder
        Settings,  // QSettings could not write its keys, or the file read back lacks some
        Replace    // the finished file could not take the target's place
    };

    struct Result
    {
        Failure failure = Failure::None;
        QString sDetail; // the system's reason, for the log and the message
        bool ok() const { return failure == Failure::None; }
    };

    // fill sets the keys. With bKeepExisting the target's present keys are the starting point, so
    // keys that fill does not set stay in the file.
    static Result write(const QString& sPath, const std::function<void(QSettings&)>& fill, bool bKeepExisting);
};
