// The program's own drag: picture window, cursor over accepting and refusing places, drop,
// release outside every window, Esc, driven by the toolkit's mouse events.
#include "widgets/Uttdragobject.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A place that takes drops in its left half only and records what it was told.
class TDropPlace : public QWidget, public IDragTarget
{
public:
    // At a fixed width of 200, the left half is x below 100.
    TDropPlace() { setFixedSize(200, 100); }

    // Counts the calls and notes the drag's control. It accepts only x < 100: (20, 30) is accepted
    // and (150, 30) refused.
    bool DragOver(TTDragObject &drag, const QPoint &local) override
    {
        ++overs;
        lastControl = drag.Control();
        return local.x() < width() / 2;
    }
    void DragDrop(TTDragObject &, const QPoint &local) override { drops << local; }
    void DragLeave(TTDragObject &) override { ++leaves; }

    int overs = 0;
    int leaves = 0;
    QWidget *lastControl = nullptr;
    QList<QPoint> drops;
};

// A window with the drag's source, a place that takes drops and a plain label.
struct TDragWindow
{
    TDragWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        source = new QWidget;
        source->setFixedSize(200, 40);
        place = new TDropPlace;
        plain = new QWidget;
        plain->setFixedSize(200, 40);
        layout->addWidget(source);
        layout->addWidget(place);
        layout->addWidget(plain);
        window.move(40, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QImage Picture(QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 255));
        return image;
    }

    QWidget window;
    QWidget *source = nullptr;
    TDropPlace *place = nullptr;
    QWidget *plain = nullptr;
};

// Returns ArrowCursor when no cursor is overridden, so shape checks need no null test.
Qt::CursorShape OverrideShape()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(DragObject, PictureAndSizeAsGiven)
{
    QImage picture(30, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const struct {
        const QImage *picture;
        bool has;
        QSize size;
    } cases[] = {
        {&picture, true, QSize(30, 50)},
        {nullptr, false, QSize(16, 16)},
    };
    for (const auto &c : cases) {
        TTDragObject drag(nullptr, c.picture);
        EXPECT_EQ(drag.HasPicture(), c.has);
        EXPECT_EQ(drag.ImageSize(), c.size);
        EXPECT_FALSE(drag.IsDragging());
    }
    // The drag keeps a copy: the caller may change or free its picture.
    auto own = std::make_unique<QImage>(picture);
    TTDragObject drag(nullptr, own.get());
    // The caller's image is freed before the drag's picture is read, yet its size is still 30 x
    // 50.
    own.reset();
    EXPECT_EQ(drag.Picture().size(), QSize(30, 50));
}

TEST(DragObject, CursorAndPictureFollowThePlace)
{
    TDragWindow w;
    const QImage picture = w.Picture(QSize(30, 50));
    TTDragObject drag(w.source, &picture);
    QSignalSpy finished(&drag, &TTDragObject::Finished);

    QTest::mousePress(w.source, Qt::LeftButton, {}, QPoint(10, 10));
    // Begin takes the global position of the press that started the drag.
    drag.Begin(w.source->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(drag.IsDragging());
    EXPECT_EQ(OverrideShape(), Qt::ForbiddenCursor) << "the source itself takes no drop";
    EXPECT_FALSE(drag.PictureVisible());

    // Over the accepting half: the picture at the pointer, no cursor.
    QTest::mouseMove(w.place, QPoint(20, 30));
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
    ASSERT_TRUE(drag.PictureVisible());
    // The picture window's top-left is expected exactly at the pointer's global position.
    EXPECT_EQ(drag.PictureWindow()->pos(), w.place->mapToGlobal(QPoint(20, 30)));
    EXPECT_EQ(drag.PictureWindow()->size(), QSize(30, 50));
    EXPECT_EQ(drag.Target(), w.place);
    // Control() is the source widget given to the constructor.
    EXPECT_EQ(w.place->lastControl, w.source);

    // The refusing half of the same place, then a widget that is no place at all.
    QTest::mouseMove(w.place, QPoint(150, 30));
    EXPECT_EQ(OverrideShape(), Qt::ForbiddenCursor);
    EXPECT_FALSE(drag.PictureVisible());
    EXPECT_EQ(drag.Target(), nullptr);
    QTest::mouseMove(w.plain, QPoint(10, 10));
    EXPECT_EQ(OverrideShape(), Qt::ForbiddenCursor);
    // Moving from the accepting half to the refusing half and on to the plain widget produces
    // exactly one DragLeave in total.
    EXPECT_EQ(w.place->leaves, 1);

    // And back: the picture shows again.
    QTest::mouseMove(w.place, QPoint(30, 40));
    EXPECT_TRUE(drag.PictureVisible());
    EXPECT_EQ(drag.PictureWindow()->pos(), w.place->mapToGlobal(QPoint(30, 40)));

    // A release over the accepting half drops at that local point and ends the drag. Finished
    // carries the place, the override cursor is removed and the mouse grab is released.
    QTest::mouseRelease(w.place, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_FALSE(drag.IsDragging());
    ASSERT_EQ(w.place->drops.size(), 1);
    EXPECT_EQ(w.place->drops.first(), QPoint(30, 40));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().value<QWidget *>(), w.place);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is given back";
    EXPECT_FALSE(drag.PictureVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(DragObject, WithoutPictureOnlyTheCursorDisappears)
{
    TDragWindow w;
    TTDragObject drag(w.source, nullptr);
    QTest::mousePress(w.source, Qt::LeftButton, {}, QPoint(5, 5));
    drag.Begin(w.source->mapToGlobal(QPoint(5, 5)));
    QTest::mouseMove(w.place, QPoint(10, 10));
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
    EXPECT_EQ(drag.PictureWindow(), nullptr);
    // GetDragCursor answers BlankCursor when accepted and ForbiddenCursor when refused, whatever
    // the coordinates.
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), Qt::BlankCursor);
    EXPECT_EQ(drag.GetDragCursor(false, 0, 0), Qt::ForbiddenCursor);
    // Cancel alone is enough to restore the application cursor.
    drag.Cancel();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DragObject, EndsOutsideEveryWindowAndByEsc)
{
    TDragWindow w;
    const QImage picture = w.Picture(QSize(12, 12));
    {
        // Released far outside the window: the source hears the end, nobody took the drop.
        TTDragObject drag(w.source, &picture);
        QSignalSpy finished(&drag, &TTDragObject::Finished);
        QTest::mousePress(w.source, Qt::LeftButton, {}, QPoint(5, 5));
        drag.Begin(w.source->mapToGlobal(QPoint(5, 5)));
        QTest::mouseMove(w.place, QPoint(10, 10));
        // (5000, 5000) relative to the source lies outside every window. Finished carries null,
        // and the place gets no drop.
        QTest::mouseRelease(w.source, Qt::LeftButton, {}, QPoint(5000, 5000));
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().value<QWidget *>(), nullptr);
        EXPECT_TRUE(w.place->drops.isEmpty());
    }
    {
        TTDragObject drag(w.source, &picture);
        QSignalSpy cancelled(&drag, &TTDragObject::Cancelled);
        QSignalSpy finished(&drag, &TTDragObject::Finished);
        QTest::mousePress(w.source, Qt::LeftButton, {}, QPoint(5, 5));
        drag.Begin(w.source->mapToGlobal(QPoint(5, 5)));
        QTest::mouseMove(w.place, QPoint(10, 10));
        w.source->setFocus();
        // Esc on the focused source emits both Cancelled and Finished, each once, with null as the
        // target.
        QTest::keyClick(w.source, Qt::Key_Escape);
        EXPECT_EQ(cancelled.size(), 1);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().value<QWidget *>(), nullptr);
        EXPECT_FALSE(drag.IsDragging());
        // A release after the end is an ordinary release again.
        QTest::mouseRelease(w.place, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(w.place->drops.isEmpty());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DragObject, FreedFromItsOwnFinishedWithDeleteLater)
{
    TDragWindow w;
    auto *drag = new TTDragObject(w.source, nullptr);
    QPointer<TTDragObject> watch(drag);
    // The drag deletes itself later from its own Finished signal. Flushing the deferred deletes
    // proves it is gone, while the drop was still delivered first.
    QObject::connect(drag, &TTDragObject::Finished, drag, [drag] { drag->deleteLater(); });
    QTest::mousePress(w.source, Qt::LeftButton, {}, QPoint(5, 5));
    drag->Begin(w.source->mapToGlobal(QPoint(5, 5)));
    QTest::mouseRelease(w.place, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(w.place->drops.size(), 1);
}
