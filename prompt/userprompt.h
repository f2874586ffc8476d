#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Every question the main window puts to the user goes through this seam, so a
// workflow test can answer it without a modal loop of its own.
class UserPrompt
{
public:
    virtual ~UserPrompt();

    virtual void critical(QWidget* pParent, const QString& sTitle, const QString& sText) = 0;
    virtual void information(QWidget* pParent, const QString& sTitle, const QString& sText) = 0;
    virtual void warning(QWidget* pParent, const QString& sTitle, const QString& sText) = 0;
    // Yes or No, no default button.
    virtual QMessageBox::StandardButton question(QWidget* pParent, const QString& sTitle, const QString& sText) = 0;
    // The same question with a detailed text the user can unfold (for example the list of changes).
    virtual QMessageBox::StandardButton questionWithDetails(QWidget* pParent, const QString& sTitle,
                                                            const QString& sText, const QString& sDetails) = 0;
    virtual QString getText(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                            bool* pOk) = 0;
    virtual QString getItem(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QStringList& lstItems,
                            int iCurrent, bool* pOk) = 0;
    virtual QString getOpenFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                    const QString& sFilter) = 0;
    virtual QString getSaveFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                    const QString& sFilter) = 0;
    // The print dialog for pPrinter, modal and without parent; true when the user accepted it.
    virtual bool printDialog(QPrinter* pPrinter) = 0;
};
