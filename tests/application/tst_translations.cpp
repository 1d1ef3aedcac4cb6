/*
 * Checks the program's translations from the choice of a language, through the texts and the
 * layout of a live window, to the translation sources and the packaging files. initTestCase() runs
 * first and stores the English window texts and the messages extracted from the code, against
 * which windowTexts() and cataloguesComplete() compare. The window tests create a Translators
 * object before the MainWindow and let it outlive the window. The free functions turn windows,
 * modal widgets and catalogues into plain lists of strings, so their order is part of what is
 * compared.
 */
#include "mainwindow.h"
#include "translators.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QXmlStreamReader>

namespace
{

// One message of a translation source, as lupdate writes it.
struct Message
{
    QString context;
    QString source;
    // The text that tells two messages with the same source and context apart; empty for a message
    // that needs none.
    QString comment;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
    // Identifies a message across two files. Translation and type are left out, because the code's
    // extraction and a catalogue differ in just these.
    QString key() const { return context + QLatin1Char('|') + source + QLatin1Char('|') + comment; }
};

// What readCatalogue() returns. An empty error means that the file was read to its end; after an
// XML error the messages found up to there remain in the list.
struct Catalogue
{
    QString language;
    QList<Message> messages;
    QString error;
};

} // namespace

// The window's texts, and the toolkit's boxes and dialogs that it opens, in the user's language.
class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests, and the tests then follow in the order of their
    // declaration.
    void initTestCase();
    void languageChosen_data();
    void languageChosen();
    void regionalCatalogues_data();
    void regionalCatalogues();
    void followsTheDefaultLocale();
    void windowTexts_data();
    void windowTexts();
    void boxesAndDialogs_data();
    void boxesAndDialogs();
    void mirroredLayout_data();
    void mirroredLayout();
    void cataloguesComplete_data();
    void cataloguesComplete();
    void packagingTranslated_data();
    void packagingTranslated();

private:
    // The baseline from textsOf(), taken while no Translators object exists. Tests compare it with
    // other languages index by index.
    QStringList englishTexts;
    // The messages lupdate finds in the code, with their translations unused; the catalogues are
    // checked against them in both directions.
    QList<Message> codeMessages;
};

namespace
{

// Every text the window shows of its own, in menu order: title, status message, then each
// menu's title and each entry's text, status tip and shortcut, then the toolbars' titles.
QStringList textsOf(QMainWindow &window)
{
    // The title and the status message come first because the someTexts rows of windowTexts_data()
    // begin with them.
    QStringList texts { window.windowTitle(), window.statusBar()->currentMessage() };
    const QList<QAction *> menus = window.menuBar()->actions();
    for (const QAction *menu : menus) {
        if (!menu->menu()) {
            continue;
        }
        texts << menu->text();
        const QList<QAction *> entries = menu->menu()->actions();
        for (const QAction *entry : entries) {
            if (!entry->isSeparator()) {
                // Three strings for every entry, even when the tip or the shortcut is empty, so
                // that positions stay the same across languages. PortableText keeps the key names
                // out of the user's language: "Ctrl+N" everywhere.
                texts << entry->text() << entry->statusTip() << entry->shortcut().toString(QKeySequence::PortableText);
            }
        }
    }
    const QList<QToolBar *> toolBars = window.findChildren<QToolBar *>();
    for (const QToolBar *toolBar : toolBars) {
        texts << toolBar->windowTitle();
    }
    return texts;
}

// Both positions count from 0, and separators count as entries. The action at the menu position
// has to have a menu.
QAction *menuEntry(QMainWindow &window, int menu, int entry)
{
    return window.menuBar()->actions().at(menu)->menu()->actions().at(entry);
}

// What the modal widget that the command opens shows: its title, its text for a box, and its
// buttons' texts (the accept button's for a file dialog); the widget is then cancelled.
QStringList modalTexts(QAction *command)
{
    QStringList seen;
    // The command is expected to block in the modal widget's own event loop, so the widget can
    // only be looked at from a timer that is already running. The timer is local and dies with
    // this function, so its reference to the list can't outlive the list.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        // The timer goes on firing while the widget is open. The second condition keeps a later
        // tick from recording the texts again.
        if (!modal || !seen.isEmpty()) {
            return;
        }
        seen << modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            // button() gives null for a standard button the box lacks. The texts follow this list
            // and not the order on screen, which depends on the platform's style.
            for (const auto which : { QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel, QMessageBox::Ok }) {
                if (const QAbstractButton *button = box->button(which)) {
                    seen << button->text();
                }
            }
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            seen << dialog->labelText(QFileDialog::Accept) << dialog->labelText(QFileDialog::Reject);
        }
        // The key press waits until this slot has returned. With the widget as context it is
        // dropped if the widget is destroyed before then.
        QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
    });
    poll.start(10);
    // Returns once the modal widget is closed. If none appears, the list stays empty and the
    // caller's comparison fails.
    command->trigger();
    return seen;
}

// Reads the file as a stream and fills the last message as its child elements arrive. A file that
// can't be opened gives an empty catalogue with the error set.
Catalogue readCatalogue(const QString &fileName)
{
    Catalogue catalogue;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = file.errorString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    // The name of a context stands before its messages, so it is kept here and copied into each
    // message until the next name.
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts the message before its contents are known; the source, comment and
            // translation branches below rely on last() being this one.
            catalogue.messages.append(Message { context, {}, {}, {}, {} });
        } else if (name == QLatin1String("source")) {
            catalogue.messages.last().source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            catalogue.messages.last().comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The type has to be taken before the text: readElementText() moves the reader to the
            // end tag, where the start tag's attributes are gone.
            catalogue.messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            catalogue.messages.last().translation = xml.readElementText();
        }
    }
    // atEnd() also turns true on malformed XML, so the loop alone can't tell a complete file from
    // a broken one.
    if (xml.hasError()) {
        catalogue.error = xml.errorString();
    }
    return catalogue;
}

// What a pattern finds in a text, in order: the markers (%1), or the tags (<b>) and line
// breaks, which a translation keeps.
QStringList matchesOf(const QString &text, const char *pattern)
{
    QStringList matches;
    QRegularExpressionMatchIterator found = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(text);
    while (found.hasNext()) {
        // captured() without an argument is the whole match, so the patterns need no groups.
        matches << found.next().captured();
    }
    return matches;
}

// "%2 of %1" and "%1: %2" both give %1, %2 and so count as equal; a marker that is dropped or
// repeated makes the lists differ.
QStringList markersOf(const QString &text)
{
    QStringList markers = matchesOf(text, "%\\d+");
    markers.sort(); // a translation may take them in another order
    return markers;
}

// Unlike the markers these are not sorted: "<b>a</b>\n" gives <b>, </b> and the line break, and a
// translation must have them in the same order.
QStringList tagsOf(const QString &text)
{
    return matchesOf(text, "<[^>]*>|\n");
}

// The mnemonic markers of a menu text: an "&" that is not doubled.
int mnemonicsIn(const QString &text)
{
    // In "Save && &Quit" the doubled sign is skipped as a pair and the sign before Q is counted,
    // which makes 1.
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                ++i;
            } else {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

// Collects the two sets of data the later tests compare with. Qt Test skips those tests when a
// check in here fails.
void tst_Translations::initTestCase()
{
    {
        MainWindow window;
        englishTexts = textsOf(window);
    }
    // Makes sure that the baseline really is English; a translated one would turn later
    // comparisons upside down.
    QVERIFY(englishTexts.contains(QStringLiteral("&File")));

    // The texts of the code, as lupdate finds them now.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString extracted = scratch.filePath(QStringLiteral("code.ts"));
    QProcess lupdate;
    // Puts the tool's error output into readAll(), which serves as the failure message below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // LUPDATE and APPLICATION_DIR are macros that the build has to define as string literals.
    // Leaving out the locations keeps references to source lines out of the scratch file.
    lupdate.start(QStringLiteral(LUPDATE),
        { QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
            QStringLiteral(APPLICATION_DIR), QStringLiteral("-ts"), extracted });
    // Also false when the program couldn't be started, in which case errorString() gives the
    // reason. The exit code below means something only after a normal exit.
    QVERIFY2(lupdate.waitForFinished(), qPrintable(lupdate.errorString()));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, lupdate.readAll().constData());
    const Catalogue code = readCatalogue(extracted);
    QVERIFY2(code.error.isEmpty(), qPrintable(code.error));
    codeMessages = code.messages;
    // A run that finds next to nothing would still exit with 0, and the search for missing
    // messages in cataloguesComplete() would then have little to look for.
    QVERIFY(codeMessages.size() > 40);
}

// Each row pairs the user's languages, most wanted first, with the catalogue expected for them. An
// empty expectation means that no catalogue is used and the texts stay English.
void tst_Translations::languageChosen_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");

    // SkipEmptyParts makes the "none" row an empty list; without it the split would give a list
    // with one empty string.
    const auto row = [](const char *name, const char *languages, const char *language) {
        QTest::newRow(name) << QString::fromUtf8(languages).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                            << QString::fromUtf8(language);
    };
    // The lists as the toolkit gives them for the environment named (Qt 6's; Qt 5 orders the
    // expanded forms differently), and the short forms.
    row("German", "de-DE de-Latn-DE de", "de");
    row("Austrian German", "de-AT", "de");
    row("French", "fr-FR", "fr");
    row("Swiss French", "fr_CH", "fr");
    row("Spanish", "es-ES es-Latn-ES es", "es");
    row("Mexican Spanish", "es-MX", "es");
    row("Latin American Spanish", "es-419", "es");
    row("Italian", "it-IT", "it");
    row("Swiss Italian", "it-CH", "it");
    row("LANG=pt_BR.UTF-8", "pt-BR pt-Latn-BR pt", "pt_BR");
    // Without a catalogue for Portugal, the Brazilian one serves every kind of Portuguese.
    row("Portuguese", "pt", "pt_BR");
    row("LANG=pt_PT.UTF-8", "pt-PT pt-Latn-PT", "pt_BR");
    row("Polish", "pl-PL pl-Latn-PL pl", "pl");
    row("Russian", "ru-RU ru-Cyrl-RU ru", "ru");
    row("Ukrainian Russian", "ru-UA", "ru");
    row("LANG=zh_CN.UTF-8", "zh-CN zh-Hans-CN zh", "zh_CN");
    row("Qt 5, LANG=zh_CN.UTF-8", "zh-CN zh zh-Hans-CN", "zh_CN");
    row("Chinese", "zh", "zh_CN");
    row("Simplified Chinese", "zh-Hans", "zh_CN");
    row("Singapore Chinese", "zh-SG zh-Hans-SG", "zh_CN");
    // Traditional Chinese doesn't fall back to the Simplified catalogue: region and script both
    // rule it out, though the language is the same.
    row("LANG=zh_TW.UTF-8", "zh-TW zh-Hant-TW", "");
    row("LANG=zh_HK.UTF-8", "zh-HK zh-Hant-HK", "");
    row("Traditional Chinese", "zh-Hant", "");
    row("LANGUAGE=zh_TW:zh_CN", "zh-TW zh-Hant-TW zh-CN zh-Hans-CN zh", "zh_CN");
    // English is a match of its own: the search ends there with no catalogue.
    row("LANGUAGE=zh_TW:en", "zh-TW zh-Hant-TW en en-Latn-US en-US", "");
    row("Japanese", "ja-JP ja-Jpan-JP ja", "ja");
    row("Egyptian Arabic", "ar-EG ar-Arab-EG ar", "ar");
    row("Saudi Arabic", "ar-SA", "ar");
    row("Arabic", "ar", "ar");
    row("Hebrew", "he-IL he-Hebr-IL he", "he");
    // "iw" is the old code for Hebrew and has to lead to the same catalogue as "he".
    row("LANG=iw_IL.UTF-8", "iw-IL he-Hebr-IL he-IL he", "he");
    row("C", "C", "");
    row("POSIX", "POSIX", "");
    row("English", "en-US", "");
    row("none", "", "");
    // Languages without a catalogue are passed over until one has it, while the English in the row
    // "English before German" stops the search before German is reached.
    row("no catalogue, then French", "ko-KR fr-FR", "fr");
    row("unknown language, then Japanese", "xx-YY ja", "ja");
    row("English before German", "en-GB de-DE", "");
    row("no catalogue at all", "ko-KR tr", "");
}

// The choice from the catalogues compiled in, and the toolkit's catalogue with every one.
void tst_Translations::languageChosen()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    const Translators translators(uiLanguages);
    QCOMPARE(translators.language(), language);
    // The toolkit's catalogue is there exactly when a language was chosen, so the rows that stay
    // English must not load one either.
    QCOMPARE(translators.hasToolkitCatalogue(), !language.isEmpty());
}

// These rows bring their own list of catalogues, so they can try sets such as pt_BR beside pt_PT
// without those being compiled in.
void tst_Translations::regionalCatalogues_data()
{
    QTest::addColumn<QStringList>("catalogues");
    QTest::addColumn<QString>("uiLanguage");
    QTest::addColumn<QString>("catalogue");

    const QStringList portuguese { QStringLiteral("pt_BR"), QStringLiteral("pt_PT") };
    QTest::newRow("pt-PT") << portuguese << QStringLiteral("pt-PT") << QStringLiteral("pt_PT");
    QTest::newRow("pt-BR") << portuguese << QStringLiteral("pt-BR") << QStringLiteral("pt_BR");
    QTest::newRow("pt") << portuguese << QStringLiteral("pt") << QStringLiteral("pt_BR");
    // Angola matches neither region, and the choice falls on pt_BR, as it does for plain "pt".
    QTest::newRow("pt-AO") << portuguese << QStringLiteral("pt-AO") << QStringLiteral("pt_BR");
    const QStringList chinese { QStringLiteral("zh_CN"), QStringLiteral("zh_TW") };
    // Hong Kong writes Traditional Chinese, so the Taiwanese catalogue is right for it although
    // the region differs.
    QTest::newRow("zh-HK") << chinese << QStringLiteral("zh-HK") << QStringLiteral("zh_TW");
    QTest::newRow("zh-Hant") << chinese << QStringLiteral("zh-Hant") << QStringLiteral("zh_TW");
    QTest::newRow("zh-SG") << chinese << QStringLiteral("zh-SG") << QStringLiteral("zh_CN");
    const QStringList serbian { QStringLiteral("sr_Latn") };
    QTest::newRow("sr-Latn-RS") << serbian << QStringLiteral("sr-Latn-RS") << QStringLiteral("sr_Latn");
    // Serbian without a script means Cyrillic. A catalogue in Latin script is not a substitute, so
    // nothing is chosen.
    QTest::newRow("sr-RS") << serbian << QStringLiteral("sr-RS") << QString();
}

// Several catalogues for one language: the user's region first, the script always.
void tst_Translations::regionalCatalogues()
{
    QFETCH(QStringList, catalogues);
    QFETCH(QString, uiLanguage);
    QFETCH(QString, catalogue);
    QCOMPARE(Translators::chooseCatalogue({ uiLanguage }, catalogues), catalogue);
}

// Without a list, the languages are those of the default locale, which is the system's
// (LANG, LC_ALL, LC_MESSAGES and LANGUAGE) unless the program sets another.
void tst_Translations::followsTheDefaultLocale()
{
    // Each object takes up the default locale of the moment it is built, so every setDefault() has
    // to stand directly before its constructor.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const Translators german;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const Translators brazilian;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    const Translators taiwanese;
    QLocale::setDefault(QLocale::c());
    const Translators c;
    // The locale is restored before the comparisons, because a failing QCOMPARE returns at once
    // and would leave the C locale to the tests that follow.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(german.language(), QStringLiteral("de"));
    QCOMPARE(brazilian.language(), QStringLiteral("pt_BR"));
    QCOMPARE(taiwanese.language(), QString());
    QCOMPARE(c.language(), QString());
}

// A row without someTexts asks for the English texts unchanged. The other rows name the first six
// strings of textsOf() and the words that may equal the English ones.
void tst_Translations::windowTexts_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("someTexts");
    QTest::addColumn<QStringList>("asInEnglish");

    QTest::newRow("C") << QStringList { QStringLiteral("C") } << QStringList() << QStringList();
    QTest::newRow("English") << QStringList { QStringLiteral("en-GB") } << QStringList() << QStringList();
    // The title, the status message, the File menu's title, and its first entry's text, status
    // tip and shortcut; and the words that the language writes as English does.
    const auto row = [](const char *name, const char *language, const char *ready, const char *file,
                         const char *newText, const char *newTip, const QStringList &asInEnglish = {}) {
        QTest::newRow(name) << QStringList { QString::fromUtf8(language) }
                            << QStringList { QStringLiteral("untitled.txt[*] - Application"), QString::fromUtf8(ready),
                                   QString::fromUtf8(file), QString::fromUtf8(newText), QString::fromUtf8(newTip),
                                   QStringLiteral("Ctrl+N") }
                            << asInEnglish;
    };
    row("German", "de-DE", "Bereit", "&Datei", "&Neu", "Eine neue Datei anlegen");
    row("French", "fr-FR", "Prêt", "&Fichier", "&Nouveau", "Créer un nouveau fichier");
    row("Spanish", "es-ES", "Listo", "&Archivo", "&Nuevo", "Crear un archivo nuevo");
    // Italian keeps the word File, with and without the mnemonic sign. Without these two
    // exceptions the test would report both as untranslated.
    row("Italian", "it-IT", "Pronto", "&File", "&Nuovo", "Crea un nuovo file",
        { QStringLiteral("&File"), QStringLiteral("File") });
    row("Brazilian Portuguese", "pt-BR", "Pronto", "&Arquivo", "&Novo", "Criar um novo arquivo");
    row("Polish", "pl-PL", "Gotowy", "&Plik", "&Nowy", "Utwórz nowy plik");
    row("Russian", "ru-RU", "Готово", "&Файл", "&Создать", "Создать новый файл");
    // Here the mnemonic is a Latin letter in brackets after the word, since the word itself has no
    // letter for a key.
    row("Simplified Chinese", "zh-CN", "就绪", "文件(&F)", "新建(&N)", "创建新文件");
    row("Japanese", "ja-JP", "準備完了", "ファイル(&F)", "新規(&N)", "新しいファイルを作成します");
    row("Arabic", "ar-EG", "جاهز", "&ملف", "&جديد", "أنشئ ملفًا جديدًا");
    row("Hebrew", "he-IL", "מוכן", "&קובץ", "&חדש", "יצירת קובץ חדש");
}

// English and C keep every text exactly; another language changes every text but the title,
// the shortcuts and the words it shares with English, keeps the menus' shape, and gives every
// entry a mnemonic of its own within its menu.
void tst_Translations::windowTexts()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QStringList, someTexts);
    QFETCH(QStringList, asInEnglish);
    // Stands before the window so that its catalogues are in place when the window sets its texts;
    // being declared first, it is also destroyed last.
    const Translators translators(uiLanguages);
    MainWindow window;
    const QStringList texts = textsOf(window);
    if (someTexts.isEmpty()) {
        QCOMPARE(texts, englishTexts);
        return;
    }
    // Comes before the loop over both lists, whose index runs over the first and is used in the
    // second.
    QCOMPARE(texts.size(), englishTexts.size());
    QCOMPARE(texts.mid(0, someTexts.size()), someTexts);
    QCOMPARE(window.menuBar()->actions().size(), 4);
    // Alt and a letter reach one entry only, in the menu bar and in each menu.
    QList<QList<QAction *>> rows { window.menuBar()->actions() };
    for (const QAction *menu : window.menuBar()->actions()) {
        if (menu->menu()) {
            rows << menu->menu()->actions();
        }
    }
    for (const QList<QAction *> &entries : rows) {
        // A new set for each row: a letter may be used again in another menu, but not twice in the
        // same one.
        QSet<QString> keys;
        for (const QAction *entry : entries) {
            if (!entry->isSeparator()) {
                // "&Datei" gives "alt+d", and a text without a mnemonic gives an empty key. Lower
                // case makes the comparison independent of how the letter is written.
                const QString key
                    = QKeySequence::mnemonic(entry->text()).toString(QKeySequence::PortableText).toLower();
                QVERIFY2(!key.isEmpty(), qPrintable(entry->text()));
                QVERIFY2(
                    !keys.contains(key), qPrintable(QStringLiteral("%1 taken twice, by %2").arg(key, entry->text())));
                keys << key;
            }
        }
    }
    // Gathers every text equal to its English counterpart instead of stopping at the first, so one
    // failure shows all that are left.
    QStringList untranslated;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i) == englishTexts.at(i) && !asInEnglish.contains(texts.at(i))) {
            untranslated << texts.at(i);
        }
    }
    // The list is exact and in the order of textsOf(). An empty string equals its English
    // counterpart too, so an entry without a shortcut appears here as one. A new menu entry
    // changes this list as well.
    QCOMPARE(untranslated,
        QStringList({ QStringLiteral("untitled.txt[*] - Application"), QStringLiteral("Ctrl+N"),
            QStringLiteral("Ctrl+O"), QStringLiteral("Ctrl+S"), QString(), QStringLiteral("Ctrl+Q"),
            QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+V"), QString(), QString() }));
}

// Both lists follow the order of modalTexts(): title, text and buttons for the box, then title,
// accept and reject labels for the file dialog.
void tst_Translations::boxesAndDialogs_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("prompt");
    QTest::addColumn<QStringList>("openDialog");

    // The editor's prompt with the toolkit's Save, Discard and Cancel; the toolkit's file dialog
    // titled Open, with its Open and Cancel buttons.
    const auto row = [](const char *name, const char *language, const char *prompt, const char *save,
                         const char *discard, const char *cancel, const char *open, const char *openButton) {
        QTest::newRow(name) << QStringList { QString::fromUtf8(language) }
                            << QStringList { QStringLiteral("Application"), QString::fromUtf8(prompt),
                                   QString::fromUtf8(save), QString::fromUtf8(discard), QString::fromUtf8(cancel) }
                            << QStringList { QString::fromUtf8(open), QString::fromUtf8(openButton),
                                   QString::fromUtf8(cancel) };
    };
    // With no catalogue the expected texts are the source texts. The dialog's title has no
    // mnemonic but its button does, hence "Open" and "&Open".
    row("C", "C", "The document has been modified.\nDo you want to save your changes?", "Save", "Discard", "Cancel",
        "Open", "&Open");
    row("German", "de-DE", "Das Dokument wurde geändert.\nMöchten Sie die Änderungen speichern?", "Speichern",
        "Verwerfen", "Abbrechen", "Öffnen", "&Öffnen");
    // French puts a no-break space before the question mark; a plain space in the catalogue would
    // fail the comparison.
    row("French", "fr-FR", "Le document a été modifié.\nVoulez-vous enregistrer les modifications\u00a0?",
        "Enregistrer", "Ne pas tenir compte", "Annuler", "Ouvrir", "&Ouvrir");
    row("Spanish", "es-ES", "El documento se ha modificado.\n¿Desea guardar los cambios?", "Guardar", "Descartar",
        "Cancelar", "Abrir", "&Abrir");
    row("Italian", "it-IT", "Il documento è stato modificato.\nSalvare le modifiche?", "Salva", "Scarta", "Annulla",
        "Apri", "&Apri");
    row("Brazilian Portuguese", "pt-BR", "O documento foi modificado.\nDeseja salvar as alterações?", "Salvar",
        "Descartar", "Cancelar", "Abrir", "&Abrir");
    row("Polish", "pl-PL", "Dokument został zmodyfikowany.\nCzy zapisać zmiany?", "Zachowaj", "Odrzuć", "Anuluj",
        "Otwórz", "&Otwórz");
    row("Russian", "ru-RU", "Документ был изменён.\nСохранить изменения?", "Сохранить", "Отклонить", "Отмена",
        "Открыть", "&Открыть");
    row("Simplified Chinese", "zh-CN", "文档已被修改。\n是否保存更改？", "保存", "丢弃", "取消", "打开", "打开(&O)");
    row("Japanese", "ja-JP", "ドキュメントが変更されています。\n変更を保存しますか？", "保存", "変更を破棄",
        "キャンセル", "開く", "開く(&O)");
    row("Arabic", "ar-EG", "عُدِّل المستند.\nهل تريد حفظ التغييرات؟", "احفظ", "ارفض", "ألغِ", "افتح", "ا&فتح");
    row("Hebrew", "he-IL", "המסמך השתנה.\nלשמור את השינויים?", "שמור", "שכח", "ביטול", "פתיחה", "&פתח");
}

// The unsaved-changes prompt, which New opens after an edit, and Open's file dialog: the
// editor's texts and the toolkit's buttons in one language.
void tst_Translations::boxesAndDialogs()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QStringList, prompt);
    QFETCH(QStringList, openDialog);
    const Translators translators(uiLanguages);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Open comes before the edit, while there is nothing to save, so that the file dialog is the
    // first thing to appear and not the prompt.
    QCOMPARE(modalTexts(menuEntry(window, 0, 1)), openDialog);
    // One typed character makes the document modified, which New needs in order to ask.
    QTest::keyClicks(window.centralWidget(), QStringLiteral("x"));
    QCOMPARE(modalTexts(menuEntry(window, 0, 0)), prompt);
}

// With editorOnly set, the toolkit's catalogues can't be found, and the direction must still come
// out right from the editor's own catalogue.
void tst_Translations::mirroredLayout_data()
{
    QTest::addColumn<QString>("uiLanguage");
    QTest::addColumn<bool>("editorOnly");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("Arabic") << QStringLiteral("ar-EG") << false << true;
    QTest::newRow("Arabic, the editor's catalogue only") << QStringLiteral("ar-EG") << true << true;
    QTest::newRow("Hebrew") << QStringLiteral("he-IL") << false << true;
    QTest::newRow("Hebrew, the editor's catalogue only") << QStringLiteral("he-IL") << true << true;
    QTest::newRow("German") << QStringLiteral("de-DE") << false << false;
    QTest::newRow("Japanese, the editor's catalogue only") << QStringLiteral("ja-JP") << true << false;
    QTest::newRow("C") << QStringLiteral("C") << false << false;
}

// A right-to-left language mirrors the whole window: the menus, the toolbars and the status
// bar start from the right. Whether it does is the catalogue's word, not the toolkit's alone;
// when the catalogues go, the direction comes back.
void tst_Translations::mirroredLayout()
{
    QFETCH(QString, uiLanguage);
    QFETCH(bool, editorOnly);
    QFETCH(bool, rightToLeft);
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // An empty folder in place of the one with the toolkit's catalogues.
    QTemporaryDir noToolkitCatalogues;
    QVERIFY(noToolkitCatalogues.isValid());
    // Held by a pointer so that it can be destroyed in the middle of the test, after the window is
    // gone.
    auto translators = std::make_unique<Translators>(
        QStringList { uiLanguage }, editorOnly ? noToolkitCatalogues.path() : Translators::toolkitCatalogueFolder());
    // Two reasons for having none: the folder is empty, or no language was chosen. The C row has
    // editorOnly false but an empty language, so it expects false.
    QCOMPARE(translators->hasToolkitCatalogue(), !editorOnly && !translators->language().isEmpty());
    QCOMPARE(QApplication::layoutDirection(), direction);
    {
        // The inner block ends the window's life before the translators are reset.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.isRightToLeft(), rightToLeft);

        QMenuBar *bar = window.menuBar();
        QCOMPARE(bar->layoutDirection(), direction);
        const QList<QAction *> titles = bar->actions();
        // Positions are measured only after the window has been exposed, when the menu bar has
        // been laid out.
        const QRect file = bar->actionGeometry(titles.at(0));
        const QRect edit = bar->actionGeometry(titles.at(1));
        QVERIFY(file.isValid() && edit.isValid());
        if (rightToLeft) {
            QVERIFY2(file.left() > edit.right(), "File stands right of Edit");
            // The gap to the right edge must be smaller than the title itself: in a bar 400 wide,
            // a title of width 40 whose right() is 394 leaves 6, which passes.
            QVERIFY2(bar->width() - file.right() < file.width(), "File starts at the right");
        } else {
            QVERIFY2(file.right() < edit.left(), "File stands left of Edit");
            QVERIFY2(file.left() < file.width(), "File starts at the left");
        }
        for (const QAction *title : titles) {
            if (title->menu()) {
                QCOMPARE(title->menu()->layoutDirection(), direction);
            }
        }

        const QList<QToolBar *> toolBars = window.findChildren<QToolBar *>();
        QCOMPARE(toolBars.size(), 2);
        QCOMPARE(toolBars.at(0)->layoutDirection(), direction);
        // Each toolbar's own coordinates start at 0, so both origins are mapped to the window
        // before they are compared. The test takes the first toolbar found as the File one and the
        // second as the Edit one.
        const QPoint fileTools = toolBars.at(0)->mapTo(&window, QPoint(0, 0));
        const QPoint editTools = toolBars.at(1)->mapTo(&window, QPoint(0, 0));
        // One comparison for both directions: the first toolbar stands further right exactly when
        // the layout is mirrored.
        QCOMPARE(fileTools.x() > editTools.x(), rightToLeft);
        QCOMPARE(window.statusBar()->layoutDirection(), direction);
        QCOMPARE(window.centralWidget()->layoutDirection(), direction);
    }
    // Destroying the object has to take its catalogues out of the application; the next line sees
    // that in the direction, which returns to left to right.
    translators.reset();
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
}

// Makes one row for each translation source in the folder, so a new language is tested without a
// change here.
void tst_Translations::cataloguesComplete_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("fileName");

    const QDir sources(QStringLiteral(APPLICATION_DIR "/translations"));
    const QStringList files = sources.entryList({ QStringLiteral("application_*.ts") }, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Cuts off the 12 characters of "application_" and the 3 of ".ts": a name of 20 characters
        // such as "application_pt_BR.ts" leaves 5, "pt_BR".
        const QString code = file.mid(12, file.size() - 12 - 3);
        QTest::newRow(qPrintable(code)) << code << sources.filePath(file);
    }
}

// Every text of the code is in every catalogue, finished and fit to use: its markers, tags and
// line breaks kept, a mnemonic where the source has one, the shortcuts left as key texts that
// still parse to the same keys, and the toolkit's direction entry right for the language. No
// catalogue keeps a text that the code no longer has, and every one is compiled in.
void tst_Translations::cataloguesComplete()
{
    QFETCH(QString, code);
    QFETCH(QString, fileName);
    QVERIFY(Translators::availableCatalogues().contains(code));
    const Catalogue catalogue = readCatalogue(fileName);
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    // The language written inside the file must agree with the one in its name.
    QCOMPARE(catalogue.language, code);

    QStringList missing;
    // qAsConst keeps the range-based loop from detaching the shared list.
    for (const Message &wanted : qAsConst(codeMessages)) {
        const auto found = std::find_if(catalogue.messages.cbegin(), catalogue.messages.cend(),
            [&wanted](const Message &message) { return message.key() == wanted.key(); });
        if (found == catalogue.messages.cend()) {
            missing << wanted.source;
        }
    }
    QCOMPARE(missing, QStringList());

    const QRegularExpression shortcut(QStringLiteral("^(Ctrl|Shift|Alt|Meta)\\+"));
    const bool rightToLeft = QLocale(code).textDirection() == Qt::RightToLeft;
    // The opposite direction of the search above: every message of the catalogue must exist in the
    // code and then pass the checks on its translation.
    for (const Message &message : catalogue.messages) {
        const auto inCode = std::find_if(codeMessages.cbegin(), codeMessages.cend(),
            [&message](const Message &wanted) { return wanted.key() == message.key(); });
        const QString where = message.context + QLatin1String(": ") + message.source;
        QVERIFY2(inCode != codeMessages.cend(), qPrintable(QLatin1String("no longer in the code: ") + where));
        // lupdate marks unfinished, vanished and obsolete messages with a type, so an empty one
        // means finished and current.
        QVERIFY2(message.type.isEmpty(), qPrintable(message.type + QLatin1String(": ") + where));
        QVERIFY2(!message.translation.isEmpty(), qPrintable(QLatin1String("empty: ") + where));
        QVERIFY2(markersOf(message.translation) == markersOf(message.source),
            qPrintable(QLatin1String("markers: ") + where));
        QVERIFY2(tagsOf(message.translation) == tagsOf(message.source),
            qPrintable(QLatin1String("tags or lines: ") + where));
        // The counts must be equal, so a translation also fails if it adds a mnemonic that the
        // source doesn't have.
        QVERIFY2(mnemonicsIn(message.translation) == mnemonicsIn(message.source),
            qPrintable(QLatin1String("mnemonic: ") + where));
        // Three separate dots are meant; a single ellipsis character in the translation fails.
        QVERIFY2(message.translation.endsWith(QLatin1String("...")) == message.source.endsWith(QLatin1String("...")),
            qPrintable(QLatin1String("ellipsis: ") + where));
        // Messages that begin with a modifier key are key texts. They are parsed as PortableText,
        // so "Strg+N" for "Ctrl+N" doesn't give the same keys and fails.
        if (shortcut.match(message.source).hasMatch()) {
            const QKeySequence keys = QKeySequence::fromString(message.translation, QKeySequence::PortableText);
            QVERIFY2(!keys.isEmpty() && keys == QKeySequence::fromString(message.source, QKeySequence::PortableText),
                qPrintable(QLatin1String("shortcut: ") + where));
        }
        // Qt looks up this source text to learn the direction of the layout; its translation is a
        // keyword, RTL or LTR, and not a text to show.
        if (message.source == QLatin1String("QT_LAYOUT_DIRECTION")) {
            QCOMPARE(message.translation, rightToLeft ? QStringLiteral("RTL") : QStringLiteral("LTR"));
        }
    }
}

void tst_Translations::packagingTranslated_data()
{
    // Uses the same rows, so the packaging must cover exactly the languages that have a
    // translation source. The fileName column isn't fetched here.
    cataloguesComplete_data();
}

// The launcher and the software centre speak every language that the window speaks: the
// desktop entry's generic name, comment and keywords, and the metainfo's summary, each
// paragraph of its description, and its list of languages.
void tst_Translations::packagingTranslated()
{
    QFETCH(QString, code);
    QFile entry(QStringLiteral(PACKAGING_DIR "/org.kestrane.Application.desktop"));
    // The Text flag turns CR LF into LF, so no stray CR is left at the end of a line.
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.errorString()));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    for (const char *key : { "GenericName", "Comment", "Keywords" }) {
        // For German the first prefix is "GenericName[de]=". The line has to be longer than that,
        // so a key with an empty value fails.
        const QString prefix = QStringLiteral("%1[%2]=").arg(QLatin1String(key), code);
        const auto line = std::find_if(
            lines.cbegin(), lines.cend(), [&prefix](const QString &text) { return text.startsWith(prefix); });
        QVERIFY2(line != lines.cend() && line->size() > prefix.size(), qPrintable(prefix));
    }

    QFile metainfo(QStringLiteral(PACKAGING_DIR "/org.kestrane.Application.metainfo.xml"));
    QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.errorString()));
    QXmlStreamReader xml(&metainfo);
    int summaries = 0;
    int paragraphs = 0;
    int translatedParagraphs = 0;
    bool listed = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto name = xml.name();
        // Read before any text, as readElementText() would leave the start tag. The language code
        // is compared as it is, so pt_BR is expected with its underscore.
        const bool ours = xml.attributes().value(QLatin1String("xml:lang")) == code;
        if (name == QLatin1String("summary")) {
            summaries += ours ? 1 : 0;
        } else if (name == QLatin1String("p")) {
            // A paragraph without a language attribute is an original and counts towards the
            // total. With three originals, three paragraphs marked with this code are needed.
            if (xml.attributes().hasAttribute(QLatin1String("xml:lang"))) {
                translatedParagraphs += ours ? 1 : 0;
            } else {
                ++paragraphs;
            }
        } else if (name == QLatin1String("lang")) {
            // Once the language has been found the text of further entries is no longer read; the
            // outer loop just steps over it.
            listed = listed || xml.readElementText() == code;
        }
    }
    // Comes before the counts, which would be incomplete if the reader had stopped at an error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(summaries, 1);
    // Without this check a description with no paragraphs at all would pass the next comparison as
    // 0 equal to 0.
    QVERIFY(paragraphs > 0);
    QCOMPARE(translatedParagraphs, paragraphs);
    QVERIFY(listed);
}

// These tests show widgets, so the main function made here creates an application object first.
QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
