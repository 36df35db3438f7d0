// The special-frame editor offscreen: slots (a new element with its tab's options, None,
// exchanging rows, dragging by whole display pixels, centring, the clock tab on a small
// composition), the background (renderer, picture, default settings), zoom and guides, text
// labels (default texts and sizes, deleting, the row drag that no drop acts on, OK burning
// them into the pixels only, re-editing with their style), OK on an empty frame, a stored
// picture that cannot be read, and the frames the editor refuses.
#include "GuiFixture.h"
#include "app/Ulistviewhelpers.h"

#include "editors/specialframe/Fr_specialframeadvanced.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframewidgets.h"
#include "editors/specialframe/Utextlabeldrawing.h"
#include "editors/text/Ubackgroundpage.h"
#include "effects/Uspecialframedrawing.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace vx5test;

namespace {

// Editor tests on a 128 x 32 display unless a test changes the size; the editor reads time from
// the fixture's fixed clock, which a test can move forward to make the timer redraw.
class SpecialFrameEditor : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        UseSize(8, 2); // 128 x 32
    }

    void UseSize(int widthModules, int heightModules)
    {
        // The tests below can also change the size themselves, as the clock tab test does.
        ASSERT_TRUE(UseDisplaySize(widthModules, heightModules));
    }

    // The frame has one pixel per display pixel of the current composition size, read at each
    // call, so after UseSize(2, 1) it holds 32 * 16 = 512, and it is marked special.
    static TFrm NewFrame()
    {
        const TSizeHelper &size = DM->Composition.Size;
        TFrm frame(size.widthPx * size.heightPx, MinFrameTime);
        frame.SetSpecial(true);
        return frame;
    }

    // Takes height before width, uses the fixture's clock, then shows the editor and waits until
    // it is exposed so mouse events and visibility checks work; editing chooses between opening
    // the frame's stored state and starting as new.
    std::unique_ptr<TfSpecialFrameAdvanced> Open(TFrm &frame, bool editing)
    {
        const TSizeHelper &size = DM->Composition.Size;
        auto editor = std::make_unique<TfSpecialFrameAdvanced>(nullptr, editing, size.heightPx, size.widthPx, &frame);
        editor->SetWallClock(&clock);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // Chooses by item data rather than by index, so the order of the kind list does not matter.
    static void SetKind(TfSpecialFrameAdvanced &editor, int slot, uint8_t kind)
    {
        QComboBox *box = editor.SlotKindBox(slot);
        box->setCurrentIndex(box->findData(kind));
    }

    // Sends one mouse event straight to the widget. A release holds no buttons, a press or move
    // holds the given one, and a move names no button of its own, as Qt's move events do.
    static void Mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // A drag of the widget from `from` by `by` screen pixels, in its own coordinates.
    static void Drag(QWidget *widget, const QPoint &from, const QPoint &by)
    {
        // Press, one move covering the whole distance, release at its end; the editor sees a
        // single step of the whole offset.
        Mouse(widget, QEvent::MouseButtonPress, from);
        Mouse(widget, QEvent::MouseMove, from + by);
        Mouse(widget, QEvent::MouseButtonRelease, from + by);
    }

    // Asks the tab widget whether the tab is visible, which differs from whether it is current.
    static bool TabShown(const TfSpecialFrameAdvanced &editor, QWidget *tab)
    {
        return editor.pcOptions->isTabVisible(editor.pcOptions->indexOf(tab));
    }

    // A fixed 10:15:00 UTC on 5 March 2024 in the UTC zone.
    TFixedWallClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0), QTimeZone::utc()), QTimeZone("UTC")};
};

} // namespace

// A new element takes its tab's options, starts at the corner and is drawn like the real drawing;
// None then frees the slot.
TEST_F(SpecialFrameEditor, ANewElementStartsAtTheCornerWithItsTabsOptionsAndNoneFreesIt)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // Before any element exists, the settings tab is current.
    EXPECT_EQ(editor->pcOptions->currentWidget(), editor->tbSettings) << "no element tab at first";
    // The time tab is set first; the new element takes these values: size item 2 as size 3, format
    // 1, level 9, icon off as 0.
    editor->cbTimeSize->setCurrentIndex(2);
    editor->cbTimeFormat->setCurrentIndex(1);
    SelectLevelColor(editor->cbTimeColor, LevelColors[9]);
    editor->chbTimeIcon->setChecked(false);

    SetKind(*editor, 3, sekTime);
    // dynamic_cast, so a slot holding another kind fails at the next check instead of being
    // misread.
    const auto *time = dynamic_cast<const TSpecialFrameTimeContainer *>(frame.SpecialFrame->containers[3].get());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(QPoint(time->x, time->y), QPoint(0, 0));
    EXPECT_EQ(time->size, 3);
    EXPECT_EQ(time->format, 1);
    EXPECT_EQ(time->colour, 9);
    EXPECT_EQ(time->showIcon, 0);
    EXPECT_EQ(time->utcOffset, StandardUtcOffsetHours()) << "the offset list starts at the zone's standard offset";
    TOverlayImage *image = editor->SlotImage(3);
    ASSERT_NE(image, nullptr);
    // At zoom n the picture sits at the background's origin and covers the element box times n.
    const int n = editor->Zoom();
    EXPECT_EQ(image->pos(), editor->BackgroundOrigin());
    EXPECT_EQ(image->size(), ElementBoxSize(*time) * n);
    // The slot's number image shows a pointing hand while the slot holds an element; None takes it
    // away.
    EXPECT_EQ(editor->SlotNumberImage(3)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(editor->pcOptions->currentWidget(), editor->tbTime);
    EXPECT_FALSE(TabShown(*editor, editor->tbDate));

    // The picture is the element as the drawing draws it, every display pixel n x n, the
    // key colour transparent.
    QImage drawn(ElementBoxSize(*time), QImage::Format_RGB32);
    // Pure green is the key colour: every pixel still green after drawing must be transparent in
    // the editor's picture, every other one the same colour, opaque.
    drawn.fill(qRgb(0, 255, 0));
    DrawSpecialTime(drawn, *time, true, clock);
    bool lit = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb want = drawn.pixel(x, y);
            // Samples the bottom-right screen pixel of each n x n block, x * n + n - 1.
            const QRgb got = image->Picture().pixel(x * n + n - 1, y * n + n - 1);
            if (want == qRgb(0, 255, 0)) {
                ASSERT_EQ(qAlpha(got), 0);
            } else {
                ASSERT_EQ(got, want | 0xFF000000u);
                lit = true;
            }
        }
    // At least one lit pixel, so the loop did not pass on a blank drawing.
    EXPECT_TRUE(lit);

    SetKind(*editor, 3, sekEmpty);
    // Pending events are processed before checking that the slot's picture is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->SlotImage(3), nullptr);
    EXPECT_EQ(frame.SpecialFrame->containers[3]->kind, sekEmpty);
    EXPECT_EQ(QPoint(frame.SpecialFrame->containers[3]->x, frame.SpecialFrame->containers[3]->y), QPoint(0, 0));
    EXPECT_NE(editor->SlotNumberImage(3)->cursor().shape(), Qt::PointingHandCursor);
    // With the slot free, the settings tab is current again.
    EXPECT_EQ(editor->pcOptions->currentWidget(), editor->tbSettings);
}

TEST_F(SpecialFrameEditor, TabControlsChangeTheElementTheyShow)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    SetKind(*editor, 0, sekClock);
    SetKind(*editor, 1, sekDate);
    // static_cast is enough: SetKind has just made slot 0 a clock.
    auto *clockElement = static_cast<TSpecialFrameClockContainer *>(frame.SpecialFrame->containers[0].get());
    // The size list of the clock tab, as the user picks from it.
    editor->cbClockSize->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, the signal of a user's pick, so it is emitted by
    // hand. Item 1 gives size 2, a 31-pixel clock and a 31 x 31 picture times the zoom.
    emit editor->cbClockSize->activated(1);
    EXPECT_EQ(clockElement->size, 2);
    EXPECT_EQ(clockElement->width, 31);
    EXPECT_EQ(editor->SlotImage(0)->size(), QSize(31, 31) * editor->Zoom());
    // A date control does not touch the clock.
    editor->cbDateSize->setCurrentIndex(3);
    // Date item 3 gives size 4, and the clock keeps size 2.
    emit editor->cbDateSize->activated(3);
    EXPECT_EQ(static_cast<TSpecialFrameDateContainer &>(*frame.SpecialFrame->containers[1]).size, 4);
    EXPECT_EQ(clockElement->size, 2);

    // The show-frame box marks the box in the editor only.
    editor->chbDateShowFrame->click();
    EXPECT_TRUE(editor->SlotShowsFrame(1));
    const QImage marked = editor->SlotImage(1)->Picture();
    // The outline is drawn into the editor's picture, starting at its corner pixel.
    EXPECT_EQ(marked.pixel(0, 0), qRgb(255, 255, 0)) << "dotted outline from the corner";
}

TEST_F(SpecialFrameEditor, DraggingAnElementMovesItByWholeDisplayPixelsWithinTheDisplay)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // Zoom 4, so every display pixel is 4 x 4 screen pixels in the arithmetic below.
    editor->tbScale->setValue(4);
    SetKind(*editor, 0, sekTime);
    TOverlayImage *image = editor->SlotImage(0);
    const QPoint origin = editor->BackgroundOrigin();

    // A press shows the position hint at 0, 0 and the horizontal line shH.
    Mouse(image, QEvent::MouseButtonPress, QPoint(2, 2));
    EXPECT_TRUE(editor->stHint->isVisible());
    EXPECT_EQ(editor->stHint->text(), QStringLiteral("0, 0"));
    EXPECT_TRUE(editor->shH->isVisible());
    Mouse(image, QEvent::MouseMove, QPoint(2 + 7, 2 + 9));
    // 7 / 4 = 1 and 9 / 4 = 2 display pixels, remainders dropped: the picture moves by 4 and 8
    // screen pixels.
    EXPECT_EQ(image->pos(), origin + QPoint(4, 8)) << "7 and 9 screen pixels at zoom 4: 1 and 2 display pixels";
    EXPECT_EQ(editor->stHint->text(), QStringLiteral("1, 2"));
    // The element moved under the pointer, which is now at (5, 3) inside it: 3 and 1 screen
    // pixels from where it was pressed. A further 2 down makes 3 and 3, less than a display
    // pixel either way.
    Mouse(image, QEvent::MouseMove, QPoint(5, 3 + 2));
    EXPECT_EQ(image->pos(), origin + QPoint(4, 8)) << "less than a display pixel does not move";
    // The release writes the element's display position, 1 and 2, and hides the hint and the line.
    Mouse(image, QEvent::MouseButtonRelease, QPoint(5, 3 + 2));
    EXPECT_EQ(frame.SpecialFrame->containers[0]->x, 1);
    EXPECT_EQ(frame.SpecialFrame->containers[0]->y, 2);
    EXPECT_FALSE(editor->stHint->isVisible());
    EXPECT_FALSE(editor->shH->isVisible());

    // Far beyond the display: the corner stops at W, H; and back beyond 0.
    Drag(image, QPoint(1, 1), QPoint(5000, 5000));
    // The corner stops at the display's width and height, one past the last pixel index.
    EXPECT_EQ(frame.SpecialFrame->containers[0]->x, 128);
    EXPECT_EQ(frame.SpecialFrame->containers[0]->y, 32);
    Drag(image, QPoint(1, 1), QPoint(-9000, -9000));
    // Past the left and top edges it stops at 0.
    EXPECT_EQ(frame.SpecialFrame->containers[0]->x, 0);
    EXPECT_EQ(frame.SpecialFrame->containers[0]->y, 0);

    // Centred from the element's menu.
    editor->SlotImage(0)->OnContextMenu(image, image->mapToGlobal(QPoint(1, 1)));
    // The menu is only opened so the centring actions act on this element; it is hidden at once
    // and the actions are triggered directly.
    editor->PopupMenu->hide();
    editor->acCenterH->trigger();
    editor->acCenterV->trigger();
    const QSize box = ElementBoxSize(*frame.SpecialFrame->containers[0]);
    // Centred in screen pixels at zoom 4 and brought back to display pixels: a box 40 wide gives
    // (512 - 160) / 2 / 4 = 44.
    EXPECT_EQ(frame.SpecialFrame->containers[0]->x, (128 * 4 - box.width() * 4) / 2 / 4);
    EXPECT_EQ(frame.SpecialFrame->containers[0]->y, (32 * 4 - box.height() * 4) / 2 / 4);

    // The zoom keeps the display position.
    editor->tbScale->setValue(2);
    // At zoom 2 the same display position lies at twice its coordinates from the origin.
    EXPECT_EQ(image->pos(), editor->BackgroundOrigin() + QPoint(2 * frame.SpecialFrame->containers[0]->x,
                                                                 2 * frame.SpecialFrame->containers[0]->y));
}

// The drop exchanges the two slots' elements with their own options and positions, and the kind
// boxes follow.
TEST_F(SpecialFrameEditor, ARowDropExchangesTwoSlotsWithoutMovingTheirElements)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // Each element is made with a different size and moved by whole display pixels (the distance
    // times the zoom), so each has a distinct size and place to follow through the exchange.
    editor->cbTimeSize->setCurrentIndex(2);
    SetKind(*editor, 0, sekTime);
    Drag(editor->SlotImage(0), QPoint(1, 1), QPoint(5 * editor->Zoom(), 3 * editor->Zoom()));
    editor->cbDateSize->setCurrentIndex(1);
    SetKind(*editor, 5, sekDate);
    Drag(editor->SlotImage(5), QPoint(1, 1), QPoint(40 * editor->Zoom(), 10 * editor->Zoom()));
    const QPoint timeAt = editor->SlotImage(0)->pos();
    const QPoint dateAt = editor->SlotImage(5)->pos();
    // The tabs now show other options; the exchanged elements keep their own.
    editor->cbTimeSize->setCurrentIndex(0);
    // With the tabs reset, sizes 3 and 2 after the exchange show the elements were moved whole and
    // not rebuilt from the tabs.
    editor->cbDateSize->setCurrentIndex(0);

    // A drag from slot 0 over slot 5's row: taken, with the drop mark in that row.
    std::unique_ptr<QMimeData> data(NewRowDragData('S', editor.get(), 0));
    // NewRowDragData('S', editor, 0) is slot row 0 of this editor. Entering slot 5's number image
    // is accepted and places the drop mark at (5, 4) in that row.
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->SlotNumberImage(5), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(editor->imgInsertIndicator->isVisible());
    EXPECT_EQ(editor->imgInsertIndicator->pos(), QPoint(5, 4));
    // Not over its own row, nor from a label row or another editor.
    std::unique_ptr<QMimeData> label(NewRowDragData('L', editor.get(), 0));
    // The frame as owner stands for a drag from elsewhere than this editor.
    std::unique_ptr<QMimeData> stranger(NewRowDragData('S', &frame, 0));
    // A label row's data and the foreign data are both refused over slot 5's kind box.
    for (const QMimeData *refused : {label.get(), stranger.get()}) {
        QDragMoveEvent move(QPoint(10, 10), Qt::MoveAction, refused, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->SlotKindBox(5), &move);
        EXPECT_FALSE(move.isAccepted());
    }
    // (Qt sends moves and drops to the row that took the enter: entering is the test here.)
    QDragEnterEvent own(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Slot 0's own row refuses its own drag.
    QApplication::sendEvent(editor->SlotNumberImage(0), &own);
    EXPECT_FALSE(own.isAccepted());

    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Dropped on slot 5's row; processing events lets the drop's work finish before the checks,
    // and the mark is hidden again.
    QApplication::sendEvent(editor->SlotNumberImage(5), &drop);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->imgInsertIndicator->isVisible());

    // The kinds are exchanged while each element keeps its own position and size: the time element
    // is now slot 5 at (5, 3), the date element slot 0 at (40, 10), and their pictures keep their
    // screen places.
    const auto &containers = frame.SpecialFrame->containers;
    ASSERT_EQ(containers[5]->kind, sekTime);
    ASSERT_EQ(containers[0]->kind, sekDate);
    EXPECT_EQ(QPoint(containers[5]->x, containers[5]->y), QPoint(5, 3));
    EXPECT_EQ(QPoint(containers[0]->x, containers[0]->y), QPoint(40, 10));
    EXPECT_EQ(static_cast<const TSpecialFrameTimeContainer &>(*containers[5]).size, 3);
    EXPECT_EQ(static_cast<const TSpecialFrameDateContainer &>(*containers[0]).size, 2);
    EXPECT_EQ(editor->SlotImage(5)->pos(), timeAt);
    EXPECT_EQ(editor->SlotImage(0)->pos(), dateAt);
    EXPECT_EQ(editor->SlotKindBox(5)->currentData().toInt(), sekTime);
    EXPECT_EQ(editor->SlotKindBox(0)->currentData().toInt(), sekDate);

    // An empty slot's row does not start a drag.
    EXPECT_FALSE(editor->SlotRowStartDrag(7));
}

// The clock tab's visibility follows the composition size and the slots' kinds.
TEST_F(SpecialFrameEditor, TheClockTabHidesOnASmallCompositionUntilAClockSlotIsChosen)
{
    UseSize(2, 1); // 32 x 16
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // On 32 x 16 the clock tab starts hidden, although the slot lists still offer the clock.
    EXPECT_FALSE(TabShown(*editor, editor->tbClock));
    EXPECT_GE(editor->SlotKindBox(0)->findData(sekClock), 0) << "the slot lists still offer the clock";
    // Choosing a clock shows the tab and makes it current.
    SetKind(*editor, 0, sekClock);
    EXPECT_TRUE(TabShown(*editor, editor->tbClock));
    EXPECT_EQ(editor->pcOptions->currentWidget(), editor->tbClock);

    // A second editor on a 32 x 32 composition reports that width.
    UseSize(2, 2); // 32 x 32
    TFrm square = NewFrame();
    auto large = Open(square, false);
    large->pcOptions->setCurrentWidget(large->tbTime);
    EXPECT_EQ(large->DisplayWidth(), 32);
}

// The empty-frame question at OK: No keeps the editor open, Yes with the box ticked closes it and
// turns the question off.
TEST_F(SpecialFrameEditor, OkOnAnEmptyFrameAsksNoStaysYesWithTheBoxAddsAndStopsAsking)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // No is queued as the answer to the first question.
    Script().AnswerQuestion(false);
    editor->acOk->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(237));
    EXPECT_EQ(Script().Asked()[0].explanation, Msg(238));
    // The question carries the Msg(237) text, the Msg(238) explanation and a check box.
    EXPECT_TRUE(Script().Asked()[0].checkBoxShown);
    EXPECT_TRUE(editor->isVisible()) << "No keeps the editor open";
    // Answering No leaves the repeat setting on.
    EXPECT_TRUE(DM->Settings.SpecialFrame.EmptyFrameRepeatQuestion);

    // Yes with the check box ticked: the editor closes with result 1 and the repeat setting turns
    // off.
    Script().AnswerQuestion(true, true);
    editor->acOk->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), 1);
    EXPECT_FALSE(DM->Settings.SpecialFrame.EmptyFrameRepeatQuestion);

    // Not asked again, nor for a frame holding an element.
    TFrm next = NewFrame();
    auto second = Open(next, false);
    // The second editor, on another empty frame, closes at OK without a question: still two asked
    // in all.
    second->acOk->trigger();
    EXPECT_EQ(second->result(), 1);
    EXPECT_EQ(Script().Asked().size(), 2u);
}

// The editor's background must match an independent render of the page's look, and OK stores it
// into the frame and the settings.
TEST_F(SpecialFrameEditor, TheBackgroundIsTheRenderersAndOkWritesItAsLevels)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    TBackgroundPage &page = *editor->BackgroundPage;
    // Levels 2 and 12 in a gradient, so the two ends can be told apart.
    SelectLevelColor(page.cbColor1, LevelColors[2]);
    SelectLevelColor(page.cbColor2, LevelColors[12]);
    page.rbGradient->click();
    TBackgroundRenderer renderer;
    TLevelBitmap expected;
    // The same look rendered separately at 128 x 32 gives the levels the editor must show.
    renderer.Render(page.Look(), 128, 32, expected);
    EXPECT_TRUE(editor->Background().SameLevels(expected));
    // Left to right, as the settings' direction says for a new frame; then top to bottom.
    EXPECT_EQ(editor->Background().Pixel(0, 0), 2);
    EXPECT_EQ(editor->Background().Pixel(127, 0), 12);
    // The gradient action turns the direction top to bottom: the bottom-left pixel becomes 12.
    page.acGradient->trigger();
    EXPECT_EQ(editor->Background().Pixel(0, 31), 12);

    // A real picture, centred; switching to a picture kind without one keeps what was shown.
    const TLevelBitmap gradient = editor->Background();
    // Choosing the picture kind with no picture yet leaves the gradient shown.
    page.rbPicture->click();
    EXPECT_TRUE(editor->Background().SameLevels(gradient));
    // A 40 x 20 picture of columns two pixels white and two pixels black, saved beside the
    // program.
    const QString path = ProgramDir() + QStringLiteral("/stripes.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            picture.setPixel(x, y, x % 4 < 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(path));
    // The chooser gets level 3, centred placement and the path; the background is rendered
    // straight away and the expected bitmap rendered again from the new look.
    ASSERT_TRUE(editor->Chooser->SetValues(LevelColors[3], idmCentre, path));
    editor->RenderBackground();
    renderer.Render(page.Look(), 128, 32, expected);
    EXPECT_TRUE(editor->Background().SameLevels(expected));
    // Centred, the 40 x 20 picture covers x 44 to 83 and y 6 to 25, so the corner shows the
    // chooser's level 3.
    EXPECT_EQ(editor->Background().Pixel(0, 0), 3) << "the chooser's level around the picture";

    // No element: say Yes to the question.
    Script().AnswerQuestion(true);
    // Yes is queued, since the frame holds no element and OK asks.
    editor->acOk->trigger();
    ASSERT_EQ(editor->result(), 1);
    // The frame's pixels and its stored background both hold the rendered levels.
    EXPECT_TRUE(std::equal(frame.Pixels.begin(), frame.Pixels.end(), expected.Bits()));
    EXPECT_EQ(frame.SpecialFrame->background, frame.Pixels);
    const TEffectBackgroundOptions &options = frame.SpecialFrame->backgroundOptions;
    EXPECT_EQ(options.Kind, bkPicture);
    EXPECT_EQ(options.Image.Path, path);
    EXPECT_EQ(options.Image.DisplayMode, idmCentre);
    EXPECT_EQ(options.Image.FillColor, LevelColors[3]);
    // Direction 1 is the top-to-bottom one chosen above.
    EXPECT_EQ(options.GradientDirection, 1);
    EXPECT_EQ(DM->Settings.SpecialFrame.Background.Type, bkPicture);
    EXPECT_EQ(DM->Settings.SpecialFrame.Background.PicturePath, path);
}

TEST_F(SpecialFrameEditor, AStoredPictureThatCannotBeReadKeepsItsColourAndPlacement)
{
    // A picture cut short after its header: it exists, but does not load.
    const QString damaged = DocumentsHome() + QStringLiteral("/damaged.png");
    // A valid 40 x 20 PNG is saved, then cut to 60 bytes inside a block, so the file is closed
    // before any editor reads it.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(60));
    }
    // The same values go to the frame's options and to the settings, so either source, editing or
    // new, must bring back level 9 and tiling.
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "an edited frame: its background options" : "a new frame: the settings");
        TFrm frame = NewFrame();
        // Level 5 everywhere marks the stored background, so an edited frame can be seen to keep
        // it.
        std::fill(frame.Pixels.begin(), frame.Pixels.end(), TPixelLevel{5});
        TEffectBackgroundOptions &options = frame.SpecialFrame->backgroundOptions;
        options.Kind = bkPicture;
        options.Image = {damaged, idmTile, LevelColors[9]};
        TBackgroundSettings &settings = DM->Settings.SpecialFrame.Background;
        settings.Type = bkPicture;
        settings.PictureBackground = 9;
        settings.PictureDisplayMode = idmTile;
        settings.PicturePath = damaged;

        // The OK for the error box is queued before opening, since the unreadable picture is
        // reported while the editor opens; the count of questions so far is kept.
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        auto editor = Open(frame, editing);
        // Exactly one message, an error naming the file.
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "told once";
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
        EXPECT_TRUE(Script().Asked().back().text.contains(QStringLiteral("damaged.png")));
        // The chooser keeps the stored colour and placement, and the picture kind stays chosen.
        EXPECT_EQ(editor->Chooser->BackgroundColor(), LevelColors[9]);
        EXPECT_EQ(editor->Chooser->FillMode, idmTile);
        EXPECT_TRUE(editor->Chooser->acTile->isChecked());
        EXPECT_TRUE(editor->BackgroundPage->rbPicture->isChecked());

        // OK without touching the background (no element: Yes to the question).
        Script().AnswerQuestion(true);
        editor->acOk->trigger();
        ASSERT_EQ(editor->result(), 1);
        // The second question is the empty-frame one; the picture is not reported again.
        EXPECT_EQ(Script().Asked().size(), asked + 2) << "no second word about the picture";
        EXPECT_EQ(options.Kind, bkPicture);
        EXPECT_EQ(options.Image.FillColor, LevelColors[9]);
        EXPECT_EQ(options.Image.DisplayMode, idmTile);
        EXPECT_EQ(settings.Type, bkPicture);
        EXPECT_EQ(settings.PictureBackground, 9);
        EXPECT_EQ(settings.PictureDisplayMode, idmTile);
        // Only the edited frame's pixels are checked, against the level 5 set above.
        if (editing) {
            EXPECT_EQ(frame.Pixels, std::vector<TPixelLevel>(frame.Pixels.size(), 5)) << "the stored background stays";
        }
    }
}

// Default settings reset the background page while the other controls' current values go into the
// settings at once.
TEST_F(SpecialFrameEditor, DefaultSettingsResetTheBackgroundAndWriteTheSettingsAtOnce)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // Values set before the reset: the time frame and clock frame colour 4 are kept, the
    // background's third colour 8 goes back to 0.
    editor->chbTimeShowFrame->setChecked(true);
    SelectLevelColor(editor->cbClockFrame, LevelColors[4]);
    SelectLevelColor(editor->BackgroundPage->cbColor3, LevelColors[8]);
    editor->acSetDefault->trigger();
    EXPECT_TRUE(editor->BackgroundPage->rbGradient->isChecked());
    const TAppSettings::TSpecialFrameSettings &settings = DM->Settings.SpecialFrame;
    EXPECT_TRUE(settings.TimeShowFrame);
    EXPECT_EQ(settings.ClockFrameColor, 4);
    EXPECT_EQ(settings.Background.Type, bkGradient);
    EXPECT_EQ(settings.Background.Color1, 0);
    EXPECT_EQ(settings.Background.Color2, 15);
    EXPECT_EQ(settings.Background.Color3, 0);
    EXPECT_EQ(settings.Background.PictureBackground, 15);
    EXPECT_EQ(settings.Background.PictureDisplayMode, idmStretch);
    EXPECT_TRUE(settings.Background.PicturePath.isEmpty());
    // The reset gradient runs from level 0 to 15 in the direction set before.
    EXPECT_EQ(editor->Background().Pixel(0, 0), 0);
    EXPECT_EQ(editor->Background().Pixel(127, 0), 15) << "the direction is left as it was";
    EXPECT_TRUE(editor->isVisible()) << "the editor stays open";

    // A new frame starts from those settings.
    TFrm next = NewFrame();
    // A second editor opens with the stored settings.
    auto second = Open(next, false);
    EXPECT_TRUE(second->BackgroundPage->rbGradient->isChecked());
    EXPECT_TRUE(second->chbTimeShowFrame->isChecked());
    EXPECT_EQ(SelectedLevelColor(second->cbClockFrame), LevelColors[4]);
}

TEST_F(SpecialFrameEditor, ZoomStartsAtTheLargestThatFitsAndCtrlWheelChangesIt)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // The first zoom is the largest that fits the scroll area's usable size, and the background
    // widget is 128 x 32 times it.
    const QSize client = editor->pBkg->maximumViewportSize();
    EXPECT_EQ(editor->Zoom(), AutoScaleZoom(128, 32, client.width(), client.height()));
    EXPECT_EQ(editor->pbBkg->size(), QSize(128, 32) * editor->Zoom());

    editor->tbScale->setValue(3);
    // Sends a vertical wheel step to the scroll area's viewport at (5, 5), with or without Ctrl.
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(editor->pBkg->viewport()->mapToGlobal(QPoint(5, 5))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->pBkg->viewport(), &event);
    };
    // From 3, Ctrl and one step up gives 4; two steps down give 2; the wheel without Ctrl leaves
    // 2.
    wheel(Qt::ControlModifier, 120);
    EXPECT_EQ(editor->Zoom(), 4);
    wheel(Qt::ControlModifier, -120);
    wheel(Qt::ControlModifier, -120);
    EXPECT_EQ(editor->Zoom(), 2);
    wheel(Qt::NoModifier, 120);
    EXPECT_EQ(editor->Zoom(), 2) << "the wheel alone does not zoom";
    editor->tbScale->setValue(1);
    // At zoom 1 a further step down stays at 1.
    wheel(Qt::ControlModifier, -120);
    EXPECT_EQ(editor->Zoom(), 1);
}

TEST_F(SpecialFrameEditor, GuidesMoveByDisplayPixelsAndShowTheirCoordinate)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // At zoom 4, 4 screen pixels make one display pixel.
    editor->tbScale->setValue(4);
    editor->chbShowGuides->click();
    EXPECT_TRUE(editor->sHGuide->isVisible());
    EXPECT_TRUE(editor->sVGuide->isVisible());
    // The horizontal guide starts at row 0, on the background's top.
    EXPECT_EQ(editor->sHGuide->y(), editor->BackgroundOrigin().y());

    Mouse(editor->sHGuide, QEvent::MouseButtonPress, QPoint(30, 0));
    EXPECT_EQ(editor->stHint->text(), QStringLiteral("0"));
    // 9 screen pixels at zoom 4 are 2 display pixels, shown in the hint.
    Mouse(editor->sHGuide, QEvent::MouseMove, QPoint(30, 9));
    EXPECT_EQ(editor->stHint->text(), QStringLiteral("2"));
    Mouse(editor->sHGuide, QEvent::MouseButtonRelease, QPoint(30, 1));
    // The release at y 1 does not move the guide: it stays where the last move put it, at 2.
    EXPECT_EQ(editor->HorizontalGuide(), 2);
    EXPECT_FALSE(editor->stHint->isVisible());

    Drag(editor->sVGuide, QPoint(0, 20), QPoint(10000, 0));
    // The vertical guide stops at 128, just past the last display column.
    EXPECT_EQ(editor->VerticalGuide(), 128) << "one pixel beyond the last display pixel at most";

    // The guides keep their display positions at another zoom.
    editor->tbScale->setValue(2);
    // At zoom 2 row 2 lies 4 screen pixels below the origin.
    EXPECT_EQ(editor->sHGuide->y(), editor->BackgroundOrigin().y() + 4);
    editor->chbShowGuides->click();
    EXPECT_FALSE(editor->sHGuide->isVisible());
}

// Timer redraws reach the time and clock pictures but not the temperature picture; Cancel stops
// the timer.
TEST_F(SpecialFrameEditor, TheTimerRedrawsTimeDateAndClock)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    SetKind(*editor, 0, sekTime);
    SetKind(*editor, 1, sekTemperature);
    SetKind(*editor, 2, sekClock);
    // The editor's timer runs every 500 ms while it is open.
    EXPECT_EQ(editor->Timer->interval(), 500);
    EXPECT_TRUE(editor->Timer->isActive());
    const QImage time = editor->SlotImage(0)->Picture();
    const QImage clockPicture = editor->SlotImage(2)->Picture();
    const QImage temperature = editor->SlotImage(1)->Picture();
    // 2 hours 17 minutes later the slot is called directly: the time and the clock are drawn anew,
    // the temperature picture stays equal.
    clock.addSecs(2 * 3600 + 17 * 60);
    editor->TimerTimer();
    EXPECT_NE(editor->SlotImage(0)->Picture(), time);
    EXPECT_NE(editor->SlotImage(2)->Picture(), clockPicture);
    EXPECT_EQ(editor->SlotImage(1)->Picture(), temperature);
    editor->acCancel->trigger();
    EXPECT_FALSE(editor->Timer->isActive());
    // Cancel gives result 2, as the refusing test also expects.
    EXPECT_EQ(editor->result(), 2);
}

TEST_F(SpecialFrameEditor, LabelsTakeDefaultTextsAndSizes)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // A new label takes Msg(286), size 10, level 15 and the label font box's face, which is never
    // empty; it becomes selected, the text tab is current and the time tab hidden.
    editor->acAddTextLabel->trigger();
    ASSERT_EQ(editor->LabelCount(), 1);
    EXPECT_EQ(editor->Label(0).text, Msg(286));
    EXPECT_EQ(editor->Label(0).font.size, 10);
    EXPECT_EQ(editor->Label(0).font.color, LevelColors[15]);
    EXPECT_EQ(editor->Label(0).font.name, editor->cbLabelFont->FaceName());
    EXPECT_FALSE(editor->Label(0).font.name.isEmpty());
    EXPECT_EQ(editor->SelectedLabel(), 0);
    EXPECT_EQ(editor->pcOptions->currentWidget(), editor->tbText);
    EXPECT_FALSE(TabShown(*editor, editor->tbTime));
    EXPECT_EQ(editor->LabelImage(0)->pos(), editor->BackgroundOrigin());
    // The label's picture is the one TextLabelImage draws at the current zoom.
    EXPECT_EQ(editor->LabelImage(0)->Picture(), TextLabelImage(editor->Label(0), editor->Zoom()));

    // Typing in the field changes the selected label and its row's text.
    ASSERT_TRUE(TypeInto(*editor, QStringLiteral("edLabelText"), QStringLiteral("Open")));
    EXPECT_EQ(editor->Label(0).text, QStringLiteral("Open"));
    EXPECT_EQ(editor->LabelRowText(0)->text(), QStringLiteral("Open"));
    // An empty field does not leave the label without text: it takes "napis".
    editor->edLabelText->clear();
    EXPECT_EQ(editor->Label(0).text, QStringLiteral("napis"));

    // The size 3 typed and confirmed is raised to 6, both in the box and in the label.
    editor->edFontSize->setFocus();
    editor->edFontSize->selectAll();
    QTest::keyClicks(editor->edFontSize, QStringLiteral("3"));
    QTest::keyClick(editor->edFontSize, Qt::Key_Return);
    EXPECT_EQ(editor->edFontSize->value(), 6);
    EXPECT_EQ(editor->Label(0).font.size, 6);

    SelectLevelColor(editor->cbLabelColor, LevelColors[0]);
    // activated is emitted by hand, as a user's pick would; black and bold reach the label and the
    // row's font.
    emit editor->cbLabelColor->activated(0);
    editor->acTextBold->trigger();
    EXPECT_EQ(editor->Label(0).font.color, LevelColors[0]);
    EXPECT_EQ(editor->Label(0).font.style, FontStyleBold);
    EXPECT_TRUE(editor->LabelRowText(0)->font().bold());
    // A black label still shows: its letters are opaque black over the background.
    const QImage black = editor->LabelImage(0)->Picture();
    // Looks for one fully opaque black pixel; both loops stop once found.
    bool letters = false;
    for (int y = 0; y < black.height() && !letters; ++y)
        for (int x = 0; x < black.width() && !letters; ++x)
            letters = qAlpha(black.pixel(x, y)) == 255 && (black.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(letters);
}

// The label tab shows all four style buttons in every language; none is hidden behind the
// tool bar's extension arrow.
TEST_F(SpecialFrameEditor, TheLabelTabShowsEveryStyleButton)
{
    // The tab is checked under three languages, since the texts around the buttons differ between
    // them.
    for (const char *language : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(language);
        UseLanguage(QString::fromLatin1(language));
        TFrm frame = NewFrame();
        auto editor = Open(frame, false);
        editor->acAddTextLabel->trigger();
        ASSERT_EQ(editor->pcOptions->currentWidget(), editor->tbText);
        // Events are processed so the tool bar lays out its buttons before their places are read.
        QApplication::processEvents();
        for (QAction *style : {editor->acTextBold, editor->acTextItalic, editor->acTextUnderline, editor->acTextStrikeOut}) {
            SCOPED_TRACE(style->objectName().toStdString());
            QWidget *button = editor->ToolBar2->widgetForAction(style);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            // Each style button lies inside the tool bar's own rectangle, not moved to the
            // extension.
            EXPECT_TRUE(editor->ToolBar2->rect().contains(button->geometry()));
        }
    }
}

TEST_F(SpecialFrameEditor, DeletingTheFirstOfThreeLabelsKeepsTheOthersWorking)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // Each new label takes the text field's text (typing would change the selected label:
    // the field is filled quietly).
    for (const char *text : {"A", "B", "C"}) {
        {
            // Blocked while filling, so the field's change does not rename the label selected at
            // that moment; the new label then takes the field's text.
            const QSignalBlocker quiet(editor->edLabelText);
            editor->edLabelText->setText(QString::fromLatin1(text));
        }
        editor->acAddTextLabel->trigger();
    }
    ASSERT_EQ(editor->LabelCount(), 3);
    // The last label added is the selected one.
    EXPECT_EQ(editor->SelectedLabel(), 2);

    // Events are processed so the deletion finishes before the checks.
    editor->LabelDeleteButton(0)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->LabelCount(), 2);
    EXPECT_EQ(editor->Label(0).text, QStringLiteral("B"));
    EXPECT_EQ(editor->Label(1).text, QStringLiteral("C"));
    // Selected label 2 becomes 1 once label 0 is gone; the second image's tag is renumbered to 1,
    // and the list is 45 pixels per row.
    EXPECT_EQ(editor->SelectedLabel(), 1) << "the selection follows its label";
    EXPECT_EQ(editor->LabelImage(1)->Tag, 1);
    EXPECT_EQ(editor->gpLabels->height(), 2 * 45);

    // The remaining images still select their labels, their buttons still delete them.
    Mouse(editor->LabelImage(0), QEvent::MouseButtonPress, QPoint(1, 1));
    // A press and release on the first image select label B and put its text in the field.
    Mouse(editor->LabelImage(0), QEvent::MouseButtonRelease, QPoint(1, 1));
    EXPECT_EQ(editor->SelectedLabel(), 0);
    EXPECT_EQ(editor->edLabelText->text(), QStringLiteral("B"));
    editor->LabelDeleteButton(0)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->LabelCount(), 1);
    EXPECT_EQ(editor->Label(0).text, QStringLiteral("C"));
    // Deleting the selected label leaves no selection, so the field's text reaches no label.
    EXPECT_EQ(editor->SelectedLabel(), -1) << "the selected label is gone";
    editor->edLabelText->setText(QStringLiteral("changes nothing"));
    EXPECT_EQ(editor->Label(0).text, QStringLiteral("C"));
}

TEST_F(SpecialFrameEditor, ALabelRowDragIsTakenByTheOtherLabelRowsAndItsDropChangesNothing)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    for (const char *text : {"A", "B", "C"}) {
        {
            const QSignalBlocker quiet(editor->edLabelText);
            editor->edLabelText->setText(QString::fromLatin1(text));
        }
        editor->acAddTextLabel->trigger();
    }
    ASSERT_EQ(editor->LabelCount(), 3);
    QCoreApplication::processEvents(); // the new rows show
    const int n = editor->Zoom();
    // The two labels are moved to different places, so the check after the drop would see any
    // move.
    Drag(editor->LabelImage(0), QPoint(1, 1), QPoint(10 * n, 4 * n));
    Drag(editor->LabelImage(2), QPoint(1, 1), QPoint(30 * n, 12 * n));
    std::vector<TTextLabelContainer> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(editor->Label(i));
    const int selected = editor->SelectedLabel();

    // A drag of label 0's row: taken over the row image and the text of another label row,
    // the drop mark at (5, 6) in that row.
    std::unique_ptr<QMimeData> data(NewRowDragData('L', editor.get(), 0));
    // The mark is hidden before each enter so its visibility proves this enter showed it; over a
    // row's text, the mark goes into that row's image.
    for (QWidget *target : {static_cast<QWidget *>(editor->LabelRowImage(2)), static_cast<QWidget *>(editor->LabelRowText(1))}) {
        SCOPED_TRACE(target == editor->LabelRowImage(2) ? "row image of label 2" : "text of label 1");
        editor->imgInsertIndicator->hide();
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(editor->imgInsertIndicator->isVisible());
        EXPECT_EQ(editor->imgInsertIndicator->parentWidget(), target == editor->LabelRowText(1)
                                                                  ? static_cast<QWidget *>(editor->LabelRowImage(1))
                                                                  : target);
        EXPECT_EQ(editor->imgInsertIndicator->pos(), QPoint(5, 6));
    }
    // Leaving hides the mark.
    QDragLeaveEvent leave;
    // Leaving the row hides the mark.
    QApplication::sendEvent(editor->LabelRowText(1), &leave);
    EXPECT_FALSE(editor->imgInsertIndicator->isVisible());

    // Not over its own row, nor from a slot row or from another editor.
    std::unique_ptr<QMimeData> slot(NewRowDragData('S', editor.get(), 0));
    std::unique_ptr<QMimeData> stranger(NewRowDragData('L', &frame, 0));
    // Each pair is a target and drag data that must be refused: label 0's own row image and text,
    // slot data, and data from elsewhere.
    const std::pair<QWidget *, const QMimeData *> refused[] = {
        {editor->LabelRowImage(0), data.get()},
        {editor->LabelRowText(0), data.get()},
        {editor->LabelRowImage(2), slot.get()},
        {editor->LabelRowImage(2), stranger.get()},
    };
    for (const auto &[target, mime] : refused) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_FALSE(editor->imgInsertIndicator->isVisible());
    }

    // The drop is taken and hides the mark; the labels keep their order, texts and places.
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The drop follows an enter on the same row, as Qt sends them.
    QApplication::sendEvent(editor->LabelRowImage(2), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->LabelRowImage(2), &drop);
    QCoreApplication::processEvents();
    // The drop is accepted, yet the labels keep their order, texts, places and selection.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(editor->imgInsertIndicator->isVisible());
    ASSERT_EQ(editor->LabelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor->Label(i).text, before[size_t(i)].text);
        EXPECT_EQ(editor->Label(i).position, before[size_t(i)].position);
        EXPECT_EQ(editor->LabelRowText(i)->text(), before[size_t(i)].text);
    }
    // Label 0 still stands where the drag above put it, 10 and 4.
    EXPECT_EQ(editor->Label(0).position, QPoint(10, 4));
    EXPECT_EQ(editor->SelectedLabel(), selected);

    // Rows that are no label start no drag.
    EXPECT_FALSE(editor->LabelRowStartDrag(-1));
    // -1 and 3, past labels 0 to 2, start no drag.
    EXPECT_FALSE(editor->LabelRowStartDrag(3));
}

TEST_F(SpecialFrameEditor, OkBurnsLabelsIntoThePixelsOnlyAndReEditingRestoresThem)
{
    TFrm frame = NewFrame();
    auto editor = Open(frame, false);
    // A time element is there too, to show it is kept yet not drawn into the pixels.
    SetKind(*editor, 0, sekTime);
    editor->tbScale->setValue(2);
    // Text, italic and level 7 are set before adding, so the new label takes them.
    editor->edLabelText->setText(QStringLiteral("Hi"));
    editor->acTextItalic->trigger();
    SelectLevelColor(editor->cbLabelColor, LevelColors[7]);
    editor->acAddTextLabel->trigger();
    // 60 and 12 screen pixels at zoom 2 are 30 and 6 display pixels.
    Drag(editor->LabelImage(0), QPoint(1, 1), QPoint(2 * 30, 2 * 6));
    EXPECT_EQ(editor->Label(0).position, QPoint(30, 6));

    const TLevelBitmap shown = editor->Background(); // the settings' gradient
    editor->acOk->trigger();
    ASSERT_EQ(editor->result(), 1);
    const TSpecialFrame &special = *frame.SpecialFrame;
    // The stored background is the shown one, without the label.
    EXPECT_TRUE(std::equal(special.background.begin(), special.background.end(), shown.Bits()))
        << "the background holds no label";
    ASSERT_EQ(special.labels.size(), 1u);
    const TTextLabelContainer &stored = special.labels[0];
    EXPECT_EQ(stored.text, QStringLiteral("Hi"));
    EXPECT_EQ(stored.position, QPoint(30, 6));
    EXPECT_EQ(stored.font.color, LevelColors[7]);
    EXPECT_EQ(stored.font.style, FontStyleItalic);
    // The expected pixels are the shown background with the stored label drawn on it; differing
    // from the plain background proves the label drew something.
    TLevelBitmap expected;
    expected.Assign(shown);
    DrawTextLabel(expected, stored);
    EXPECT_TRUE(std::equal(frame.Pixels.begin(), frame.Pixels.end(), expected.Bits()));
    EXPECT_FALSE(std::equal(frame.Pixels.begin(), frame.Pixels.end(), shown.Bits())) << "the label is in the pixels";
    // The elements never reach the pixels: the controller draws them.
    EXPECT_EQ(frame.SpecialFrame->containers[0]->kind, sekTime);

    // Again, with a stored label that carries a character set and style bits of its own.
    frame.SpecialFrame->labels[0].font.charset = 238;
    // A style set outside the editor, with a charset of its own, so reopening must carry fields
    // the editor's controls never set.
    frame.SpecialFrame->labels[0].font.style = FontStyleBold | FontStyleUnderline;
    const TTextLabelContainer again = frame.SpecialFrame->labels[0];
    // Reopened for editing: the label, its row's font, the element and the background without the
    // label come back.
    auto second = Open(frame, true);
    ASSERT_EQ(second->LabelCount(), 1);
    EXPECT_EQ(second->Label(0), again);
    EXPECT_TRUE(second->LabelRowText(0)->font().bold());
    EXPECT_TRUE(second->LabelRowText(0)->font().underline());
    ASSERT_NE(second->SlotImage(0), nullptr) << "the element is shown again";
    EXPECT_EQ(second->SlotKindBox(0)->currentData().toInt(), sekTime);
    EXPECT_TRUE(second->Background().SameLevels(shown)) << "the background without the label";
    // A second OK stores the label equal, charset and style included.
    second->acOk->trigger();
    ASSERT_EQ(frame.SpecialFrame->labels.size(), 1u);
    EXPECT_EQ(frame.SpecialFrame->labels[0], again) << "nothing lost on a second OK";
}

TEST_F(SpecialFrameEditor, FramesThatAreNotSpecialOrNotOfTheDisplaysSizeAreRefused)
{
    // Not special; special but 16 x 16 on a 128 x 32 display; and special with a stored background
    // cut to 10 levels.
    TFrm plain(128 * 32, 1000);
    TFrm small(16 * 16, 1000);
    small.SetSpecial(true);
    TFrm damaged = NewFrame();
    damaged.SpecialFrame->background.resize(10);
    for (TFrm *frame : {&plain, &small, &damaged}) {
        // A copy of the frame, to show it is untouched afterwards.
        const TFrm before = *frame;
        // The editor is built without being shown; exec shows the Msg(172) message, answered with
        // OK, and returns 2.
        TfSpecialFrameAdvanced editor(nullptr, true, 32, 128, frame);
        EXPECT_FALSE(editor.FrameAccepted());
        Script().AnswerMessageBox(dbOk);
        EXPECT_EQ(editor.exec(), 2);
        ASSERT_FALSE(Script().Asked().empty());
        EXPECT_EQ(Script().Asked().back().text, Msg(172));
        EXPECT_EQ(frame->Pixels, before.Pixels);
        EXPECT_EQ(frame->Special, before.Special);
    }
    // A null frame is refused as well, checked without exec.
    TfSpecialFrameAdvanced none(nullptr, false, 32, 128, nullptr);
    EXPECT_FALSE(none.FrameAccepted());
}
