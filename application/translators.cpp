#include "translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace
{

// The editor's catalogues, compiled in (application/CMakeLists.txt).
const char editorCatalogues[] = ":/translations";

// The toolkit's catalogues, qtbase_de.qm and so on, where the toolkit in use keeps them.
QString toolkitCatalogueFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// "de" for "de-DE", "de_DE.UTF-8" or "de"; lower case, as the catalogues are named.
QString languageCode(const QString &uiLanguage)
{
    int end = 0;
    while (end < uiLanguage.size() && uiLanguage.at(end).isLetter()) {
        ++end;
    }
    return uiLanguage.left(end).toLower();
}

} // namespace

Translators::Translators(const QStringList &uiLanguages)
{
    for (const QString &uiLanguage : uiLanguages) {
        const QString code = languageCode(uiLanguage);
        if (code.isEmpty() || code == QLatin1String("c") || code == QLatin1String("en")) {
            return;
        }
        if (editor.load(QStringLiteral("application_") + code, QLatin1String(editorCatalogues))) {
            QCoreApplication::installTranslator(&editor);
            // Without the toolkit's catalogue its buttons and dialogs stay English, which is
            // what they would be without ours: not worth a message.
            if (toolkit.load(QStringLiteral("qtbase_") + code, toolkitCatalogueFolder())) {
                QCoreApplication::installTranslator(&toolkit);
            }
            chosen = code;
            return;
        }
    }
}
