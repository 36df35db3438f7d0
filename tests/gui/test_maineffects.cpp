// The effect tiles and the editor page inside the real main window: where they sit, the
// switch between the edit page and the editor page with the work-mode actions, frames into
// the selected spot, and a language change.
#include "GuiFixture.h"

#include "app/Ugenerationcut.h"
#include "editors/panels/Frm_effect.h"
#include "editors/text/Fr_textproperties.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/effects/Ueffectarea.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/tiles/Fr_effecttiles.h"
#include "mainwin/tiles/Ueffecttilelayout.h"
#include "model/Ulngstrings.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

using namespace vx5test;

namespace {

// Each test starts from a composition built by SetSize(6, 2, dtRectSingle, 0, false) and placed in
// the document, with a shown main window and its effect area; area and main are reused by the
// helpers below.
class MainEffects : public TGuiFixture
{
protected:
    // The document is replaced and its change flags cleared before TfMain is constructed, so the
    // window is created over that composition.
    void SetUp() override
    {
        TGuiFixture::SetUp();
        TComposition empty;
        empty.SetSize(6, 2, dtRectSingle, 0, false);
        ASSERT_TRUE(Dm().Document.Replace(std::move(empty)));
        Dm().Document.ClearChangeFlags();
        Dm().ParametersKnown = true;
        main = std::make_unique<TfMain>();
        // Scans every area of the window and keeps the last TEffectArea found; if none matches,
        // area stays null and the assertion below stops the test.
        for (const auto &a : main->Areas())
            if (auto *found = dynamic_cast<TEffectArea *>(a.get()))
                area = found;
        ASSERT_NE(area, nullptr);
        // The window must be shown and exposed so that visibility checks and the later key clicks
        // act on a real on-screen window.
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down, the reverse of the order in
        // SetUp.
        main.reset();
        TGuiFixture::TearDown();
    }

    // Finds a tile by the object name that EffectTileName builds from the generator's entry for
    // the effect and the preset index; the result is null if no such tile exists.
    TfrmEffect *Tile(eEffectType id, int preset)
    {
        return area->Tiles->Content()->findChild<TfrmEffect *>(EffectTileName(Dm().Generator.EntryOf(id), preset));
    }

    // The editor page of Move with a short text generated into its preview; the frame count.
    int GenerateIntoTheEditorPreview()
    {
        // Spot 0 is selected first, so the Move tile opens the editor page instead of reporting
        // that no spot is selected.
        main->SelectSpot(0);
        Tile(eefMove, 0)->FrameClick();
        TEditorPage &page = area->EditorPage();
        page.TextPanel1->mText->setPlainText(QStringLiteral("Hello"));
        auto *preset = page.sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(0));
        EXPECT_NE(preset, nullptr);
        // Returns 0 when the preset tile is missing, so a caller's ASSERT_GT(frames, 0) fails
        // instead of the test going on.
        if (!preset)
            return 0;
        preset->FrameClick();
        // Waits up to 20 seconds for the run to end, then runs one more event pass before
        // PendingSpot is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page.IsGenerating(); }, 20000));
        QCoreApplication::processEvents();
        return static_cast<int>(page.PendingSpot.Frames.size());
    }

    // True only when all four work-mode actions (edit, preview, send, instant) are enabled, so
    // EXPECT_FALSE on it shows that at least one is off, not that every one is.
    bool ModeActionsEnabled() const
    {
        return main->acEdit->isEnabled() && main->acPreview->isEnabled() && main->acSend->isEnabled() &&
               main->acInstant->isEnabled();
    }

    std::unique_ptr<TfMain> main;
    TEffectArea *area = nullptr;
};

TEST_F(MainEffects, TilesOnTheMainPageAndTheEditorPageOnItsOwn)
{
    EXPECT_EQ(area->Tiles->objectName(), QStringLiteral("sbEffects"));
    EXPECT_EQ(area->Tiles->parentWidget(), main->tbEffects);
    EXPECT_TRUE(area->Tiles->isVisible());
    EXPECT_FALSE(main->sbEffects->isVisible()) << "the shell's empty box gives way";
    // Editor is still null here because nothing has asked for the page yet; the EditorPage() call
    // on the next line creates it.
    EXPECT_EQ(area->Editor, nullptr) << "the editor page is made when first asked for";
    EXPECT_EQ(area->EditorPage().parentWidget(), main->tbEditor);
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv);
    EXPECT_EQ(area->Tiles->SpecialTiles().size(), 5);
}

TEST_F(MainEffects, FromATileToFramesInTheSelectedSpot)
{
    // No spot selected: message 293, the page stays.
    main->SelectSpot(-1);
    // Queues one OK answer for the message box; Asked() records each box shown, so its size counts
    // the messages.
    Script().AnswerMessageBox(dbOk);
    Tile(eefMove, 0)->FrameClick();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(293));
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv);

    // The first spot: the editor page opens and the work mode cannot change meanwhile.
    ASSERT_GE(Dm().Document.SpotCount(), 1);
    main->SelectSpot(0);
    Tile(eefMove, 0)->FrameClick();
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEditor);
    EXPECT_FALSE(ModeActionsEnabled());
    TEditorPage &page = area->EditorPage();
    page.TextPanel1->mText->setPlainText(QStringLiteral("Hello"));
    auto *preset = page.sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(0));
    ASSERT_NE(preset, nullptr);
    preset->FrameClick();
    // Checked right after the preset click, while the run is still going; acCompoSettings is
    // enabled again once IsGenerating() turns false.
    EXPECT_FALSE(main->acCompoSettings->isEnabled()) << "no new size while the generator works";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsGenerating(); }, 20000));
    EXPECT_TRUE(main->acCompoSettings->isEnabled());
    const size_t frames = page.PendingSpot.Frames.size();
    ASSERT_GT(frames, 10u);

    // OK: the frames go to the end of the spot, the edit page comes back with its actions.
    page.acInsertFramesOk->trigger();
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv);
    EXPECT_TRUE(ModeActionsEnabled());
    // Spot 0 had no frames before, so after OK its count equals the frames of the run.
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), frames);
    EXPECT_EQ(main->lbFrameCount->text().toULongLong(), frames) << "the totals follow";

    // Cancel of another run: nothing more.
    Tile(eefStatic, 0)->FrameClick();
    page.acInsertFramesCancel->trigger();
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv);
    EXPECT_TRUE(ModeActionsEnabled());
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), frames);
}

// The selected spot's room bounds a run: with 65000 frames in it, a long run keeps what still
// fits, says so and OK fills the spot to 65535, its totals following; then the spot is full,
// and the tiles of the editor page and of a text dialog say so at once and open nothing.
TEST_F(MainEffects, ARunKeepsWhatTheSelectedSpotTakesAndAFullSpotIsToldAtOnce)
{
    // 65000 frames, each sized to the composition's pixel count, fill spot 0 before the run,
    // leaving little room for new frames.
    std::vector<TFrm> held(65000, TFrm(int(Dm().Composition.Size.PixelCount()), 100u));
    ASSERT_EQ(Dm().Document.AppendFrames(0, held), ecOK);
    main->SelectSpot(0);
    Tile(eefMove, 0)->FrameClick();
    TEditorPage &page = area->EditorPage();
    page.TextPanel1->mText->setPlainText(QStringLiteral("A long text passing by on the display. ").repeated(120));
    Script().AnswerMessageBox(dbOk);
    page.sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(0))->FrameClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsGenerating(); }, 60000));
    QCoreApplication::processEvents();
    // With MaxFramesPerSpot at 65535, kept is 65535 - 65000 = 535 frames; the cut message and
    // PendingSpot must both show that number.
    const int kept = MaxFramesPerSpot - 65000;
    ASSERT_EQ(Script().Asked().size(), 1u);
    // Both sides are compared as std::string so that a mismatch prints readable text in the
    // failure output.
    EXPECT_EQ(Script().Asked().back().text.toStdString(), GenerationCutText(ecTooManyFrames, kept).toStdString());
    EXPECT_EQ(page.PendingSpot.Frames.size(), size_t(kept));
    page.acInsertFramesOk->trigger();
    EXPECT_EQ(Script().Asked().size(), 1u) << "OK refuses nothing";
    EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv);
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), unsigned(MaxFramesPerSpot));
    EXPECT_EQ(main->lbFrameCount->text().toULongLong(), unsigned(MaxFramesPerSpot)) << "the totals follow";

    // One tile per case: the tile to click and the object name of the window it would open if the
    // spot had room.
    struct Case
    {
        eEffectType effect;
        const char *window; // the window the tile would open
    };
    const Case cases[] = {{eefMove, "tbEditor"}, {eefTwoLines, "fTwoLines"}, {eefCounting, "fCounting"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        QString why;
        // WorkModal clicks the tile and waits up to 3000 ms for a widget with that name, rejecting
        // it if one appears; its result says whether one opened, and why gets the reason.
        const bool opened = WorkModal([&] { Tile(c.effect, 0)->FrameClick(); }, QString::fromLatin1(c.window),
                                      [](QWidget &w) { static_cast<QDialog &>(w).reject(); }, 3000, &why);
        EXPECT_FALSE(opened) << "no dialog";
        // Exactly one new message per tile shows the limit is reported before any window is shown.
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "told at once";
        EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
        EXPECT_EQ(main->pcMain->currentWidget(), main->tbEdtAndPrv) << "the edit page stays";
        EXPECT_TRUE(ModeActionsEnabled());
        EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), unsigned(MaxFramesPerSpot));
    }
}

TEST_F(MainEffects, WhileAGenerationRunsNothingReplacesOrResizesTheComposition)
{
    // Another composition of another size waits to be opened, included or set.
    TComposition wide;
    wide.SetSize(8, 2, dtRectSingle, 0, false);
    wide.AddSpot();
    // The saved composition has a different size (8, 2) from the current one, so any guarded
    // action that got through would change Composition.Size.
    const QString other = QDir(DocumentsHome()).filePath(QStringLiteral("wide.krvvx5"));
    ASSERT_TRUE(wide.SaveToFile(other));
    const TSizeHelper size = Dm().Composition.Size;
    QAction *const guarded[] = {main->acNew, main->acOpen, main->acMergeCompo, main->acClose, main->acCompoSettings};

    main->SelectSpot(0);
    Tile(eefMove, 0)->FrameClick();
    TEditorPage &page = area->EditorPage();
    page.TextPanel1->mText->setPlainText(QStringLiteral("A long text passing by on the display. ").repeated(120));
    auto *preset = page.sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(0));
    ASSERT_NE(preset, nullptr);
    preset->FrameClick();
    // Checked straight after the click; the long repeated text is what keeps the run going through
    // the attempts below.
    ASSERT_TRUE(page.IsGenerating());
    for (QAction *a : guarded)
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    // The menu's items and their keys do nothing meanwhile: no dialog, no other size.
    CheckAllAnswered = false;
    // Three rounds of open-file, question and OK answers let any guarded action get all the way
    // through if it were not blocked.
    for (int i = 0; i < 3; ++i) {
        Script().AnswerOpenFile(other);
        Script().AnswerQuestion(true);
        Script().AnswerMessageBox(dbOk);
    }
    for (QAction *a : guarded)
        a->trigger();
    // Keyboard shortcuts only reach the window's actions when it is active, so it is activated
    // before Ctrl+O and Ctrl+N are sent.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Script().Asked().empty());
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(page.IsGenerating()) << "the run must be long enough to outlast the attempts";

    // The run ends with its frames of the size it was started for; then all is on again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsGenerating(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Script().Asked().empty());
    EXPECT_EQ(Dm().Composition.Size, size);
    ASSERT_FALSE(page.PendingSpot.Frames.empty());
    // The first pending frame has as many pixels as the size saved before the run, so the frames
    // match the size the run was started for.
    EXPECT_EQ(page.PendingSpot.Frames.front().Pixels.size(), static_cast<size_t>(size.PixelCount()));
    for (QAction *a : guarded)
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Cancel drops the pending frames so the spot is left unchanged.
    page.acInsertFramesCancel->trigger();
}

TEST_F(MainEffects, WhileATextDialogGeneratesNothingReplacesOrResizesTheComposition)
{
    main->SelectSpot(0);
    bool offMeanwhile = false;
    QString why;
    // The callback samples the guarded actions while the dialog is open, then rejects it;
    // offMeanwhile records that sample.
    EXPECT_TRUE(WorkModal([&] { Tile(eefTwoLines, 0)->FrameClick(); }, QStringLiteral("fTwoLines"),
                          [&](QWidget &w) {
                              offMeanwhile = !main->acOpen->isEnabled() && !main->acNew->isEnabled() &&
                                             !main->acMergeCompo->isEnabled() && !main->acCompoSettings->isEnabled();
                              static_cast<QDialog &>(w).reject();
                          },
                          8000, &why))
        << why.toStdString();
    EXPECT_TRUE(offMeanwhile);
    // After the dialog closes, the actions must be enabled again.
    EXPECT_TRUE(main->acOpen->isEnabled());
    EXPECT_TRUE(main->acCompoSettings->isEnabled());
}

TEST_F(MainEffects, TheEditorPreviewCountsItsFramesInTheChosenLanguage)
{
    const int frames = GenerateIntoTheEditorPreview();
    ASSERT_GT(frames, 0);
    QLabel *count = area->EditorPage().EditorPreview->lbFramesCount;
    // Expected text in the language active at the start; every later check compares against it.
    const QString english = MsgFormat(225, frames);
    ASSERT_EQ(count->text(), english);
    for (const QString &code : {QStringLiteral("FR"), QStringLiteral("PL"), QStringLiteral("EN")}) {
        SCOPED_TRACE(code.toStdString());
        // Triggers the language menu entry whose code matches; the label must be rewritten without
        // a new run.
        for (const TLangData &l : Dm().LanguageChanger.Languages)
            if (l.code == code)
                l.menuEntry->trigger();
        EXPECT_EQ(count->text(), MsgFormat(225, frames));
        // The text differs from the first one for every code but EN, and the final EN entry brings
        // the first text back.
        EXPECT_EQ(count->text() == english, code == QStringLiteral("EN"));
    }
}

TEST_F(MainEffects, CompositionSettingsClearTheEditorPreview)
{
    const int frames = GenerateIntoTheEditorPreview();
    ASSERT_GT(frames, 0);
    TEditorPage &page = area->EditorPage();
    TfPreview &preview = *page.EditorPreview;
    // Held on the frame with the most lit pixels, so the picture is not black.
    size_t brightest = 0;
    long most = -1;
    for (size_t i = 0; i < page.PendingSpot.Frames.size(); ++i) {
        const auto &pixels = page.PendingSpot.Frames[i].Pixels;
        const long lit = static_cast<long>(std::count_if(pixels.begin(), pixels.end(), [](TPixelLevel p) { return p != 0; }));
        if (lit > most) {
            most = lit;
            brightest = i;
        }
    }
    ASSERT_GT(most, 0);
    // Paused first so the playback does not move off the frame chosen on the slider.
    preview.acPause->trigger();
    preview.tbFrames->setValue(static_cast<int>(brightest));
    // Scans every pixel of the preview's screen image and is true only when all are black.
    const auto black = [&] {
        const QImage &screen = preview.ScreenImage();
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (QColor(screen.pixel(x, y)) != QColor(Qt::black))
                    return false;
        return true;
    };
    ASSERT_FALSE(black());
    ASSERT_FALSE(preview.lbFramesCount->text().isEmpty());

    QString why;
    // Opens the composition settings dialog and confirms it with its OK button; the preview must
    // then be black and its count label empty.
    EXPECT_TRUE(WorkModal([&] { main->acCompoSettings->trigger(); }, QStringLiteral("fCompoSetting"),
                          [](QWidget &w) { ClickButton(w, QStringLiteral("btnOk")); }, 8000, &why))
        << why.toStdString();
    EXPECT_TRUE(black());
    EXPECT_TRUE(preview.lbFramesCount->text().isEmpty());
    // Cancel drops the pending frames left from the generation.
    page.acInsertFramesCancel->trigger();
}

TEST_F(MainEffects, LanguageMenuRewritesTheTilesAndTheEditorPage)
{
    QAction *polish = nullptr;
    for (const TLangData &l : Dm().LanguageChanger.Languages)
        if (l.code == QStringLiteral("PL"))
            polish = l.menuEntry;
    ASSERT_NE(polish, nullptr);
    // A page made before the change takes the new language.
    area->EditorPage();
    polish->trigger();
    EXPECT_EQ(area->Tiles->SpecialTiles().front()->lbTitle->text(), Msg(253));
    EXPECT_EQ(area->EditorPage().rbImage->text(), QStringLiteral("Obraz"));
    EXPECT_EQ(area->EditorPage().TextPanel1->tbEffectSettings->parentWidget() != nullptr, true);
    // The Move tile's title must equal the message for the Caption of the generator entry that
    // EntryOf returns for eefMove.
    EXPECT_EQ(Tile(eefMove, 0)->lbTitle->text(), Msg(Dm().Generator.Effects[size_t(Dm().Generator.EntryOf(eefMove))].Caption));
}

} // namespace
