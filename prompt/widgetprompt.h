#pragma once

#include "userprompt.h"

// The real dialogs.
class WidgetPrompt : public UserPrompt
{
public:
    void critical(QWidget* pParent, const QString& sTitle, const QString& sText) override;
    void information(QWidget* pParent, const QString& sTitle, const QString& sText) override;
    void warning(QWidget* pParent, const QString& sTitle, const QString& sText) override;
    QMessageBox::StandardButton question(QWidget* pParent, const QString& sTitle, const QString& sText) override;
    QMessageBox::StandardButton questionWithDetails(QWidget* pParent, const QString& sTitle, const QString& sText,
                                                    const QString& sDetails) override;
    QString getText(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                    bool* pOk) override;
    QString getItem(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QStringList& lstItems,
                    int iCurrent, bool* pOk) override;
    QString getOpenFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                            const QString& sFilter) override;
    QString getSaveFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                            const QString& sFilter) override;
    bool printDialog(QPrinter* pPrinter) override;

    // The box's text as markup where lines hold a label and a value apart by a tab; empty where
    // none does, and the box shows the text as it is.
    static QString alignedMarkup(const QString& sText);
};
