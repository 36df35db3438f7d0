// Qt's own texts and formats follow the program's language: the standard buttons of a message
// box of the Qt dialog layer, the labels and buttons of Qt's file dialog, an edit field's
// context menu, and the number format of Qt's widgets, made before or after the change.
#include "GuiFixture.h"

#include "app/Udialogs.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using namespace vx5test;

namespace {

class QtTexts : public TGuiFixture
{
};

// What Qt shows in one language, as its translation has it.
struct TQtWords
{
    const char *code;
    const char *yes, *no, *cancel; // a message box's standard buttons
    const char *save;              // the save dialog's accept button
    const char *lookIn, *fileName; // the file dialog's labels
    const char *undo, *selectAll;  // first and last entry of an edit field's context menu
    const char *decimal;           // 1.5 in a spin box of two decimals
};

const TQtWords Words[] = {
    {"FR", "&Oui", "&Non", "Annuler", "&Enregistrer", "Voir dans :", "&Nom de fichier :", "&Annuler",
     "Tout s\u00E9lectionner", "1,50"},
    {"PL", "&Tak", "&Nie", "Anuluj", "&Zachowaj", "Szukaj w:", "Nazwa &pliku:", "&Cofnij", "Zaznacz wszystko", "1,50"},
    {"EN", "&Yes", "&No", "Cancel", "&Save", "Look in:", "File &name:", "&Undo", "Select All", "1.50"},
};

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The button texts of a Yes / No / Cancel question of the Qt dialog layer, as shown.
QStringList QuestionButtons()
{
    TMessageBoxRequest request;
    request.caption = QStringLiteral("Question");
    request.text = QStringLiteral("Save now?");
    request.icon = TDialogIcon::Question;
    request.buttons = dbYes | dbNo | dbCancel;
    const std::shared_ptr<IDialogs> qt = MakeQtDialogs();
    QStringList texts;
    QString why;
    const bool worked = WorkModal([&] { qt->MessageBox(nullptr, request); }, QString(), [&](QWidget &w) {
        auto *box = qobject_cast<QMessageBox *>(&w);
        if (!box)
            return;
        for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << (box->button(b) ? box->button(b)->text() : QString());
        box->button(QMessageBox::Cancel)->click();
    }, 5000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    return texts;
}

// The accept and cancel buttons and the two labels of Qt's save dialog, as shown.
QStringList SaveDialogTexts(const QString &folder)
{
    TFileDialogRequest request;
    request.caption = QStringLiteral("Save");
    request.folder = folder;
    request.filter = QStringLiteral("Compositions|*.krvvx5");
    const std::shared_ptr<IDialogs> qt = MakeQtDialogs();
    QStringList texts;
    QString why;
    const bool worked = WorkModal([&] { qt->SaveFile(nullptr, request); }, QString(), [&](QWidget &w) {
        auto *dialog = qobject_cast<QFileDialog *>(&w);
        if (!dialog)
            return;
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        auto *lookIn = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"));
        auto *fileName = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        if (!buttons || !lookIn || !fileName)
            return;
        texts << buttons->button(QDialogButtonBox::Save)->text() << buttons->button(QDialogButtonBox::Cancel)->text()
              << lookIn->text() << fileName->text();
        dialog->reject();
    }, 5000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    return texts;
}

// The entries of an edit field's context menu, without separators and shortcuts.
QStringList ContextMenuEntries(QLineEdit &edit)
{
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            entries << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    return entries;
}

} // namespace

TEST_F(QtTexts, QtsOwnTextsAndNumbersFollowTheLanguageAndComeBackToEnglish)
{
    QLineEdit before; // made in English, before every change
    QDoubleSpinBox spinBefore;
    spinBefore.setDecimals(2);
    spinBefore.setValue(1.5);
    // French first, so that English at the end comes after another language.
    for (const TQtWords &w : Words) {
        SCOPED_TRACE(w.code);
        UseLanguage(QString::fromLatin1(w.code));

        EXPECT_EQ(QuestionButtons(), (QStringList{Text(w.yes), Text(w.no), Text(w.cancel)}));
        EXPECT_EQ(SaveDialogTexts(DocumentsHome()),
                  (QStringList{Text(w.save), Text(w.cancel), Text(w.lookIn), Text(w.fileName)}));

        QLineEdit after;
        for (QLineEdit *edit : {&before, &after}) {
            const QStringList entries = ContextMenuEntries(*edit);
            ASSERT_FALSE(entries.isEmpty());
            EXPECT_EQ(entries.front(), Text(w.undo));
            EXPECT_EQ(entries.back(), Text(w.selectAll));
        }

        QDoubleSpinBox spinAfter;
        spinAfter.setDecimals(2);
        spinAfter.setValue(1.5);
        EXPECT_EQ(spinAfter.text(), Text(w.decimal)) << "a spin box made after the change";
        EXPECT_EQ(spinBefore.text(), Text(w.decimal)) << "a spin box made before it";
    }
}
