#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class ParameterTexts;

// The editing rules of one parameter, free of widgets: which editor it gets, and
// what becomes of the text the user entered. The window shows the editor and the
// verdict; a command-line front end applies the same rules without a window.
class ParameterRules
{
public:
    // What the rules need to know about the row and the device.
    struct Context
    {
        QString sKey;               // parameter key, "01_LOCAL_IP"
        int iType = 0;              // its type code (Protocol::Type)
        QString sName;              // display name (column 0)
        QString sShownValue;        // value as the table shows it now (column 1)
        QString sReference;         // the device's value (handler's m_mapValues), raw
        QString sCurrentIp;         // address of the device being edited
        QSet<QString> setListedIps; // addresses of every listed device
        QStringList lstOptions;     // getOptions(iType) of the handler, raw values
        bool bProductionMode = false;
        const ParameterTexts* pTexts = nullptr; // option display texts; required
    };

    struct Editor
    {
        enum Kind
        {
            None,
            TextEntry,
            ListSelection
        };
        Kind kind = None;
        QString sTitle;        // translated, "Parametereingabe"
        QString sLabel;        // translated, e.g. name + " (1024...65535):"
        QString sInitialText;  // TextEntry
        QStringList lstItems;  // ListSelection: display texts in the handler's order
        int iCurrentItem = -1; // ListSelection: the entry equal to the shown value, or -1
    };

    struct Verdict
    {
        enum Outcome
        {
            Accepted,
            Rejected,
            Ignored
        };
        Outcome outcome = Ignored;
        QString sColumnText;            // Accepted: the new column 1 text
        bool bDiffers = false;          // Accepted: red (true) or black (false)
        const char* pMessage = nullptr; // Rejected: untranslated message text (context "Lorimet")
        QString sLogLine;               // Rejected: the ">>ERR: ..." line

        QString message() const; // pMessage translated
    };

    static Editor editorFor(const Context& context);
    // sInput as the dialog returned it (not yet trimmed); call only when the dialog was accepted.
    static Verdict check(const Context& context, const QString& sInput);

    // Column 1 text of a raw value, as the table shows it.
    static QString shownValue(int iType, const QString& sValue, const ParameterTexts& texts);
    // The same with the mark of a switched-off address from the caller's own catalog.
    static QString shownValue(int iType, const QString& sValue, const ParameterTexts& texts,
                              const QString& sDisabledSuffix);
    // Raw value of a column 1 text, as it is written back into the handler.
    static QString rawValue(int iType, const QString& sShown, const ParameterTexts& texts);

    // The only accepted form of an address: four dotted decimal parts 0..255.
    static bool isDottedIpv4(const QString& sText);
};
