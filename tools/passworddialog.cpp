/*
 * Copies the field's text on OK, before accept() ends the dialog, and drops the copy on Cancel, in
 * forgetPassword() and on destruction.
 */
#include "passworddialog.h"

#include "ui_passworddialog.h"

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::PasswordDialog>())
{
    ui->setupUi(this);
}

PasswordDialog::~PasswordDialog()
{
    forgetPassword();
}

void PasswordDialog::forgetPassword()
{
    m_sPassword.clear();
    ui->lePassword->clear();
}

void PasswordDialog::on_pbOk_clicked()
{
    m_sPassword = ui->lePassword->text();
    accept();
}

void PasswordDialog::on_pbCancel_clicked()
{
    m_sPassword.clear();
    reject();
}
