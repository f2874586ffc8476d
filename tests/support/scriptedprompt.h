#pragma once

#include "userprompt.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers the window's questions from a script and records every prompt, so a
// test can drive a workflow without a modal dialog.
class ScriptedPrompt : public UserPrompt
{
public:
    struct Record
    {
        QString sKind; // "critical", "information", "warning", "question", "text", "item", "open", "save", "print"
        QString sTitle;
        QString sText;    // text: "label|default"; item: "label|items,...|current index"
        QString sDetails; // question with details
    };

    QList<Record> lstRecords;
    QList<QMessageBox::StandardButton> lstAnswers; // for question(); No when empty
    QStringList lstTexts;                          // for getText/getItem/file dialogs; empty (Cancel) when none
    // For printDialog(): sets up the printer as a user would and returns whether the dialog was
    // accepted; Cancel when not set.
    std::function<bool(QPrinter* pPrinter)> printAnswer;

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

private:
    QString nextText(bool* pOk);
};
