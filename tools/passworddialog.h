#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class PasswordDialog;
}

// Asks for the production password once at start-up. OK takes the typed text; Cancel and
// closing the window leave it empty. The text is handed to the verifier and nowhere else.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    ~PasswordDialog() override;

    QString password() const { return m_sPassword; }
    // Drops the entered text (and the field's) once it has been checked.
    void forgetPassword();

private slots:
    void on_pbOk_clicked();
    void on_pbCancel_clicked();

private:
    std::unique_ptr<Ui::PasswordDialog> ui;
    QString m_sPassword;
};
