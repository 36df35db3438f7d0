/*
 * Serves the journey driver through a signal-to-event bridge. The SIGUSR1 and SIGUSR2 handlers
 * write one byte into a non-blocking socket pair, and a socket notifier on the GUI thread reads
 * the bytes and writes widgets.json or screen.png. The widget dump walks each visible top-level
 * window and writes one compact JSON line per widget. After each widget's line come lines for the
 * menu actions, item-view cells, self-painted cells or tabs it carries, each with its global
 * rectangle and its visible part. Files go through QSaveFile and are committed only when complete,
 * and an application-wide event filter appends to shown.log as windows are shown and exposed.
 */
#include "app/Uintrospection.h"

#include "platform/Usavefile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPixmap>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVariantList>
#include <QVariantMap>
#include <QToolButton>
#include <QWindow>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Item views list at most this many cells, so a long list stays a short file.
constexpr int MaxCellsPerView = 400;

// Index 0 is written by the signal handler and index 1 is read by the notifier. While index 0 is
// -1 the bridge is not installed, which InstallIntrospection checks so that it runs only once.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it does nothing but write one byte: 'w' for SIGUSR1 and 's' for any
// other signal. The socket is non-blocking, so a full buffer makes the write fail instead of
// stalling the program.
void OnSignal(int signal)
{
    const char byte = signal == SIGUSR1 ? 'w' : 's';
    // Nothing to do when the pipe is full: a request is pending already.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

QString PlainText(const QString &text, Qt::TextFormat format)
{
    // AutoText counts as rich only when Qt's heuristic says so. Rich text is rendered through a
    // QTextDocument, so tags and entities become the text the user reads.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

// The caption without its mnemonic marks ("&&" stays one "&").
QString WithoutMnemonic(QString text)
{
    // Removing a mark shifts the next character to index i, and ++i then skips it, so the
    // character after each mark is kept as it is. For example, '&Save' gives 'Save' and 'A && B'
    // gives 'A & B'.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&'))
            text.remove(i, 1);
    return text;
}

// Takes the entry by value and returns it with x, y, w and h for the whole rectangle and vx, vy,
// vw and vh for the shown part. Callers with no clipping pass the same rectangle twice.
QJsonObject Rectangle(QJsonObject entry, const QRect &global, const QRect &visible)
{
    entry[QStringLiteral("x")] = global.x();
    entry[QStringLiteral("y")] = global.y();
    entry[QStringLiteral("w")] = global.width();
    entry[QStringLiteral("h")] = global.height();
    entry[QStringLiteral("vx")] = visible.x();
    entry[QStringLiteral("vy")] = visible.y();
    entry[QStringLiteral("vw")] = visible.width();
    entry[QStringLiteral("vh")] = visible.height();
    return entry;
}

// Only the top-left corner is mapped to screen coordinates; the size is kept unchanged.
QRect GlobalRect(const QWidget *widget, const QRect &local)
{
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// A caption the widget shows on one line, and whether it is one (wrapped labels are not).
bool CaptionOf(const QWidget *widget, QString &text, bool &singleLine)
{
    singleLine = true;
    // Widgets of any other class yield false and leave text untouched, so AddWidget writes no text
    // or textw for them. Only the label branch can set singleLine to false.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = WithoutMnemonic(button->text());
    else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        text = WithoutMnemonic(PlainText(label->text(), label->textFormat()));
        singleLine = !label->wordWrap() && !text.contains(QLatin1Char('\n'));
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        text = edit->text();
    else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        text = combo->currentText();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        text = WithoutMnemonic(group->title());
    else
        return false;
    return true;
}

QString NameOf(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // A tool bar's button and a button set up from an action go by the action's name.
    if (const auto *tool = qobject_cast<const QToolButton *>(widget))
        if (tool->defaultAction() && !tool->defaultAction()->objectName().isEmpty())
            return tool->defaultAction()->objectName();
    // The buttons of a message box go by their standard role ("button:Yes").
    const QWidget *p = widget->parentWidget();
    // The climb stops at the first window, so only a message box that is the widget's own window,
    // or an ancestor below that window, counts.
    while (p && !qobject_cast<const QMessageBox *>(p))
        p = p->isWindow() ? nullptr : p->parentWidget();
    if (const auto *box = qobject_cast<const QMessageBox *>(p))
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            const QMetaObject &meta = QMessageBox::staticMetaObject;
            const QMetaEnum roles = meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
            // standardButton gives the button's flag value, and the StandardButtons enumerator
            // turns that value into its key name. When no key comes back, the function falls
            // through to an empty name.
            const char *key = roles.valueToKey(box->standardButton(const_cast<QAbstractButton *>(button)));
            if (key)
                return QStringLiteral("button:") + QString::fromLatin1(key);
        }
    return {};
}

QString PathOf(const QWidget *widget)
{
    // Walks from the widget up to its window, prepending each kept name, so the path reads window
    // first, as in top/panel/button. Unnamed levels are skipped rather than left empty.
    QStringList names;
    // Qt's own inner widgets ("qt_...") are no part of the program's names.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    return names.join(QLatin1Char('/'));
}

void AddLine(QString &out, const QJsonObject &entry)
{
    // Compact JSON holds no newline, so each entry is exactly one line of the output.
    out += QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    out += QLatin1Char('\n');
}

void AddActions(QString &out, const QString &window, const QWidget *owner)
{
    // Only called with a menu bar or a menu; each action's geometry comes from whichever of the
    // two casts succeeded.
    const auto *bar = qobject_cast<const QMenuBar *>(owner);
    const auto *menu = qobject_cast<const QMenu *>(owner);
    for (QAction *action : owner->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QRect local = bar ? bar->actionGeometry(action) : menu->actionGeometry(action);
        // Actions the owner does not lay out have an empty geometry and are skipped.
        if (local.isEmpty())
            continue;
        const QRect global = GlobalRect(owner, local);
        // A submenu's item goes by the submenu's name.
        const QString name = action->objectName().isEmpty() && action->menu() ? action->menu()->objectName()
                                                                               : action->objectName();
        QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("action")},
                          {QStringLiteral("win"), window},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("class"), QStringLiteral("QAction")},
                          {QStringLiteral("owner"), owner->objectName()},
                          {QStringLiteral("text"), WithoutMnemonic(action->text())},
                          {QStringLiteral("textw"), owner->fontMetrics().size(Qt::TextSingleLine, WithoutMnemonic(action->text())).width()},
                          {QStringLiteral("enabled"), action->isEnabled()},
                          {QStringLiteral("checked"), action->isChecked()},
                          {QStringLiteral("submenu"), action->menu() != nullptr}};
        // Menu items are not clipped here, so the visible rectangle is the whole item.
        AddLine(out, Rectangle(entry, global, global));
    }
}

void AddCells(QString &out, const QString &window, const QAbstractItemView *view)
{
    // A view without a model lists nothing.
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    int cells = 0;
    // Top-level rows, and the children of rows shown expanded (trees), breadth first.
    QList<QModelIndex> parents{view->rootIndex()};
    // The queue starts at the view's root index. The cap counts only cells that are actually
    // written and every loop checks it, so one view contributes at most MaxCellsPerView lines.
    while (!parents.isEmpty() && cells < MaxCellsPerView) {
        const QModelIndex parent = parents.takeFirst();
        for (int r = 0; r < model->rowCount(parent) && cells < MaxCellsPerView; ++r)
            for (int c = 0; c < model->columnCount(parent) && cells < MaxCellsPerView; ++c) {
                const QModelIndex index = model->index(r, c, parent);
                const QRect local = view->visualRect(index);
                // Only column 0 of a row with children is queued, and only when its rectangle is
                // valid. The row is queued before the viewport clipping below, so a row outside
                // the viewport can still lead to children that are inside it.
                if (c == 0 && model->hasChildren(index) && local.isValid())
                    parents << index;
                // The line keeps the full cell rectangle as its rectangle and the part inside the
                // viewport as its visible rectangle.
                const QRect shown = local.intersected(viewport);
                if (shown.isEmpty())
                    continue;
                ++cells;
                // depth is 0 for rows under an invalid root and 1 for any row below that; it is
                // not a count of levels.
                QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("cell")},
                                  {QStringLiteral("win"), window},
                                  {QStringLiteral("name"), view->objectName()},
                                  {QStringLiteral("class"), QStringLiteral("cell")},
                                  {QStringLiteral("row"), r},
                                  {QStringLiteral("col"), c},
                                  {QStringLiteral("depth"), parent.isValid() ? 1 : 0},
                                  {QStringLiteral("text"), model->data(index, Qt::DisplayRole).toString()},
                                  {QStringLiteral("selected"), view->selectionModel()
                                                                   && view->selectionModel()->isSelected(index)}};
                AddLine(out, Rectangle(entry, GlobalRect(view->viewport(), local),
                                       GlobalRect(view->viewport(), shown)));
            }
    }
}

// Cells of a view that paints them itself (no item view) and lists them through an invokable
// ShownCells(): maps of "col", "row" and "rect" in the widget's coordinates, and where the
// cell shows them, its "text" and whether it is "selected".
void AddPaintedCells(QString &out, const QString &window, const QWidget *widget)
{
    QVariantList cells;
    // A widget whose ShownCells call fails, or that has no invokable ShownCells, adds nothing.
    if (!QMetaObject::invokeMethod(const_cast<QWidget *>(widget), "ShownCells", Qt::DirectConnection,
                                   Q_RETURN_ARG(QVariantList, cells)))
        return;
    // The cap keeps the first MaxCellsPerView entries in the order ShownCells returns them.
    for (qsizetype i = 0; i < cells.size() && i < MaxCellsPerView; ++i) {
        const QVariantMap cell = cells[i].toMap();
        const QRect global = GlobalRect(widget, cell.value(QStringLiteral("rect")).toRect());
        QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("cell")},
                          {QStringLiteral("win"), window},
                          {QStringLiteral("name"), widget->objectName()},
                          {QStringLiteral("class"), QStringLiteral("cell")},
                          {QStringLiteral("row"), cell.value(QStringLiteral("row")).toInt()},
                          {QStringLiteral("col"), cell.value(QStringLiteral("col")).toInt()},
                          {QStringLiteral("depth"), 0}};
        // text and selected are copied only when the cell's map holds them, so a cell without them
        // writes neither key.
        for (const QString &key : {QStringLiteral("text"), QStringLiteral("selected")})
            if (cell.contains(key))
                entry.insert(key, QJsonValue::fromVariant(cell.value(key)));
        AddLine(out, Rectangle(entry, global, global));
    }
}

void AddTabs(QString &out, const QString &window, const QTabBar *bar)
{
    // A bar whose parent is a QTabWidget takes that widget's name and reports each tab's page
    // name. A bare bar uses its own name and an empty page.
    const auto *tabs = qobject_cast<const QTabWidget *>(bar->parentWidget());
    const QString name = tabs ? tabs->objectName() : bar->objectName();
    for (int i = 0; i < bar->count(); ++i) {
        // Hidden tabs are skipped while index keeps the bar's own numbering, so the written
        // indices can have gaps. checked marks the current tab.
        if (!bar->isTabVisible(i))
            continue;
        const QRect global = GlobalRect(bar, bar->tabRect(i));
        QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("tab")},
                          {QStringLiteral("win"), window},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("class"), QStringLiteral("tab")},
                          {QStringLiteral("index"), i},
                          {QStringLiteral("page"), tabs && tabs->widget(i) ? tabs->widget(i)->objectName() : QString()},
                          {QStringLiteral("text"), WithoutMnemonic(bar->tabText(i))},
                          {QStringLiteral("textw"), bar->fontMetrics().size(Qt::TextSingleLine, WithoutMnemonic(bar->tabText(i))).width()},
                          {QStringLiteral("enabled"), bar->isTabEnabled(i)},
                          {QStringLiteral("checked"), bar->currentIndex() == i}};
        AddLine(out, Rectangle(entry, global, global));
    }
}

void AddWidget(QString &out, const QString &window, const QWidget *widget)
{
    const QRect global = GlobalRect(widget, widget->rect());
    // The visible rectangle is the bounding box of the region where the widget can paint, mapped
    // to the screen like the full rectangle.
    const QRect visible = GlobalRect(widget, widget->visibleRegion().boundingRect());
    QJsonObject entry{{QStringLiteral("kind"), widget->isWindow() ? QStringLiteral("window") : QStringLiteral("widget")},
                      {QStringLiteral("win"), window},
                      {QStringLiteral("name"), NameOf(widget)},
                      {QStringLiteral("path"), PathOf(widget)},
                      {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
                      {QStringLiteral("enabled"), widget->isEnabled()},
                      {QStringLiteral("focus"), widget->hasFocus()}};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        entry[QStringLiteral("checked")] = button->isChecked();
    if (const auto *bar = qobject_cast<const QProgressBar *>(widget)) {
        entry[QStringLiteral("value")] = bar->value();
        entry[QStringLiteral("minimum")] = bar->minimum();
        entry[QStringLiteral("maximum")] = bar->maximum();
    }
    if (widget->isWindow()) {
        entry[QStringLiteral("title")] = widget->windowTitle();
        // modal is true for a widget set modal and for any window whose modality is not NonModal.
        entry[QStringLiteral("modal")] = widget->isModal() || widget->windowModality() != Qt::NonModal;
        entry[QStringLiteral("active")] = widget->isActiveWindow();
        // A message box gets its body as plain text; CaptionOf has no case for message boxes, so
        // nothing below overwrites it.
        if (const auto *box = qobject_cast<const QMessageBox *>(widget))
            entry[QStringLiteral("text")] = PlainText(box->text(), box->textFormat());
    }
    QString text;
    bool singleLine = true;
    if (CaptionOf(widget, text, singleLine)) {
        // A tool button that shows its icon only draws no caption.
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        // Any caption widget other than a tool button counts as drawn.
        const bool drawn = !tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
        entry[QStringLiteral("text")] = text;
        // The width the way widgets measure their captions for their size hints.
        entry[QStringLiteral("textw")] = singleLine && drawn ? widget->fontMetrics().size(Qt::TextSingleLine, text).width() : 0;
    }
    // Written once every field is set. AddWindow adds the widget's action, cell or tab lines right
    // after this one.
    AddLine(out, Rectangle(entry, global, visible));
}

void AddWindow(QString &out, const QWidget *top)
{
    const QString window = top->objectName();
    AddWidget(out, window, top);
    // A top-level menu, a popup shown on its own, lists its items right after its own line.
    if (qobject_cast<const QMenu *>(top))
        AddActions(out, window, top);
    // The search covers all descendants, not only direct children.
    const QList<QWidget *> children = top->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        // A window owned by this one (a dialog of the main window) lists its own widgets.
        if (child->window() != top || !child->isVisible())
            continue;
        AddWidget(out, window, child);
        // A widget gets at most one of the extra kinds, checked in this order. ShownCells is
        // looked up by its signature, so only widgets that declare it are asked.
        if (qobject_cast<const QMenuBar *>(child))
            AddActions(out, window, child);
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(child))
            AddCells(out, window, view);
        else if (const auto *bar = qobject_cast<const QTabBar *>(child))
            AddTabs(out, window, bar);
        else if (child->metaObject()->indexOfMethod("ShownCells()") >= 0)
            AddPaintedCells(out, window, child);
    }
}

void WriteWhole(const QString &path, const QByteArray &bytes)
{
    // The bare window of the journeys links only Qt: the file is ended as SaveFileBytes ends
    // it, through the header alone.
    QSaveFile file(path);
    // A failed open or a short write leaves the file uncommitted, so a reader never sees a partial
    // file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        CommitSaveFile(file);
}

void WriteScreen(const QString &folder)
{
    // The primary screen is the fallback; otherwise the first visible top-level window that has a
    // screen decides.
    QScreen *screen = QGuiApplication::primaryScreen();
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->screen()) {
            screen = top->screen();
            break;
        }
    if (!screen)
        return;
    // Window id 0 grabs the whole screen, not only the program's windows.
    const QPixmap shot = screen->grabWindow(0);
    QSaveFile file(QDir(folder).filePath(QStringLiteral("screen.png")));
    if (file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG"))
        CommitSaveFile(file);
}

// Notes every window shown and first drawn into shown.log.
class TShownLog : public QObject
{
public:
    TShownLog(const QString &folder, QObject *parent) :
        QObject(parent), m_path(QDir(folder).filePath(QStringLiteral("shown.log")))
    {
    }

    // Installed on the application, so it sees every object's events. It always returns false and
    // never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // Only windows are noted on Show; show events of child widgets pass by unrecorded.
            if (widget->isWindow())
                Note("show", widget);
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            // A window that stops being exposed is forgotten, so its next exposure is noted again.
            if (!window->isExposed())
                m_drawn.remove(window);
            else if (!m_drawn.contains(window)) {
                m_drawn.insert(window);
                // Exposure is matched back to the top-level widget that owns the native window. A
                // window with no such widget is tracked but never noted.
                for (const QWidget *top : QApplication::topLevelWidgets())
                    if (top->windowHandle() == window)
                        Note("expose", top);
            }
        }
        return false;
    }

private:
    void Note(const char *what, const QWidget *widget)
    {
        // The log is opened, appended to and closed for each line. If it cannot be opened, the
        // line is dropped.
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        // Unnamed windows appear as '-' so that each line keeps four space-separated fields.
        const QString name = widget->objectName().isEmpty() ? QStringLiteral("-") : widget->objectName();
        file.write(QStringLiteral("%1 %2 %3 %4\n")
                       .arg(QDateTime::currentMSecsSinceEpoch())
                       .arg(QLatin1String(what), name, QLatin1String(widget->metaObject()->className()))
                       .toUtf8());
    }

    QString m_path;
    // Native windows already noted as exposed; a window is removed when it stops being exposed.
    QSet<QWindow *> m_drawn;
};

} // namespace

QString IntrospectionWidgetLines()
{
    QString out;
    // Hidden top-level windows are left out, along with everything in them.
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            AddWindow(out, top);
    return out;
}

bool InstallIntrospection()
{
    const QString folder = qEnvironmentVariable("VX5_INTROSPECT");
    // Refuses when the variable is empty, when no application exists yet, when the bridge is
    // already installed, or when the folder cannot be created.
    if (folder.isEmpty() || !qApp || g_signalPipe[0] >= 0 || !QDir().mkpath(folder))
        return false;
    // Non-blocking keeps the handler's write from stalling, and close-on-exec keeps the sockets
    // out of child processes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    // The notifier belongs to qApp and fires on the GUI thread whenever the read end has bytes.
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [folder] {
        char requests[16];
        // Up to 16 pending requests are taken per activation, and repeated bytes collapse into one
        // write of each file; bytes left over fire the notifier again. A failed read gives n < 0
        // and does nothing.
        const ssize_t n = ::read(g_signalPipe[1], requests, sizeof requests);
        bool widgets = false;
        bool screen = false;
        for (ssize_t i = 0; i < n; ++i)
            (requests[i] == 'w' ? widgets : screen) = true;
        if (widgets)
            WriteWhole(QDir(folder).filePath(QStringLiteral("widgets.json")), IntrospectionWidgetLines().toUtf8());
        if (screen)
            WriteScreen(folder);
    });
    // The notifier and the filter are set up before the handlers, so a signal never arrives with
    // nothing to read its byte.
    qApp->installEventFilter(new TShownLog(folder, qApp));
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume rather than fail.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    // From here on the signals are safe to send.
    WriteWhole(QDir(folder).filePath(QStringLiteral("ready")), QByteArray::number(QCoreApplication::applicationPid()));
    return true;
}
