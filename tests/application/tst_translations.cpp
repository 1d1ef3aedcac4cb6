#include "mainwindow.h"
#include "translators.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

// The window's texts, and the toolkit's boxes and dialogs that it opens, in the user's language.
class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languageChosen_data();
    void languageChosen();
    void followsTheDefaultLocale();
    void windowTexts_data();
    void windowTexts();
    void boxesAndDialogs_data();
    void boxesAndDialogs();

private:
    QStringList englishTexts;
};

namespace
{

// Every text the window shows of its own, in menu order: title, status message, then each
// menu's title and each entry's text, status tip and shortcut, then the toolbars' titles.
QStringList textsOf(QMainWindow &window)
{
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

QAction *menuEntry(QMainWindow &window, int menu, int entry)
{
    return window.menuBar()->actions().at(menu)->menu()->actions().at(entry);
}

// What the modal widget that the command opens shows: its title, its text for a box, and its
// buttons' texts (the accept button's for a file dialog); the widget is then cancelled.
QStringList modalTexts(QAction *command)
{
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !seen.isEmpty()) {
            return;
        }
        seen << modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            for (const auto which : { QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel, QMessageBox::Ok }) {
                if (const QAbstractButton *button = box->button(which)) {
                    seen << button->text();
                }
            }
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            seen << dialog->labelText(QFileDialog::Accept) << dialog->labelText(QFileDialog::Reject);
        }
        QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
    });
    poll.start(10);
    command->trigger();
    return seen;
}

} // namespace

void tst_Translations::initTestCase()
{
    MainWindow window;
    englishTexts = textsOf(window);
    QVERIFY(englishTexts.contains(QStringLiteral("&File")));
}

void tst_Translations::languageChosen_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");

    QTest::newRow("German") << QStringList { QStringLiteral("de-DE"), QStringLiteral("de") } << QStringLiteral("de");
    QTest::newRow("Austrian German") << QStringList { QStringLiteral("de-AT") } << QStringLiteral("de");
    QTest::newRow("French") << QStringList { QStringLiteral("fr-FR") } << QStringLiteral("fr");
    QTest::newRow("Swiss French") << QStringList { QStringLiteral("fr_CH") } << QStringLiteral("fr");
    QTest::newRow("C") << QStringList { QStringLiteral("C") } << QString();
    QTest::newRow("English") << QStringList { QStringLiteral("en-US") } << QString();
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("no catalogue, then French")
        << QStringList { QStringLiteral("es-ES"), QStringLiteral("fr-FR") } << QStringLiteral("fr");
    QTest::newRow("English before German")
        << QStringList { QStringLiteral("en-GB"), QStringLiteral("de-DE") } << QString();
    QTest::newRow("no catalogue at all") << QStringList { QStringLiteral("es-ES"), QStringLiteral("ja") } << QString();
}

void tst_Translations::languageChosen()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    const Translators translators(uiLanguages);
    QCOMPARE(translators.language(), language);
}

// Without a list, the languages are those of the default locale, which is the system's
// (LANG, LC_ALL, LC_MESSAGES and LANGUAGE) unless the program sets another.
void tst_Translations::followsTheDefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const Translators german;
    QLocale::setDefault(QLocale::c());
    const Translators c;
    QLocale::setDefault(QLocale::system());
    QCOMPARE(german.language(), QStringLiteral("de"));
    QCOMPARE(c.language(), QString());
}

void tst_Translations::windowTexts_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("someTexts");

    QTest::newRow("C") << QStringList { QStringLiteral("C") } << QStringList();
    QTest::newRow("English") << QStringList { QStringLiteral("en-GB") } << QStringList();
    QTest::newRow("German") << QStringList { QStringLiteral("de-DE") }
                            << QStringList { QStringLiteral("untitled.txt[*] - Application"), QStringLiteral("Bereit"),
                                   QStringLiteral("&Datei"), QStringLiteral("&Neu"),
                                   QStringLiteral("Eine neue Datei anlegen"), QStringLiteral("Ctrl+N") };
    QTest::newRow("French") << QStringList { QStringLiteral("fr-FR") }
                            << QStringList { QStringLiteral("untitled.txt[*] - Application"), QStringLiteral("Prêt"),
                                   QStringLiteral("&Fichier"), QStringLiteral("&Nouveau"),
                                   QStringLiteral("Créer un nouveau fichier"), QStringLiteral("Ctrl+N") };
}

// English and C keep every text exactly; another language changes every text but the title,
// the shortcuts and the entry for the toolkit's name, and keeps the menus' shape.
void tst_Translations::windowTexts()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QStringList, someTexts);
    const Translators translators(uiLanguages);
    MainWindow window;
    const QStringList texts = textsOf(window);
    if (someTexts.isEmpty()) {
        QCOMPARE(texts, englishTexts);
        return;
    }
    QCOMPARE(texts.size(), englishTexts.size());
    QCOMPARE(texts.mid(0, someTexts.size()), someTexts);
    QCOMPARE(window.menuBar()->actions().size(), 4);
    QStringList untranslated;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i) == englishTexts.at(i)) {
            untranslated << texts.at(i);
        }
    }
    QCOMPARE(untranslated,
        QStringList({ QStringLiteral("untitled.txt[*] - Application"), QStringLiteral("Ctrl+N"),
            QStringLiteral("Ctrl+O"), QStringLiteral("Ctrl+S"), QString(), QStringLiteral("Ctrl+Q"),
            QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+V"), QString(), QString() }));
}

void tst_Translations::boxesAndDialogs_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("prompt");
    QTest::addColumn<QStringList>("openDialog");

    QTest::newRow("C") << QStringList { QStringLiteral("C") }
                       << QStringList { QStringLiteral("Application"),
                              QStringLiteral("The document has been modified.\nDo you want to save your changes?"),
                              QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel") }
                       << QStringList { QStringLiteral("Open"), QStringLiteral("&Open"), QStringLiteral("Cancel") };
    QTest::newRow("German")
        << QStringList { QStringLiteral("de-DE") }
        << QStringList { QStringLiteral("Application"),
               QStringLiteral("Das Dokument wurde geändert.\nMöchten Sie die Änderungen speichern?"),
               QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen") }
        << QStringList { QStringLiteral("Öffnen"), QStringLiteral("&Öffnen"), QStringLiteral("Abbrechen") };
    QTest::newRow("French") << QStringList { QStringLiteral("fr-FR") }
                            << QStringList { QStringLiteral("Application"),
                                   QStringLiteral("Le document a été modifié.\nVoulez-vous enregistrer les "
                                                  "modifications\u00a0?"),
                                   QStringLiteral("Enregistrer"), QStringLiteral("Ne pas tenir compte"),
                                   QStringLiteral("Annuler") }
                            << QStringList { QStringLiteral("Ouvrir"), QStringLiteral("&Ouvrir"),
                                   QStringLiteral("Annuler") };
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

    QCOMPARE(modalTexts(menuEntry(window, 0, 1)), openDialog);
    QTest::keyClicks(window.centralWidget(), QStringLiteral("x"));
    QCOMPARE(modalTexts(menuEntry(window, 0, 0)), prompt);
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
