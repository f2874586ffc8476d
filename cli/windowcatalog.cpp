/*
 * Looks up the window's texts under the catalog's own context and passes other contexts on
 * unchanged; strcmp needs the null check before it.
 */
#include "windowcatalog.h"

#include <cstring>

QString WindowCatalog::translate(const char* pContext, const char* pSourceText, const char* pDisambiguation,
                                 int n) const
{
    if (pContext && std::strcmp(pContext, kWindowContext) == 0)
        return QTranslator::translate(kCatalogContext, pSourceText, pDisambiguation, n);
    return QTranslator::translate(pContext, pSourceText, pDisambiguation, n);
}
