#ifndef TRANSLATORS_H
#define TRANSLATORS_H

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

/*
 * The editor's catalogue for the user's language, with the toolkit's own catalogue for the same
 * language (its standard buttons, the file dialog, the About Qt box), installed into the
 * application for as long as this object lives. A right-to-left catalogue (Arabic, Hebrew)
 * mirrors the windows made meanwhile, through the toolkit's own layout direction entry, which
 * the editor's catalogues carry too.
 *
 * The languages, as QLocale::uiLanguages() gives them ("de-DE", "pt-BR", "zh-Hans-CN"), are
 * tried in order of preference until one has a catalogue (see chooseCatalogue). The texts are
 * written in English, so an English language or the C locale ends the search with nothing
 * installed, even when a later language has a catalogue.
 */
class Translators
{
public:
    explicit Translators(const QStringList &uiLanguages = QLocale().uiLanguages(),
        const QString &toolkitFolder = toolkitCatalogueFolder());
    Translators(const Translators &) = delete;
    Translators &operator=(const Translators &) = delete;

    // The catalogue installed, as "de", "pt_BR" or "zh_CN"; empty when the texts stay English.
    QString language() const { return chosen; }
    // Whether the toolkit's catalogue for that language was found and installed as well.
    bool hasToolkitCatalogue() const { return toolkitInstalled; }

    // The editor's catalogues compiled into the program, as "de", "pt_BR" and so on.
    static QStringList availableCatalogues();
    // Where the toolkit in use keeps its catalogues (qtbase_de.qm and so on).
    static QString toolkitCatalogueFolder();

    /*
     * Of the catalogues named, the one for the first of the user's languages that has one.
     * A catalogue serves every region that writes its language in its script: "de" serves
     * de-AT, "pt_BR" serves pt-PT, "zh_CN" serves zh-SG and plain "zh", but not zh-TW or
     * zh-HK, which write Traditional Chinese; among several for one language and script, the
     * one for the user's region wins. An English language, "C" or "POSIX" ends the search with
     * none; a language unknown to the toolkit is passed over.
     */
    static QString chooseCatalogue(const QStringList &uiLanguages, const QStringList &catalogues);

private:
    QTranslator editor;
    QTranslator toolkit;
    QString chosen;
    bool toolkitInstalled = false;
};

#endif
