// Every text of every registered form fits the place it is shown in, in every language: the
// text of each label, check box, radio button, push button, text tool button, group box
// title, tab and header section, measured with the widget's font against its geometry, on
// the form shown at its default size, on every page of its page controls. A text runs out of
// its place when it is wider (a word-wrapped label: taller) than the widget leaves room for,
// when a parent clips it, or when a sibling covers it.
#include "GuiFixture.h"

#include "devices/windows/Fr_displayskindandsize.h"
#include "editors/panels/Fr_effectsettings.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/editor/Usidetabbar.h"
#include "mainwin/effects/Ueffectarea.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/tiles/Fr_effecttiles.h"
#include "model/Utfrm.h"
#include "program/Uformregistry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace vx5test;

namespace {

// The text as drawn: "&&" shows one ampersand, a single one marks the mnemonic.
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The part of the widget's rectangle (its own coordinates) that its parents leave in view.
// What a scroll area holds is not clipped by the area or anything around it: the user
// scrolls to it.
QRect RoomInView(const QWidget &w)
{
    QRect room = w.rect();
    QPoint offset;
    const QWidget *child = &w;
    for (const QWidget *parent = w.parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        offset += child->pos();
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        room &= parent->rect().translated(-offset);
    }
    return room;
}

// The widget's name in a report: its objectName, or its parent's and its class.
QString NameOf(const QWidget &w)
{
    if (!w.objectName().isEmpty() || !w.parentWidget())
        return w.objectName();
    return NameOf(*w.parentWidget()) + QLatin1Char('/') + QString::fromLatin1(w.metaObject()->className());
}

// Room a text keeps to the widget beside it.
constexpr int TextGap = 2;

// What the widget covers of its parent (parent coordinates): its rectangle, or only the part
// its mask lets it draw on. A splitter handle narrower than 5 pixels reaches a pixel or two
// over each neighbour, a band that is easier to grab, and masks that band: it draws its
// middle only, the neighbours show through.
QRect Drawn(const QWidget &w)
{
    const QRegion mask = w.mask();
    return mask.isEmpty() ? w.geometry() : mask.boundingRect().translated(w.pos()) & w.geometry();
}

// A visible sibling whose rectangle covers part of the text rectangle (widget coordinates)
// or comes closer to its sides than TextGap; a sibling that holds the whole widget is the
// background it lies on.
const QWidget *CoveringSibling(const QWidget &w, const QRect &text)
{
    const QWidget *parent = w.parentWidget();
    if (!parent || w.isWindow())
        return nullptr;
    const QRect inParent = text.translated(w.pos()).adjusted(-TextGap, 0, TextGap, 0);
    for (const QObject *o : parent->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(o);
        if (!sibling || sibling == &w || sibling->isWindow() || !sibling->isVisible())
            continue;
        if (sibling->geometry().contains(w.geometry()))
            continue;
        if (Drawn(*sibling).intersects(inParent))
            return sibling;
    }
    return nullptr;
}

class TCutTexts
{
public:
    // Problems found so far, one line each: "name "text": needs N px, has M px" or
    // "name "text": covered by other".
    QStringList problems;

    // Besides the texts, every widget's place: wholly in view (in a scroll area, the user
    // scrolls to it) and covering no sibling unless one holds the other.
    bool places = false;

    void Check(QWidget &root)
    {
        Visit(root);
        const QList<QWidget *> all = root.findChildren<QWidget *>();
        for (QWidget *w : all)
            if (w->isVisible())
                Visit(*w);
        if (places)
            CheckPlaces(root);
    }

private:
    QSet<QString> m_seen;

    void Report(const QWidget &w, const QString &text, const QString &why)
    {
        const QString line = QStringLiteral("%1 \"%2\": %3").arg(NameOf(w), text, why);
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            problems << line;
        }
    }

    // The text occupies `text` (widget coordinates): it must lie in view and uncovered.
    void Place(const QWidget &w, const QString &shown, const QRect &text, bool byHeight = false)
    {
        const QRect room = RoomInView(w);
        if (!room.contains(text)) {
            const int need = byHeight ? text.height() : text.width();
            const int has = byHeight ? (room & QRect(room.left(), text.top(), room.width(), w.height())).height()
                                     : (room & QRect(text.left(), room.top(), w.width(), room.height())).width();
            Report(w, shown, QStringLiteral("needs %1 px, has %2 px").arg(need).arg(std::max(0, has)));
            return;
        }
        if (const QWidget *other = CoveringSibling(w, text))
            Report(w, shown, QStringLiteral("covered by %1").arg(NameOf(*other)));
    }

    void CheckPlaces(QWidget &root)
    {
        const QList<QWidget *> all = root.findChildren<QWidget *>();
        for (QWidget *w : all) {
            // A tab bar places its own scroll buttons (a vertical one overlaps their borders
            // by a pixel).
            if (!w->isVisible() || w->isWindow() || qobject_cast<QTabBar *>(w->parentWidget()))
                continue;
            if (RoomInView(*w) != w->rect())
                Report(*w, QString(), QStringLiteral("out of view"));
            const QObjectList &siblings = w->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
                const auto *other = qobject_cast<const QWidget *>(siblings[i]);
                if (!other || !other->isVisible() || other->isWindow())
                    continue;
                const QRect a = Drawn(*w);
                const QRect b = Drawn(*other);
                if (a.intersects(b) && !a.contains(b) && !b.contains(a))
                    Report(*w, QString(), QStringLiteral("overlaps %1").arg(NameOf(*other)));
            }
        }
    }

    void Visit(QWidget &w)
    {
        if (auto *label = qobject_cast<QLabel *>(&w))
            CheckLabel(*label);
        else if (auto *button = qobject_cast<QAbstractButton *>(&w))
            CheckButton(*button);
        else if (auto *box = qobject_cast<QGroupBox *>(&w))
            CheckGroupBox(*box);
        else if (auto *bar = qobject_cast<QTabBar *>(&w))
            CheckTabs(*bar);
        else if (auto *header = qobject_cast<QHeaderView *>(&w))
            CheckHeader(*header);
    }

    void CheckLabel(QLabel &label)
    {
        const QString text = label.text();
        if (text.trimmed().isEmpty() || !label.pixmap().isNull() || label.movie())
            return;
        const QString shown = label.textFormat() == Qt::PlainText ? text : Shown(text);
        const QSize least = label.minimumSizeHint();
        if (label.wordWrap()) {
            const int width = std::max(label.width(), least.width());
            const QSize need(width, label.heightForWidth(width));
            Place(label, shown,
                  QStyle::alignedRect(label.layoutDirection(), label.alignment(), need, label.rect()),
                  need.height() > label.height());
            return;
        }
        Place(label, shown, QStyle::alignedRect(label.layoutDirection(), label.alignment(), least, label.rect()));
    }

    void CheckButton(QAbstractButton &button)
    {
        const QString shown = Shown(button.text());
        if (shown.trimmed().isEmpty())
            return;
        const QFontMetrics fm = button.fontMetrics();
        const QSize textSize = fm.size(0, shown);
        int need = textSize.width();
        if (!button.icon().isNull())
            need += button.iconSize().width() + 4;
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        QStyle *style = button.style();
        const int textTop = (button.height() - textSize.height()) / 2;
        if (qobject_cast<QCheckBox *>(&button) || qobject_cast<QRadioButton *>(&button)) {
            const QRect contents = style->subElementRect(qobject_cast<QCheckBox *>(&button) ? QStyle::SE_CheckBoxContents
                                                                                          : QStyle::SE_RadioButtonContents,
                                                         &option, &button);
            Place(button, shown, QRect(contents.left(), textTop, need, textSize.height()));
            return;
        }
        QRect contents;
        if (auto *tool = qobject_cast<QToolButton *>(&button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->arrowType() != Qt::NoArrow)
                return;
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
            contents = button.rect().adjusted(frame, frame, -frame, -frame);
            if (tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
                need = textSize.width();
            else if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
                need = std::max(textSize.width(), tool->iconSize().width());
        } else if (qobject_cast<QPushButton *>(&button)) {
            contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        } else {
            return;
        }
        // Centred in the contents.
        Place(button, shown, QRect(contents.left() + (contents.width() - need) / 2, textTop, need, textSize.height()));
    }

    void CheckGroupBox(QGroupBox &box)
    {
        const QString shown = Shown(box.title());
        if (shown.trimmed().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.lineWidth = 1;
        option.textAlignment = box.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box.isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
        Place(box, shown, label);
    }

    void CheckTabs(QTabBar &bar)
    {
        const bool vertical = bar.shape() == QTabBar::RoundedWest || bar.shape() == QTabBar::RoundedEast
                              || bar.shape() == QTabBar::TriangularWest || bar.shape() == QTabBar::TriangularEast;
        for (int i = 0; i < bar.count(); ++i) {
            const QString shown = Shown(bar.tabText(i));
            if (!bar.isTabVisible(i) || shown.trimmed().isEmpty())
                continue;
            QStyleOptionTab option;
            option.initFrom(&bar);
            option.text = bar.tabText(i);
            option.icon = bar.tabIcon(i);
            option.iconSize = bar.iconSize();
            option.shape = bar.shape();
            option.rect = bar.tabRect(i);
            const QRect room = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
            const int need = bar.fontMetrics().horizontalAdvance(shown);
            int has = vertical ? room.height() : room.width();
            // The editor page's side tabs draw their captions themselves, down the whole tab
            // from 8 pixels in, with 2 to spare.
            if (qobject_cast<TSideTabBar *>(&bar))
                has = option.rect.height() - 8 - 2;
            if (need > has)
                Report(bar, shown, QStringLiteral("tab %1 needs %2 px, has %3 px").arg(i).arg(need).arg(has));
        }
    }

    void CheckHeader(QHeaderView &header)
    {
        if (!header.model())
            return;
        for (int i = 0; i < header.count(); ++i) {
            if (header.isSectionHidden(i))
                continue;
            const QString shown = header.model()->headerData(i, header.orientation()).toString();
            if (shown.trimmed().isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(&header);
            option.section = i;
            option.text = shown;
            option.orientation = header.orientation();
            option.icon = qvariant_cast<QIcon>(header.model()->headerData(i, header.orientation(), Qt::DecorationRole));
            const QSize need = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
            const int has = header.sectionSize(i);
            const int needed = header.orientation() == Qt::Horizontal ? need.width() : need.height();
            if (needed > has)
                Report(header, shown, QStringLiteral("section %1 needs %2 px, has %3 px").arg(i).arg(needed).arg(has));
        }
    }
};

// Lets the layouts do their work (a page that grows a scroll area's content takes a few
// rounds: the page, the content, the area).
void Settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QApplication::processEvents();
}

// A state of a form that the registry's first state leaves out (a choice made, a list filled).
using TFormState = std::function<void(QWidget &)>;

// Checks `root` on every other page of each of its page controls (each control is left on
// the page it showed).
void CheckEveryPage(QWidget &root, TCutTexts &check)
{
    const QList<QStackedWidget *> stacks = root.findChildren<QStackedWidget *>();
    for (QStackedWidget *stack : stacks) {
        auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
        const int first = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (i == first || (tabs && !tabs->isTabVisible(i)))
                continue;
            if (tabs)
                tabs->setCurrentIndex(i);
            else
                stack->setCurrentIndex(i);
            Settle();
            if (stack->isVisible())
                check.Check(root);
        }
        if (tabs)
            tabs->setCurrentIndex(first);
        else
            stack->setCurrentIndex(first);
    }
}

// The cut texts of the form as shown, then of every other page of each of its page
// controls, then in each of the given states.
QStringList CutTexts(QWidget &form, const std::vector<TFormState> &states = {})
{
    TCutTexts check;
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    Settle();
    check.Check(form);
    CheckEveryPage(form, check);
    for (const TFormState &state : states) {
        state(form);
        Settle();
        check.Check(form);
    }
    form.hide();
    return check.problems;
}

// The states checked besides the first one: the effect settings of every effect of the
// catalogue, the kind-and-size dialog with a kind chosen.
std::vector<TFormState> MoreStates(const QString &section)
{
    std::vector<TFormState> states;
    if (section == QStringLiteral("fEffectSettings")) {
        for (const TEffect &effect : DM->Generator.Effects) {
            auto own = std::make_shared<TEffect>(effect);
            states.push_back([own](QWidget &form) {
                // About as wide as the text panel's settings page in the main window.
                form.resize(500, 400);
                static_cast<TfEffectSettings &>(form).BuildForEffect(own.get());
            });
        }
        states.push_back([](QWidget &form) { static_cast<TfEffectSettings &>(form).BuildForEffect(nullptr); });
    } else if (section == QStringLiteral("fDisplaysKindAndSize")) {
        states.push_back([](QWidget &form) { static_cast<TfDisplaysKindAndSize &>(form).SetValues(3, 2, 0, 0, true); });
    }
    return states;
}

// A form with one widget of each kind, each too small for its text, next to ones that fit.
class TfCramped : public QWidget
{
public:
    TfCramped()
    {
        setObjectName(QStringLiteral("fCramped"));
        resize(600, 400);
        const QString longText = QStringLiteral("A rather long text for so little room");
        auto place = [this](QWidget *w, const char *name, const QRect &where) {
            w->setParent(this);
            w->setObjectName(QString::fromLatin1(name));
            w->setGeometry(where);
        };
        place(new QLabel(longText), "lbCut", QRect(0, 0, 60, 20));
        place(new QLabel(QStringLiteral("Fits")), "lbFits", QRect(0, 30, 200, 20));
        auto *wrapped = new QLabel(longText + QLatin1Char(' ') + longText);
        wrapped->setWordWrap(true);
        place(wrapped, "lbWrappedCut", QRect(0, 60, 120, 20));
        place(new QCheckBox(longText), "chbCut", QRect(0, 90, 80, 20));
        place(new QRadioButton(QStringLiteral("Radio")), "rbCovered", QRect(0, 120, 200, 20));
        place(new QRadioButton(QStringLiteral("Next")), "rbNext", QRect(30, 120, 200, 20));
        place(new QPushButton(longText), "btnCut", QRect(0, 150, 70, 26));
        place(new QPushButton(QStringLiteral("&Ok")), "btnFits", QRect(0, 180, 120, 26));
        // A parent narrower than its child clips it.
        auto *panel = new QWidget;
        place(panel, "pnlNarrow", QRect(300, 0, 50, 30));
        auto *inside = new QLabel(QStringLiteral("Clipped by the panel"), panel);
        inside->setObjectName(QStringLiteral("lbClipped"));
        inside->setGeometry(0, 0, 250, 20);
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, longText);
        tabs->addTab(new QWidget, QStringLiteral("Two"));
        tabs->tabBar()->setElideMode(Qt::ElideRight);
        tabs->tabBar()->setUsesScrollButtons(false);
        tabs->tabBar()->setObjectName(QStringLiteral("tbPages"));
        place(tabs, "pcPages", QRect(300, 60, 120, 80));
        auto *list = new QTreeWidget;
        list->setHeaderLabels({longText, QStringLiteral("B")});
        list->header()->setObjectName(QStringLiteral("hdList"));
        list->header()->setStretchLastSection(false);
        list->setColumnWidth(0, 40);
        list->setColumnWidth(1, 60);
        place(list, "lvList", QRect(300, 150, 200, 100));
    }
};

class TextsFit : public TGuiFixture
{
protected:
    // The main window's effect area, which holds the editor page.
    static TEffectArea *EffectAreaOf(const TfMain &main)
    {
        for (const auto &a : main.Areas())
            if (auto *found = dynamic_cast<TEffectArea *>(a.get()))
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(TextsFit, TheCheckFindsEveryKindOfCutText)
{
    TfCramped form;
    QStringList found = CutTexts(form);
    for (QString &line : found)
        line = line.section(QLatin1Char(' '), 0, 0) + (line.contains(QStringLiteral("covered by"))
                                                           ? QStringLiteral(" covered by ") + line.section(QLatin1Char(' '), -1)
                                                           : QString());
    found.sort();
    EXPECT_EQ(found, (QStringList{"btnCut", "chbCut", "hdList", "lbClipped", "lbCut", "lbWrappedCut",
                                  "rbCovered covered by rbNext", "rbNext covered by rbCovered", "tbPages"}))
        << found.join(QLatin1Char('\n')).toStdString();

    // The places: the clipped label is out of view, the two radio buttons overlap.
    TCutTexts places;
    places.places = true;
    form.show();
    Settle();
    places.Check(form);
    QStringList placed = places.problems.filter(QRegularExpression(QStringLiteral("out of view|overlaps")));
    placed.sort();
    EXPECT_EQ(placed, (QStringList{"lbClipped \"\": out of view", "rbCovered \"\": overlaps rbNext"}))
        << places.problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextsFit, EveryFormInEveryLanguage)
{
    // Lists show rows of both kinds of display.
    TVX5Display rectangle;
    rectangle.Name = QStringLiteral("Entrance");
    rectangle.SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    TVX5Display cross;
    cross.Name = QStringLiteral("Pharmacy cross");
    cross.SetKind(3, 3, dtCrossDouble, eBoardType(0), false);
    DM->DisplayList.AppendAll({rectangle, cross});
    for (const QString &code : {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")}) {
        UseLanguage(code);
        for (const TFormEntry &entry : LanguageForms()) {
            SCOPED_TRACE((code + QLatin1Char('/') + entry.section).toStdString());
            std::unique_ptr<QWidget> form = entry.create();
            ASSERT_TRUE(form);
            DM->LanguageChanger.Apply(form.get(), entry.section);
            const QStringList cut = CutTexts(*form, MoreStates(entry.section));
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The main window at its smallest size on the editor page: each input of the effects, every
// page of its page controls, in every language; no text is cut, no widget is out of reach
// and none covers another. The page asks the window for no more room than it had.
TEST_F(TextsFit, TheEditorPageAtTheSmallestMainWindow)
{
    Dm().ParametersKnown = true;
    for (const QString &code : {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")}) {
        SCOPED_TRACE(code.toStdString());
        UseLanguage(code);
        TfMain main;
        TEffectArea *area = EffectAreaOf(main);
        ASSERT_NE(area, nullptr);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        Settle();
        // The smallest the window is before the editor page is made.
        ASSERT_EQ(area->Editor, nullptr);
        const QSize smallest = main.minimumSizeHint();
        main.SelectSpot(0);
        TEditorPage &page = area->EditorPage();
        TCutTexts check;
        check.places = true;
        // Move offers the text and the picture; Two pictures, Flash, video and two texts come
        // with the effects that take them.
        for (const eEffectType effect : {eefMove, eefPictures, eefPicturesFromFlash, eefPicturesFromMovie, eefSlide,
                                         eefStatic}) {
            page.OnEffectTileClick(Dm().Generator.EntryOf(effect) + 1, 0);
            for (QRadioButton *radio : {page.rbText, page.rbImage, page.rbTwoPictures, page.rbSWF, page.rbMovie,
                                        page.rbTwoTexts}) {
                if (!radio->isVisible())
                    continue;
                radio->click();
                main.resize(smallest);
                Settle();
                ASSERT_EQ(main.size(), smallest);
                check.Check(page);
                CheckEveryPage(page, check);
            }
            page.acInsertFramesCancel->trigger();
        }
        EXPECT_EQ(main.minimumSizeHint(), smallest) << "the page asks for no more room";
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
    }
}

// The inputs scroll only when the window is too narrow for the page shown: a hidden page's
// wish (the text panel's background page) does not make a wide window scroll them.
TEST_F(TextsFit, AWideMainWindowShowsTheEditorPagesInputsWithoutScrolling)
{
    Dm().ParametersKnown = true;
    TfMain main;
    TEffectArea *area = EffectAreaOf(main);
    ASSERT_NE(area, nullptr);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    Settle();
    const QSize wide(main.minimumSizeHint().width() + 600, main.minimumSizeHint().height() + 200);
    main.SelectSpot(0);
    TEditorPage &page = area->EditorPage();
    page.OnEffectTileClick(Dm().Generator.EntryOf(eefMove) + 1, 0);
    for (QRadioButton *radio : {page.rbText, page.rbImage}) {
        SCOPED_TRACE(radio->objectName().toStdString());
        radio->click();
        main.resize(wide);
        Settle();
        ASSERT_EQ(main.size(), wide);
        EXPECT_EQ(page.sbEditors->horizontalScrollBar()->maximum(), 0)
            << "inputs " << page.pcEditors->width() << " px in " << page.sbEditors->viewport()->width() << " px";
    }
    page.acInsertFramesCancel->trigger();
}

// The effect tiles at the main window's default size and at its smallest, in every language:
// each tile stands wholly within the box's visible width (the box scrolls down, never
// across) and shows its title and description uncut.
TEST_F(TextsFit, EveryTileAndItsTitleInViewAtTheDefaultAndTheSmallestMainWindow)
{
    Dm().ParametersKnown = true;
    for (const QString &code : {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")}) {
        UseLanguage(code);
        TfMain main;
        TEffectArea *area = EffectAreaOf(main);
        ASSERT_NE(area, nullptr);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        Settle();
        const QSize sizes[] = {main.size(), main.minimumSizeHint()};
        ASSERT_EQ(sizes[0], QSize(1180, 820)) << "the default size";
        for (const QSize &size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 x %3").arg(code).arg(size.width()).arg(size.height()).toStdString());
            main.resize(size);
            Settle();
            ASSERT_EQ(main.size(), size);
            TEffectTiles &tiles = *area->Tiles;
            ASSERT_TRUE(tiles.isVisible());
            const int visibleWidth = tiles.viewport()->width();
            EXPECT_EQ(tiles.horizontalScrollBar()->maximum(), 0);
            TCutTexts check;
            QStringList outside;
            const QList<TfrmEffect *> all = tiles.Content()->findChildren<TfrmEffect *>(Qt::FindDirectChildrenOnly);
            ASSERT_GT(all.size(), 50);
            for (TfrmEffect *tile : all) {
                if (tile->geometry().left() < 0 || tile->geometry().right() >= visibleWidth)
                    outside << QStringLiteral("%1 \"%2\" at %3..%4 of %5 px")
                                   .arg(tile->objectName(), tile->lbTitle->text())
                                   .arg(tile->geometry().left())
                                   .arg(tile->geometry().right())
                                   .arg(visibleWidth);
                check.Check(*tile);
            }
            EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The main window at its smallest size shows each of its pages in turn without growing: each
// page fits the window (in a scroll area where it needs more room), no text is cut and no
// widget covers another.
TEST_F(TextsFit, EveryMainPageAtTheSmallestMainWindowKeepsItsSize)
{
    Dm().ParametersKnown = true;
    for (const QString &code : {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")}) {
        UseLanguage(code);
        TfMain main;
        if (Dm().Composition.TotalFrames() == 0) {
            std::vector<TFrm> frames;
            frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 100);
            ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK) << "the preview and sending pages need a frame";
        }
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        Settle();
        main.SelectSpot(0);
        const QSize smallest = main.minimumSizeHint();
        main.resize(smallest);
        Settle();
        ASSERT_EQ(main.size(), smallest);
        TCutTexts check;
        check.places = true;
        for (QAction *mode : {main.acInstant, main.acSend, main.acPreview, main.acEdit, main.acInstant}) {
            SCOPED_TRACE((code + QLatin1Char('/') + mode->objectName()).toStdString());
            mode->trigger();
            Settle();
            EXPECT_EQ(main.size(), smallest);
            EXPECT_LE(main.minimumSizeHint().width(), smallest.width()) << "the page asks for no more room";
            EXPECT_LE(main.minimumSizeHint().height(), smallest.height()) << "the page asks for no more room";
            QWidget *page = main.pcMain->currentWidget();
            ASSERT_NE(page, nullptr);
            check.Check(*page);
            CheckEveryPage(*page, check);
        }
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
    }
}
