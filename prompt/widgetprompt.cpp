#include "widgetprompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>

namespace {
// Texts may carry what a device sent: never read them as markup.
QMessageBox::StandardButton showBox(QWidget* pParent, QMessageBox::Icon icon, const QString& sTitle,
                                    const QString& sText, QMessageBox::StandardButtons buttons,
                                    const QString& sDetails = QString())
{
    QMessageBox box(icon, sTitle, sText, buttons, pParent);
    box.setTextFormat(Qt::PlainText);
    if (!sDetails.isEmpty())
        box.setDetailedText(sDetails);
    if (buttons.testFlag(QMessageBox::No))
        box.setDefaultButton(QMessageBox::NoButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

void WidgetPrompt::critical(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Critical, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::information(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Information, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::warning(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Warning, sTitle, sText, QMessageBox::Ok);
}

QMessageBox::StandardButton WidgetPrompt::question(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    return showBox(pParent, QMessageBox::Question, sTitle, sText, QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton WidgetPrompt::questionWithDetails(QWidget* pParent, const QString& sTitle,
                                                              const QString& sText, const QString& sDetails)
{
    return showBox(pParent, QMessageBox::Question, sTitle, sText, QMessageBox::Yes | QMessageBox::No, sDetails);
}

QString WidgetPrompt::getText(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                              bool* pOk)
{
    return QInputDialog::getText(pParent, sTitle, sLabel, QLineEdit::Normal, sDefault, pOk);
}

QString WidgetPrompt::getItem(QWidget* pParent, const QString& sTitle, const QString& sLabel,
                              const QStringList& lstItems, int iCurrent, bool* pOk)
{
    return QInputDialog::getItem(pParent, sTitle, sLabel, lstItems, iCurrent, false, pOk);
}

QString WidgetPrompt::getOpenFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    return QFileDialog::getOpenFileName(pParent, sCaption, sDir, sFilter);
}

QString WidgetPrompt::getSaveFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    return QFileDialog::getSaveFileName(pParent, sCaption, sDir, sFilter);
}

bool WidgetPrompt::printDialog(QPrinter* pPrinter)
{
    QPrintDialog dialog(pPrinter);
    return dialog.exec() == QDialog::Accepted;
}
