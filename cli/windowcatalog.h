#pragma once

#include <QTranslator>

// The English catalog's texts of the main window, for a front end that shows them under the
// window's own context: the catalog keeps them under a context of their own, where the window
// never finds them.
class WindowCatalog : public QTranslator
{
    Q_OBJECT

public:
    static constexpr char kWindowContext[] = "Lorimet";
    static constexpr char kCatalogContext[] = "LorimetWindow";

    QString translate(const char* pContext, const char* pSourceText, const char* pDisambiguation = nullptr,
                      int n = -1) const override;
};
