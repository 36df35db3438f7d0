// The kind-and-size form in both faces: its first state, what the format and module type
// show and allow, the count and surface, SetValues and the getters, the refusals of Confirm
// with their messages and focus, the results of Confirm, Cancel and Esc, and the docked
// panel leaving Esc to its host.
#include "GuiFixture.h"

#include "devices/windows/Fr_displayskindandsize.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTest>
#include <QVBoxLayout>

using namespace vx5test;

namespace {

// Fixture for the kind-and-size form. It runs the form modally through the script and reads the
// last message box it showed.
class KindAndSize : public TGuiFixture
{
protected:
    // Shows the dialog modally and works it; returns exec()'s result (-1: never came back).
    int Run(TfDisplaysKindAndSize &form, const std::function<void(QWidget &)> &steps)
    {
        // The result stays -1 when exec() has not returned within the 5000 ms given to WorkModal.
        int result = -1;
        QString why;
        // WorkModal runs exec() and applies the steps to the window named fDisplaysKindAndSize. On
        // failure, why explains what went wrong.
        const bool worked = WorkModal([&] { result = form.exec(); }, QStringLiteral("fDisplaysKindAndSize"), steps,
                                      5000, &why);
        EXPECT_TRUE(worked) << why.toStdString();
        return result;
    }

    // The message of the last message box.
    QString LastMessage() { return Script().Asked().empty() ? QString() : Script().Asked().back().text; }
};

} // namespace

TEST_F(KindAndSize, ANewDisplayShowsNoFormatAndConfirmAsksForOne)
{
    // With true, the form is a dialog with its bottom button panel. The docked test passes false
    // and gets no panel.
    TfDisplaysKindAndSize form(nullptr, true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Type and size"));
    EXPECT_EQ(form.size(), QSize(532, 342));
    // Casting 255 to int8_t gives -1, meaning no format and no module type, as for a fresh
    // display.
    form.SetValues(1, 1, static_cast<int8_t>(255), static_cast<int8_t>(255), false);
    Script().AnswerMessageBox(dbOk);
    const int result = Run(form, [&](QWidget &w) {
        for (const char *name : {"rbRegular", "rb2Side", "rbCross", "rbCross2Side"})
            EXPECT_FALSE(Find<QRadioButton>(w, QString::fromLatin1(name))->isChecked()) << name;
        // Until a format is picked, the size, module type and surface groups stay hidden; only the
        // bottom panel shows.
        for (const char *name : {"gbSize", "gbBoardType", "gbSurface"})
            EXPECT_FALSE(Find<QGroupBox>(w, QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_TRUE(Find(w, QStringLiteral("pnlBottom"))->isVisible());
        EXPECT_EQ(form.cbBoardType->placeholderText(), Msg(244));
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
        EXPECT_TRUE(w.isVisible()) << "refused: the dialog stays";
        // The focus lands once the window is active again after the message, which a busy
        // machine may deliver a little later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.rbRegular->hasFocus(); }));
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnCancel")));
    });
    // Cancel ends exec() with 2, the same code the wizard uses for leaving.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(LastMessage(), Msg(MsgChooseDisplayFormat));
    EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
}

TEST_F(KindAndSize, FormatAndModuleTypeDecideWhatCanBeEdited)
{
    TfDisplaysKindAndSize form(nullptr, true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The first format shows the groups; a cross is 3 x 3 without halves.
    QTest::mouseClick(form.rbCross, Qt::LeftButton);
    EXPECT_TRUE(form.gbSize->isVisible());
    EXPECT_TRUE(form.gbBoardType->isVisible());
    EXPECT_TRUE(form.gbSurface->isVisible());
    // With module type 0 picked, the cross shows its fixed 3 x 3 size, 5 modules and its surface.
    form.cbBoardType->setCurrentIndex(0);
    EXPECT_EQ(form.edWidth->text(), QStringLiteral("3"));
    EXPECT_EQ(form.edHeight->text(), QStringLiteral("3"));
    EXPECT_FALSE(form.edWidth->isEnabled());
    EXPECT_FALSE(form.edHeight->isEnabled());
    EXPECT_FALSE(form.chbHalves->isChecked());
    EXPECT_FALSE(form.chbHalves->isEnabled());
    EXPECT_EQ(form.lbBoardCount->text(), QStringLiteral("5"));
    EXPECT_EQ(form.lbSurf->text(), QStringLiteral("0.933"));

    // Back to a rectangle: the edits take input again; halves only for module type 0.
    QTest::mouseClick(form.rbRegular, Qt::LeftButton);
    EXPECT_TRUE(form.edWidth->isEnabled());
    EXPECT_TRUE(form.chbHalves->isVisible());
    EXPECT_TRUE(form.chbHalves->isEnabled());
    // setText updates the count without any typing. 3 x 2 gives 6 modules, and with halves the
    // surface is 0.840, as in the SetValues case.
    form.edWidth->setText(QStringLiteral("3"));
    form.edHeight->setText(QStringLiteral("2"));
    form.chbHalves->setChecked(true);
    EXPECT_EQ(form.lbBoardCount->text(), QStringLiteral("6"));
    EXPECT_EQ(form.lbSurf->text(), QStringLiteral("0.840"));
    // Module type 2 hides the halves box and also unchecks it, so GetHalves turns false.
    form.cbBoardType->setCurrentIndex(2);
    EXPECT_FALSE(form.chbHalves->isVisible());
    EXPECT_FALSE(form.chbHalves->isChecked());
    EXPECT_FALSE(form.GetHalves());

    // An emptied width counts as 1.
    form.edWidth->clear();
    EXPECT_EQ(form.lbBoardCount->text(), QStringLiteral("2"));
    EXPECT_EQ(form.GetWidthModules(), 1);

    // The edits take three digits and nothing else.
    form.edHeight->clear();
    // The letter and the minus sign are dropped and the digits kept.
    QTest::keyClicks(form.edHeight, QStringLiteral("4a-56"));
    EXPECT_EQ(form.edHeight->text(), QStringLiteral("456"));
}

TEST_F(KindAndSize, SetValuesFillsWithoutHandlersAndTheGettersReadBack)
{
    struct Case
    {
        const char *what;
        int w, h;
        int8_t format, type;
        bool halves;
        int wantW, wantH;
        int8_t wantFormat, wantType;
        bool wantHalves;
        const char *count;
        const char *surface;
    };
    // The count is width x height, doubled for a double-sided format: 4 x 2 two-sided gives 16. A
    // cross ignores the given size and becomes 3 x 3 with 5 modules. Without a module type, the
    // surface shows 0.000.
    const Case cases[] = {
        {"double-sided rectangle, type 1", 4, 2, 1, 1, false, 4, 2, 1, 1, false, "16", "1.327"},
        {"halves kept for type 0", 3, 2, 0, 0, true, 3, 2, 0, 0, true, "6", "0.840"},
        {"halves dropped for type 2", 3, 2, 0, 2, true, 3, 2, 0, 2, false, "6", "0.614"},
        {"a cross is 3 x 3", 7, 5, 2, 0, false, 3, 3, 2, 0, false, "5", "0.933"},
        {"no module type", 4, 2, 0, -1, false, 4, 2, 0, -1, false, "8", "0.000"},
        {"a larger size from a file", 40, 10, 0, 0, false, 40, 10, 0, 0, false, "400", "74.650"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfDisplaysKindAndSize form(nullptr, true);
        form.SetValues(c.w, c.h, c.format, c.type, c.halves);
        EXPECT_EQ(form.GetWidthModules(), c.wantW);
        EXPECT_EQ(form.GetHeightModules(), c.wantH);
        EXPECT_EQ(form.GetDisplayType(), c.wantFormat);
        EXPECT_EQ(form.GetBoardType(), c.wantType);
        EXPECT_EQ(form.GetHalves(), c.wantHalves);
        EXPECT_EQ(form.lbBoardCount->text(), QString::fromLatin1(c.count));
        EXPECT_EQ(form.lbSurf->text(), QString::fromLatin1(c.surface));
        const TSizeHelper size = form.GetSize();
        EXPECT_EQ(size.widthModules, c.wantW);
        EXPECT_EQ(size.displayType, static_cast<uint8_t>(c.wantFormat));
        // GetSize carries the same width, format and module type as the single getters.
        EXPECT_EQ(size.boardType, static_cast<eBoardType>(c.wantType));
    }

    // A format outside 0..3 leaves the buttons as they are.
    TfDisplaysKindAndSize form(nullptr, true);
    form.SetValues(2, 2, 1, 0, false);
    // 255 becomes -1 here, so the format 1 from the first call stays selected.
    form.SetValues(2, 2, static_cast<int8_t>(255), 0, false);
    EXPECT_EQ(form.GetDisplayType(), 1);
}

TEST_F(KindAndSize, TheSurfaceTakesTheDecimalSeparatorOfTheLanguageNotOfTheSystem)
{
    struct Case
    {
        const char *what;
        QLocale system; // the locale the program starts in
        const char *language;
        const char *surface;
    };
    const Case cases[] = {
        {"French on an English system", QLocale(QLocale::English, QLocale::UnitedStates), "FR", "0,933"},
        {"Polish on an English system", QLocale(QLocale::English, QLocale::UnitedStates), "PL", "0,933"},
        {"English on a French system", QLocale(QLocale::French, QLocale::France), "EN", "0.933"},
        {"English on a Polish system", QLocale(QLocale::Polish, QLocale::Poland), "EN", "0.933"},
    };
    // The default locale is saved and restored after the loop, so later tests do not inherit a
    // French or Polish default.
    const QLocale before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(c.system);
        // The language is switched after the system locale is set. The separator follows the
        // language: French and Polish give a comma, English gives a point.
        UseLanguage(QString::fromLatin1(c.language));
        TfDisplaysKindAndSize form(nullptr, true);
        // A 3 x 3 cross of type 0 has surface 0.933, matching the edit test.
        form.SetValues(3, 3, 2, 0, false);
        EXPECT_EQ(form.lbSurf->text(), QString::fromLatin1(c.surface));
    }
    QLocale::setDefault(before);
}

TEST_F(KindAndSize, ConfirmRefusesAndFocusesOrCloses)
{
    struct Case
    {
        const char *what;
        int w, h;
        int8_t format, type;
        // "-" clears the width instead of typing; an empty string leaves the width from SetValues.
        const char *width; // typed over the width ("" keeps it)
        int message;       // 0: confirmed
        const char *focus;
        const char *text = nullptr; // the message as shown, when it is filled in
    };
    // 21 x 16 is 336 cells, over 320. 11 x 16 double-sided doubles 176 to 352. 9 x 9 modules of
    // type MC is 81 modules, which the message gives as a limit of 80. 20 x 16 is exactly 320 and
    // passes. The cross of type 2 also passes.
    const Case cases[] = {
        {"no module type", 2, 2, 0, -1, "", 187, "cbBoardType"},
        {"emptied width", 2, 2, 0, 0, "-", 205, "edWidth"},
        {"zero width", 2, 2, 0, 0, "0", 205, "edWidth"},
        {"zero height", 2, 0, 0, 0, "", 204, "edHeight"},
        {"more than 320 cells", 21, 16, 0, 0, "", MsgTooManyBoardCells, "edWidth",
         "Too many modules: a controller drives at most 320 boards of 16 x 16 pixels, that is 320 modules of type MA"},
        {"doubled beyond 320 cells", 11, 16, 1, 1, "", MsgTooManyBoardCells, "edWidth",
         "Too many modules: a controller drives at most 320 boards of 16 x 16 pixels, that is 320 modules of type MB"},
        {"81 modules of four boards", 9, 9, 0, 2, "", MsgTooManyBoardCells, "edWidth",
         "Too many modules: a controller drives at most 320 boards of 16 x 16 pixels, that is 80 modules of type MC"},
        {"320 cells", 20, 16, 0, 1, "", 0, nullptr},
        {"a cross", 3, 3, 3, 2, "", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfDisplaysKindAndSize form(nullptr, true);
        form.SetValues(c.w, c.h, c.format, c.type, false);
        // An answer is queued only for cases that expect a refusal, so an unexpected box in a
        // passing case would go unanswered.
        if (c.message != 0)
            Script().AnswerMessageBox(dbOk);
        const int result = Run(form, [&](QWidget &w) {
            if (QString::fromLatin1(c.width) == QStringLiteral("-")) {
                form.edWidth->clear();
            } else if (*c.width) {
                EXPECT_TRUE(TypeInto(w, QStringLiteral("edWidth"), QString::fromLatin1(c.width)));
            }
            EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
            if (c.message != 0) {
                EXPECT_TRUE(w.isVisible());
                // After a refusal, the field named for the case must hold the focus.
                EXPECT_TRUE(Find(w, QString::fromLatin1(c.focus))->hasFocus()) << c.focus;
                // Esc then ends the refused dialog, giving result 2, and lets Run return.
                QTest::keyClick(&w, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(result, c.message != 0 ? 2 : 1);
        if (c.message != 0) {
            // The messages about too many modules are checked as shown to the user, with their
            // numbers filled in; the others are compared with the language table.
            EXPECT_EQ(LastMessage(), c.text ? QString::fromLatin1(c.text) : Msg(c.message));
        }
        // Clearing the script makes LastMessage in the next case see only that case's box.
        Script().Clear();
    }
}

TEST_F(KindAndSize, TooManyModulesNamesTheLimitOfTheModuleTypeInEveryLanguage)
{
    // 9 x 9 modules of type MC (2 x 2 boards each): 324 boards.
    const struct
    {
        const char *code;
        const char *limit; // 320 boards, 80 modules
    } cases[] = {{"EN", "320 boards of 16 x 16 pixels, that is 80 modules of type MC"},
                 {"FR", "320 cartes de 16 x 16 pixels, soit 80 modules de type MC"},
                 {"PL", "320 płyt 16 x 16 pikseli, czyli 80 modułów typu MC"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        UseLanguage(QString::fromLatin1(c.code));
        TfDisplaysKindAndSize form(nullptr, true);
        // Validate is called directly without exec(). The refusal box is still asked, and the
        // queued OK answers it.
        form.SetValues(9, 9, 0, 2, false);
        Script().AnswerMessageBox(dbOk);
        EXPECT_FALSE(form.Validate());
        EXPECT_TRUE(LastMessage().endsWith(QString::fromUtf8(c.limit))) << LastMessage().toStdString();
        Script().Clear();
    }
}

TEST_F(KindAndSize, TheDockedPanelHasNoButtonsAndLeavesEscToItsHost)
{
    QDialog host;
    host.setObjectName(QStringLiteral("fHost"));
    // The panel is a child placed in the host's layout, so it is not a window of its own.
    auto *panel = new TfDisplaysKindAndSize(&host, false);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(panel);
    EXPECT_FALSE(panel->isWindow());
    // The cancel action has no shortcut in the docked panel, so Esc pressed inside it reaches the
    // host dialog.
    EXPECT_EQ(panel->acCancel->shortcut(), QKeySequence());

    int result = -1;
    QString why;
    // This answer is used by the first Validate, which runs before any format is chosen.
    Script().AnswerMessageBox(dbOk);
    const bool worked = WorkModal([&] { result = host.exec(); }, QStringLiteral("fHost"),
                                  [&](QWidget &) {
                                      EXPECT_TRUE(panel->isVisible());
                                      EXPECT_FALSE(panel->pnlBottom->isVisible());
                                      EXPECT_FALSE(panel->Validate());
                                      QTest::mouseClick(panel->rbRegular, Qt::LeftButton);
                                      panel->cbBoardType->setCurrentIndex(1);
                                      // A rectangle with module type 1 passes validation without
                                      // asking anything more.
                                      EXPECT_TRUE(panel->Validate());
                                      panel->edWidth->setFocus();
                                      QTest::keyClick(panel->edWidth, Qt::Key_Escape);
                                  },
                                  3000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    // The host's own rejection on Esc yields QDialog::Rejected rather than the panel's 2.
    EXPECT_EQ(result, int(QDialog::Rejected)) << "the host took Esc";
    EXPECT_EQ(LastMessage(), Msg(MsgChooseDisplayFormat));
}
