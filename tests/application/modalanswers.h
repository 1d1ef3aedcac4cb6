#ifndef MODALANSWERS_H
#define MODALANSWERS_H

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextDocument> // Qt::mightBeRichText
#include <QTimer>

// Answers the editor's modal boxes and file dialogs from a timer, for its tests.
namespace ModalAnswering
{

inline const QString promptText = QStringLiteral("The document has been modified.\nDo you want to save your changes?");

/*
 * Answers the modal boxes and file dialogs that a command opens, one answer for each, in order.
 * A timer looks for the active modal widget from inside its event loop; every answer is
 * carried out from the event loop too, so that a box opened by the answer itself (the file
 * dialog's replace question) is answered in turn. What each modal widget was is written
 * down, with a note when it came up under the wait cursor, for the test to compare.
 *
 * Answers: a button name ("Save", "Discard", "Cancel", "Ok", "Yes"), "Escape", "cancel" (rejects
 * a file dialog), "file:PATH" (types PATH into a file dialog and accepts it as a user would)
 * and "vanished:PATH" (takes PATH without the dialog's own checks, as for a file that was
 * removed or replaced after it was chosen).
 */
class ModalAnswers : public QObject
{
public:
    explicit ModalAnswers(const QStringList &answers) : pending(answers)
    {
        connect(&timer, &QTimer::timeout, this, &ModalAnswers::poll);
        timer.start(10);
    }

    QStringList transcript;
    QStringList texts;
    QStringList pending;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->property("answered").toBool()) {
            return;
        }
        modal->setProperty("answered", true);
        QString seen = record(modal);
        if (QApplication::overrideCursor()) {
            seen += QStringLiteral(" [wait cursor]");
        }
        if (pending.isEmpty()) {
            transcript << QStringLiteral("unexpected ") + seen;
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
            return;
        }
        transcript << seen;
        const QString answer = pending.takeFirst();
        QTimer::singleShot(0, modal, [this, modal, answer] { give(modal, answer); });
    }

    QString record(QWidget *modal)
    {
        if (const auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            return dialog->acceptMode() == QFileDialog::AcceptOpen ? QStringLiteral("open dialog")
                                                                   : QStringLiteral("save dialog");
        }
        if (const auto *box = qobject_cast<QMessageBox *>(modal)) {
            texts << box->text();
            if (box->windowTitle() == QStringLiteral("Application") && box->icon() == QMessageBox::Warning) {
                // As the box's label decides: a text that looks like markup is shown as such.
                const bool rich = box->textFormat() == Qt::RichText
                    || (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text()));
                if (rich) {
                    return QStringLiteral("warning as rich text: ") + box->text();
                }
                if (box->text() == promptText
                    && box->standardButtons() == (QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
                    return QStringLiteral("prompt");
                }
                return QStringLiteral("warning: ") + box->text()
                    + (box->standardButtons() == QMessageBox::Ok ? QString() : QStringLiteral(" [buttons]"));
            }
            return QStringLiteral("box: ") + box->windowTitle();
        }
        return QStringLiteral("modal ") + QString::fromLatin1(modal->metaObject()->className());
    }

    void give(QWidget *modal, const QString &answer)
    {
        if (auto *fileDialog = qobject_cast<QFileDialog *>(modal)) {
            // QFileDialog keeps its overrides protected; they are reached through QDialog.
            QDialog *dialog = fileDialog;
            const int colon = answer.indexOf(QLatin1Char(':'));
            const QString how = answer.left(colon);
            if (colon > 0) {
                auto *nameEdit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (nameEdit) {
                    nameEdit->setText(answer.mid(colon + 1));
                } else {
                    transcript << QStringLiteral("no file name field");
                }
            }
            if (how == QStringLiteral("file")) {
                dialog->accept();
                return;
            }
            if (how == QStringLiteral("vanished")) {
                dialog->done(QDialog::Accepted);
                return;
            }
            if (answer != QStringLiteral("cancel")) {
                transcript << QStringLiteral("cannot answer a file dialog with ") + answer;
            }
            dialog->reject();
            return;
        }
        if (answer == QStringLiteral("Escape")) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            static const QList<QPair<QString, QMessageBox::StandardButton>> buttons = {
                { QStringLiteral("Save"), QMessageBox::Save },
                { QStringLiteral("Discard"), QMessageBox::Discard },
                { QStringLiteral("Cancel"), QMessageBox::Cancel },
                { QStringLiteral("Ok"), QMessageBox::Ok },
                { QStringLiteral("Yes"), QMessageBox::Yes },
                { QStringLiteral("No"), QMessageBox::No },
            };
            for (const auto &button : buttons) {
                if (button.first == answer && box->button(button.second)) {
                    box->button(button.second)->click();
                    return;
                }
            }
        }
        transcript << QStringLiteral("cannot answer with ") + answer;
        QTest::keyClick(modal, Qt::Key_Escape);
    }

    QTimer timer;
};

} // namespace ModalAnswering

#endif
