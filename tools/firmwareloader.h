#pragma once

#include <QByteArray>
#include <QDialog>

#include <memory>

namespace Ui {
class FirmwareLoader;
}

class UserPrompt;

// The firmware file check: picks a Calder firmware file, refuses one that is not made of whole
// 512-byte blocks and lists its name, size and header. Nothing is sent to a device; the update
// button has no action.
class FirmwareLoader : public QDialog
{
    Q_OBJECT

public:
    // The open dialog and the messages go through pPrompt (not owned, required).
    FirmwareLoader(QWidget* parent, UserPrompt* pPrompt);
    ~FirmwareLoader() override;

    // The last accepted file.
    QByteArray content() const { return m_baContent; }

private slots:
    void on_pbSelect_clicked();

private:
    std::unique_ptr<Ui::FirmwareLoader> ui;
    UserPrompt* m_pPrompt = nullptr;
    QByteArray m_baContent;
};
