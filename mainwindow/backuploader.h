#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class backuploader;
}

class Lorimet;
class ProtoHandlerBase;
class QTreeWidgetItem;
class UserPrompt;

// The backup dialog: lists the current device's backups, previews one with its comment,
// deletes them and chooses one to restore, whose stored datagram the window then sends
// unchanged. Modal, shown once per click on the window's pbRestore.
class BackupLoader : public QDialog
{
    Q_OBJECT

public:
    // Questions and messages go through pPrompt (the window's); nullptr means the real boxes.
    explicit BackupLoader(QWidget* parent = nullptr, UserPrompt* pPrompt = nullptr);
    ~BackupLoader() override;

    // Neither is owned: the current device's handler and the window (address and parameter texts).
    void setContext(ProtoHandlerBase* pHandler, Lorimet* pWindow);
    void fillBackupList();

signals:
    // A backup checked against the device and agreed to: its datagram is to be written.
    void loadBackupClicked(const QByteArray& baBackup);

private slots:
    void on_pbAbort_clicked();
    void on_pbLoad_clicked();
    void on_twBackups_itemClicked(QTreeWidgetItem* item, int column);
    void on_pbDelete_clicked();
    void on_pbDeleteAll_clicked();

private:
    // A restore that must not go out: the user is told why and the log says which file.
    void refuse(const QString& sFile, const QString& sText, const QString& sReason);
    void hideComment();

    std::unique_ptr<Ui::backuploader> ui;
    std::unique_ptr<UserPrompt> m_pOwnPrompt;
    UserPrompt* m_pPrompt = nullptr;
    ProtoHandlerBase* m_pHandler = nullptr;
    Lorimet* m_pWindow = nullptr;
};
