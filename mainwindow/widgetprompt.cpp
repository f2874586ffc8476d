/*
 * Puts the program's questions and messages to the user through Qt's ready-made modal dialogs.
 * Each call blocks until the dialog is closed, while its event loop keeps delivering timers and
 * signals.
 */
#include "widgetprompt.h"

#include <QFileDialog>
#include <QInputDialog>

void WidgetPrompt::critical(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    QMessageBox::critical(pParent, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::information(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    QMessageBox::information(pParent, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::warning(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    QMessageBox::warning(pParent, sTitle, sText, QMessageBox::Ok);
}

QMessageBox::StandardButton WidgetPrompt::question(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    // No default button is named, so Qt picks one. Escape counts as No.
    return QMessageBox::question(pParent, sTitle, sText, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
}

QString WidgetPrompt::getText(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                              bool* pOk)
{
    // Cancelling returns an empty string, as does OK on an empty field; only *pOk tells them
    // apart.
    return QInputDialog::getText(pParent, sTitle, sLabel, QLineEdit::Normal, sDefault, pOk);
}

QString WidgetPrompt::getItem(QWidget* pParent, const QString& sTitle, const QString& sLabel,
                              const QStringList& lstItems, int iCurrent, bool* pOk)
{
    // The list is not editable. Cancelling returns the entry at iCurrent, so callers must check
    // *pOk.
    return QInputDialog::getItem(pParent, sTitle, sLabel, lstItems, iCurrent, false, pOk);
}

QString WidgetPrompt::getOpenFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    // Empty if the user cancels.
    return QFileDialog::getOpenFileName(pParent, sCaption, sDir, sFilter);
}

QString WidgetPrompt::getSaveFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    // Empty if cancelled. The dialog itself asks before an existing file is chosen.
    return QFileDialog::getSaveFileName(pParent, sCaption, sDir, sFilter);
}
