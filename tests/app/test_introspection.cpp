// The journeys' look into the program: the lines written for the visible windows name every
// visible widget with its screen rectangle (a progress bar with its value and range), the
// items of menus, the tabs, the rows of item views and of views that paint their own cells,
// and a message box's buttons by their role; hidden widgets are left out, a dialog's widgets
// are listed under the dialog only; the switch stays off without its environment variable.
#include <gtest/gtest.h>

#include "app/Uintrospection.h"

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Each non-empty line is parsed as its own JSON object; a line that fails to parse becomes an
// empty object, which has no kind and so matches nothing in Find.
std::vector<QJsonObject> Lines()
{
    std::vector<QJsonObject> out;
    for (const QString &line : IntrospectionWidgetLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return out;
}

// The returned pointer points into the vector, so it is only valid until that vector is replaced;
// the pointers taken in the first test are not used after lines is reassigned.
const QJsonObject *Find(const std::vector<QJsonObject> &lines, const QString &kind, const QString &name)
{
    for (const QJsonObject &l : lines)
        if (l[QStringLiteral("kind")].toString() == kind && l[QStringLiteral("name")].toString() == name)
            return &l;
    return nullptr;
}

// The window is shown and waited on because only exposed, visible windows are reported; the hidden
// button and the unshown tab page serve as the cases that must be left out.
TEST(Introspection, NamesVisibleWidgetsWithTheirScreenRectangles)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("fTest"));
    auto *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("pcPages"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbFirst"));
    auto *button = new QPushButton(QStringLiteral("&Go"), page);
    button->setObjectName(QStringLiteral("btnGo"));
    button->setGeometry(10, 10, 80, 30);
    auto *hidden = new QPushButton(QStringLiteral("Hidden"), page);
    hidden->setObjectName(QStringLiteral("btnHidden"));
    hidden->hide();
    auto *progress = new QProgressBar(page);
    progress->setObjectName(QStringLiteral("pbWork"));
    progress->setGeometry(10, 50, 120, 16);
    progress->setRange(0, 40);
    progress->setValue(15);
    tabs->addTab(page, QStringLiteral("First"));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("lvItems"));
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    tabs->addTab(list, QStringLiteral("Second"));
    window.setCentralWidget(tabs);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<QJsonObject> lines = Lines();
    const QJsonObject *top = Find(lines, QStringLiteral("window"), QStringLiteral("fTest"));
    ASSERT_NE(top, nullptr);
    const QJsonObject *go = Find(lines, QStringLiteral("widget"), QStringLiteral("btnGo"));
    ASSERT_NE(go, nullptr);
    // x and y are global screen coordinates, so they are compared with mapToGlobal rather than
    // with the 10,10 set on the button inside its parent.
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ((*go)[QStringLiteral("x")].toInt(), at.x());
    EXPECT_EQ((*go)[QStringLiteral("y")].toInt(), at.y());
    EXPECT_EQ((*go)[QStringLiteral("w")].toInt(), 80);
    // The text loses its "&" mnemonic marker, and path joins object names from the window down,
    // skipping nameless widgets in between such as the tab widget's internal stack.
    EXPECT_EQ((*go)[QStringLiteral("text")].toString().toStdString(), "Go");
    EXPECT_EQ((*go)[QStringLiteral("path")].toString().toStdString(), "fTest/pcPages/tbFirst/btnGo");
    EXPECT_GT((*go)[QStringLiteral("textw")].toInt(), 0);
    EXPECT_EQ(Find(lines, QStringLiteral("widget"), QStringLiteral("btnHidden")), nullptr);
    const QJsonObject *bar = Find(lines, QStringLiteral("widget"), QStringLiteral("pbWork"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((*bar)[QStringLiteral("value")].toInt(), 15);
    EXPECT_EQ((*bar)[QStringLiteral("minimum")].toInt(), 0);
    EXPECT_EQ((*bar)[QStringLiteral("maximum")].toInt(), 40);
    // A menu is reported with kind "action" under its menu's object name, with the "&" removed
    // from its text.
    const QJsonObject *menu = Find(lines, QStringLiteral("action"), QStringLiteral("mFile"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ((*menu)[QStringLiteral("text")].toString().toStdString(), "File");
    // A tab widget's line names its current page by that page's object name.
    const QJsonObject *tab = Find(lines, QStringLiteral("tab"), QStringLiteral("pcPages"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ((*tab)[QStringLiteral("page")].toString().toStdString(), "tbFirst");

    // The list's rows once its page is shown.
    tabs->setCurrentIndex(1);
    // After switching to the second tab, the first page is hidden: btnGo must drop out, and the
    // list must report one "cell" line per item, two in all.
    lines = Lines();
    int rows = 0;
    for (const QJsonObject &l : lines)
        if (l[QStringLiteral("kind")].toString() == QLatin1String("cell")
            && l[QStringLiteral("name")].toString() == QLatin1String("lvItems"))
            ++rows;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Find(lines, QStringLiteral("widget"), QStringLiteral("btnGo")), nullptr);
}

// A view that paints its cells itself and lists them through ShownCells(): two cells side by
// side, the second cut by the widget's right edge and showing a text and a mark.
class TPaintedCells : public QWidget
{
    Q_OBJECT

public:
    // Introspection reaches this method only through Qt's meta-object system, which needs
    // Q_INVOKABLE. Each map holds a column, a row and a rect in widget coordinates, plus text and
    // selected where the cell has them.
    Q_INVOKABLE QVariantList ShownCells() const
    {
        return {QVariantMap{{QStringLiteral("col"), 1}, {QStringLiteral("row"), 1}, {QStringLiteral("rect"), QRect(0, 0, 50, 20)}},
                QVariantMap{{QStringLiteral("col"), 2}, {QStringLiteral("row"), 1}, {QStringLiteral("rect"), QRect(51, 0, 29, 20)},
                            {QStringLiteral("text"), QStringLiteral("2 100")}, {QStringLiteral("selected"), true}}};
    }
};

TEST(Introspection, CellsOfAViewThatPaintsThemGoByColumnAndRow)
{
    QWidget window;
    window.setObjectName(QStringLiteral("fGrid"));
    auto *grid = new TPaintedCells;
    grid->setParent(&window);
    grid->setObjectName(QStringLiteral("SG"));
    grid->setGeometry(30, 40, 80, 60);
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint origin = grid->mapToGlobal(QPoint(0, 0));
    int cells = 0;
    for (const QJsonObject &l : Lines()) {
        if (l[QStringLiteral("kind")].toString() != QLatin1String("cell"))
            continue;
        ++cells;
        EXPECT_EQ(l[QStringLiteral("name")].toString().toStdString(), "SG");
        EXPECT_EQ(l[QStringLiteral("win")].toString().toStdString(), "fGrid");
        EXPECT_EQ(l[QStringLiteral("row")].toInt(), 1);
        const int col = l[QStringLiteral("col")].toInt();
        SCOPED_TRACE(col);
        // The cell's screen position is the widget origin plus the rect offset: column 2 sits at
        // origin.x() + 51, and vw/vh are the rect's width and height, so 29 by 20 for the cut
        // cell.
        EXPECT_EQ(l[QStringLiteral("x")].toInt(), origin.x() + (col == 1 ? 0 : 51));
        EXPECT_EQ(l[QStringLiteral("y")].toInt(), origin.y());
        EXPECT_EQ(l[QStringLiteral("vw")].toInt(), col == 1 ? 50 : 29);
        EXPECT_EQ(l[QStringLiteral("vh")].toInt(), 20);
        // Text and mark only where the view gives them.
        EXPECT_EQ(l.contains(QStringLiteral("text")), col == 2);
        EXPECT_EQ(l[QStringLiteral("text")].toString().toStdString(), col == 2 ? "2 100" : "");
        EXPECT_EQ(l[QStringLiteral("selected")].toBool(), col == 2);
    }
    EXPECT_EQ(cells, 2);
}

// A dialog owned by a shown window: its widgets are the dialog's alone, not its owner's too.
TEST(Introspection, AnOwnedDialogsWidgetsGoByTheDialogOnly)
{
    QMainWindow owner;
    owner.setObjectName(QStringLiteral("fOwner"));
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Parenting the dialog to a shown window is what could make its button be listed twice;
    // joining every win value for btnOk must give exactly "fDialog".
    QDialog dialog(&owner);
    dialog.setObjectName(QStringLiteral("fDialog"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("btnOk"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QStringList windows;
    for (const QJsonObject &l : Lines())
        if (l[QStringLiteral("name")].toString() == QLatin1String("btnOk"))
            windows << l[QStringLiteral("win")].toString();
    EXPECT_EQ(windows.join(QLatin1Char(',')).toStdString(), "fDialog");
}

TEST(Introspection, MessageBoxButtonsGoByTheirRole)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Caption"), QStringLiteral("Save now?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const std::vector<QJsonObject> lines = Lines();
    // Message box buttons are named "button:" followed by their standard role, since they have no
    // object names of their own.
    for (const char *role : {"button:Yes", "button:No", "button:Cancel"})
        EXPECT_NE(Find(lines, QStringLiteral("widget"), QString::fromLatin1(role)), nullptr) << role;
    // The box's window line must carry its main text, not only its caption.
    bool text = false;
    for (const QJsonObject &l : lines)
        text = text || (l[QStringLiteral("kind")].toString() == QLatin1String("window")
                        && l[QStringLiteral("text")].toString() == QLatin1String("Save now?"));
    EXPECT_TRUE(text);
}

TEST(Introspection, StaysOffWithoutItsVariable)
{
    // The variable is removed first so that the test does not depend on the environment it runs
    // in.
    qunsetenv("VX5_INTROSPECT");
    EXPECT_FALSE(InstallIntrospection());
}

} // namespace

#include "test_introspection.moc"
