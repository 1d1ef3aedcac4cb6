#ifndef TRANSLATORS_H
#define TRANSLATORS_H

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

/*
 * The editor's catalogue for the user's language, with the toolkit's own catalogue for the same
 * language (its standard buttons, the file dialog, the About Qt box), installed into the
 * application for as long as this object lives.
 *
 * The languages, as QLocale::uiLanguages() gives them ("de-DE", "fr"), are tried in order of
 * preference until one has a catalogue. The texts are written in English, so an English
 * language or the C locale ends the search with nothing installed, even when a later language
 * has a catalogue.
 */
class Translators
{
public:
    explicit Translators(const QStringList &uiLanguages = QLocale().uiLanguages());
    Translators(const Translators &) = delete;
    Translators &operator=(const Translators &) = delete;

    // The language whose catalogues are installed, as "de"; empty when the texts stay English.
    QString language() const { return chosen; }

private:
    QTranslator editor;
    QTranslator toolkit;
    QString chosen;
};

#endif
