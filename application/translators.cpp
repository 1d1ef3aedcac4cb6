#include "translators.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

namespace
{

// The editor's catalogues, compiled in (application/CMakeLists.txt).
const char editorCatalogues[] = ":/translations";
const char editorPrefix[] = "application_";

// The toolkit mirrors its widgets when its own text "QT_LAYOUT_DIRECTION" translates to "RTL".
// Marked here, with the toolkit's own context and comment, so that lupdate keeps the entry in
// every catalogue of the editor: Arabic and Hebrew then mirror even without the toolkit's
// catalogue.
[[maybe_unused]] const char *const layoutDirection[] = QT_TRANSLATE_NOOP3("QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left languages "
    "(such as Hebrew and Arabic) to get proper widget layout.");

// "de" for "de-DE", "de_DE.UTF-8" or "de"; lower case.
QString leadingLetters(const QString &uiLanguage)
{
    int end = 0;
    while (end < uiLanguage.size() && uiLanguage.at(end).isLetter()) {
        ++end;
    }
    return uiLanguage.left(end).toLower();
}

QLocale::Country regionOf(const QLocale &locale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0)
    return locale.territory();
#else
    return locale.country();
#endif
}

} // namespace

QStringList Translators::availableCatalogues()
{
    const QString prefix = QLatin1String(editorPrefix);
    const QString suffix = QStringLiteral(".qm");
    QStringList codes;
    const QStringList files = QDir(QLatin1String(editorCatalogues)).entryList({ prefix + QLatin1Char('*') + suffix });
    for (const QString &file : files) {
        codes << file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    }
    return codes;
}

QString Translators::toolkitCatalogueFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

QString Translators::chooseCatalogue(const QStringList &uiLanguages, const QStringList &catalogues)
{
    for (const QString &uiLanguage : uiLanguages) {
        const QString letters = leadingLetters(uiLanguage);
        if (letters.isEmpty() || letters == QLatin1String("c") || letters == QLatin1String("posix")) {
            return QString();
        }
        // The toolkit fills in the script and region that the name leaves out, as the Unicode
        // locale data has them: "zh" is Simplified Chinese of China, "pt" Portuguese of Brazil.
        const QLocale wanted(uiLanguage);
        if (wanted.language() == QLocale::English) {
            return QString();
        }
        if (wanted.language() == QLocale::C) {
            continue;
        }
        QString sameScript;
        for (const QString &catalogue : catalogues) {
            const QLocale offered(catalogue);
            if (offered.language() != wanted.language() || offered.script() != wanted.script()) {
                continue;
            }
            if (regionOf(offered) == regionOf(wanted)) {
                return catalogue;
            }
            if (sameScript.isEmpty()) {
                sameScript = catalogue;
            }
        }
        if (!sameScript.isEmpty()) {
            return sameScript;
        }
    }
    return QString();
}

Translators::Translators(const QStringList &uiLanguages, const QString &toolkitFolder)
{
    const QString code = chooseCatalogue(uiLanguages, availableCatalogues());
    if (code.isEmpty() || !editor.load(QLatin1String(editorPrefix) + code, QLatin1String(editorCatalogues))) {
        return;
    }
    QCoreApplication::installTranslator(&editor);
    // Without the toolkit's catalogue its buttons and dialogs stay English, which is what they
    // would be without ours: not worth a message.
    if (toolkit.load(QStringLiteral("qtbase_") + code, toolkitFolder)) {
        toolkitInstalled = QCoreApplication::installTranslator(&toolkit);
    }
    chosen = code;
}
