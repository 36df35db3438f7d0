/*
 * Sets the texts of the program's forms from a language file held as INI text, and fills the
 * program's message table from that file's MSG section. LoadLanguage reads the language's
 * resource, and LoadText puts it into m_ini and replaces every message. Apply then walks a form's
 * children with ForEachOwnedComponent. For each named child it builds one key per letter from
 * KeyLetters and writes the value found in the section through the writer for that letter. Forms
 * nested inside marked with FormClassInfoName are applied at one depth more, so their keys carry
 * an "X<depth><path>.<name>." prefix; keys the section lacks leave the design-time text as it is.
 */
#include "app/Utlanguagechanger.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "app/Udialogs.h"
#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "platform/Ufileio.h"

namespace {

// The section whose numbered keys give the message table.
const QString MsgSection = QStringLiteral("MSG");
// Default for ReadString, used only after ValueExists has said the key is there.
const QString ErrorLoadingText = QStringLiteral("ERROR_LOADING_TEXT");

// Replaces every occurrence of the escape, ignoring case.
QString ReplaceEscape(QString text, const QString &escape, const QString &by)
{
    // A text with no backslash cannot hold either escape, so the replace is skipped for it.
    if (!text.contains(QLatin1Char('\\')))
        return text; // no escape at all: the usual message, taken as it is
    // Case-insensitive, so "\R\N" is turned into a line break just as "\r\n" is.
    return text.replace(escape, by, Qt::CaseInsensitive);
}

// The message number a key of the MSG section names: the decimal text of 0..MessageCount-1
// as QString::number writes it; -1 for any other key.
int MessageNumberOfKey(const QString &key)
{
    // Nine digits at most keeps n below 1,000,000,000, which fits an int. A leading zero is
    // refused so that only the form QString::number writes counts: "93" gives 93, while "093"
    // gives -1.
    if (key.isEmpty() || key.size() > 9 || (key.size() > 1 && key.front() == QLatin1Char('0')))
        return -1;
    int n = 0;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    // A number at or past MessageCount names no message, so the key is ignored.
    return n < MessageCount ? n : -1;
}

// ---- component kinds -----------------------------------------------------------------

QTabWidget *TabWidgetOfPage(const QObject *o)
{
    const auto *w = qobject_cast<const QWidget *>(o);
    if (!w)
        return nullptr;
    // A tab page's parent is the tab widget's inner QStackedWidget, whose parent is the QTabWidget
    // itself.
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    if (!stack)
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
    // A widget that only sits in that stack without being one of the tabs gets no tab text.
    if (!tabs || tabs->indexOf(const_cast<QWidget *>(w)) < 0)
        return nullptr;
    return tabs;
}

// A group box whose items are the radio buttons it holds directly.
QList<QRadioButton *> RadioItems(const QObject *o)
{
    const auto *box = qobject_cast<const QGroupBox *>(o);
    if (!box)
        return {};
    // Only direct children count, so radio buttons inside a group box nested deeper belong to that
    // inner box.
    return box->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QLabel *> StatusPanels(const QObject *o)
{
    const auto *bar = qobject_cast<const QStatusBar *>(o);
    if (!bar)
        return {};
    return bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// The label of an edit that carries its own caption (a labelled edit).
QLabel *EditLabel(const QObject *o)
{
    const auto *edit = qobject_cast<const QLineEdit *>(o);
    if (!edit)
        return nullptr;
    // Searches the whole window for a label whose buddy is this edit, and returns the first one
    // found.
    const QList<QLabel *> labels = edit->window()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy() == edit)
            return label;
    }
    return nullptr;
}

bool HasCaption(const QObject *o)
{
    if (const auto *action = qobject_cast<const QAction *>(o))
        return !action->isSeparator();
    // Separator actions carry no text. Menus, buttons, labels, group boxes, dock widgets and tab
    // pages take a caption through WriteCaption.
    if (qobject_cast<const QMenu *>(o) || qobject_cast<const QAbstractButton *>(o) || qobject_cast<const QLabel *>(o)
        || qobject_cast<const QGroupBox *>(o) || qobject_cast<const QDockWidget *>(o) || TabWidgetOfPage(o))
        return true;
    // Any other top-level widget takes its caption as a window title.
    const auto *w = qobject_cast<const QWidget *>(o);
    return w && w->isWindow();
}

bool HasText(const QObject *o)
{
    // These are the four kinds WriteText can write into.
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QComboBox *>(o)
           || qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QTextEdit *>(o);
}

bool HasHint(const QObject *o)
{
    // Every widget and action can take a tooltip.
    return qobject_cast<const QWidget *>(o) || qobject_cast<const QAction *>(o);
}

// ---- writers -----------------------------------------------------------------------

void WriteCaption(QObject *o, const QString &v)
{
    // The order matters: QMenu must be tested before the plain QWidget fallback, which sets the
    // window title, also for a dock widget. A tab page gets the text of its own tab.
    if (auto *action = qobject_cast<QAction *>(o))
        action->setText(v);
    else if (auto *menu = qobject_cast<QMenu *>(o))
        menu->setTitle(v);
    else if (auto *button = qobject_cast<QAbstractButton *>(o))
        button->setText(v);
    else if (auto *label = qobject_cast<QLabel *>(o))
        label->setText(v);
    else if (auto *box = qobject_cast<QGroupBox *>(o))
        box->setTitle(v);
    else if (QTabWidget *tabs = TabWidgetOfPage(o))
        tabs->setTabText(tabs->indexOf(qobject_cast<QWidget *>(o)), v);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setWindowTitle(v);
}

void WriteText(QObject *o, const QString &v)
{
    // A QLineEdit takes the whole value as its text.
    if (auto *edit = qobject_cast<QLineEdit *>(o)) {
        edit->setText(v);
    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
        // An editable box takes the text; a list box shows it while nothing is chosen.
        if (combo->isEditable())
            combo->setEditText(v);
        else
            combo->setPlaceholderText(v);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(o)) {
        // Both text edits take the value as plain text, so markup in it is not interpreted.
        plain->setPlainText(v);
    } else if (auto *rich = qobject_cast<QTextEdit *>(o)) {
        rich->setPlainText(v);
    }
}

void WriteHint(QObject *o, const QString &v)
{
    if (auto *action = qobject_cast<QAction *>(o))
        action->setToolTip(v);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(v);
}

void WriteItem(QObject *o, QChar letter, int i, const QString &v)
{
    if (letter == QLatin1Char('I')) {
        if (auto *tree = qobject_cast<QTreeWidget *>(o)) {
            // 'I' items are header columns of a tree or table, or the label panels of a status
            // bar, counted by index.
            tree->headerItem()->setText(i, v);
        } else if (auto *table = qobject_cast<QTableWidget *>(o)) {
            // A table column without a header item gets a new one holding the text.
            if (QTableWidgetItem *item = table->horizontalHeaderItem(i))
                item->setText(v);
            else
                table->setHorizontalHeaderItem(i, new QTableWidgetItem(v));
        } else {
            // Panels past the number of labels the status bar holds are ignored.
            const QList<QLabel *> panels = StatusPanels(o);
            if (i < panels.size())
                panels.at(i)->setText(v);
        }
        return;
    }
    // Any other letter reaches here from Apply only as 'S': items of a combo box, a list widget,
    // or the radio buttons of a group box.
    if (auto *combo = qobject_cast<QComboBox *>(o)) {
        combo->setItemText(i, v);
    } else if (auto *list = qobject_cast<QListWidget *>(o)) {
        // Apply passes only i below count, so the item exists.
        list->item(i)->setText(v);
    } else {
        const QList<QRadioButton *> radios = RadioItems(o);
        if (i < radios.size())
            radios.at(i)->setText(v);
    }
}

} // namespace

// ---- key letters -------------------------------------------------------------------

int KeyItemCount(const QObject *component, QChar letter)
{
    // 'I' counts header columns or status-bar panels; 'S' counts selectable items. Apply asks for
    // exactly as many item keys as this returns.
    if (letter == QLatin1Char('I')) {
        if (const auto *tree = qobject_cast<const QTreeWidget *>(component))
            return tree->columnCount();
        if (const auto *table = qobject_cast<const QTableWidget *>(component))
            return table->columnCount();
        return static_cast<int>(StatusPanels(component).size());
    }
    if (letter == QLatin1Char('S')) {
        if (const auto *combo = qobject_cast<const QComboBox *>(component))
            return combo->count();
        if (const auto *list = qobject_cast<const QListWidget *>(component))
            return list->count();
        return static_cast<int>(RadioItems(component).size());
    }
    // Other letters name a single value, not items.
    return 0;
}

QString KeyLetters(const QObject *component)
{
    // The letters always come in the order C T H F I S A B D. For example, a line edit that is
    // some label's buddy gives "THABD", and a non-editable combo box gives "THS".
    QString letters;
    if (!component)
        return letters;
    if (HasCaption(component))
        letters += QLatin1Char('C');
    if (HasText(component))
        letters += QLatin1Char('T');
    if (HasHint(component))
        letters += QLatin1Char('H');
    if (qobject_cast<const QFileDialog *>(component))
        letters += QLatin1Char('F');
    if (qobject_cast<const QTreeWidget *>(component) || qobject_cast<const QTableWidget *>(component)
        || qobject_cast<const QStatusBar *>(component))
        letters += QLatin1Char('I');
    if (qobject_cast<const QComboBox *>(component) || qobject_cast<const QListWidget *>(component)
        || !RadioItems(component).isEmpty())
        letters += QLatin1Char('S');
    // A line edit with a buddy label takes A for the label's text and B for its tooltip.
    if (EditLabel(component))
        letters += QStringLiteral("AB");
    // D is the edit's placeholder text.
    if (qobject_cast<const QLineEdit *>(component))
        letters += QLatin1Char('D');
    return letters;
}

bool NeedsLanguageText(const QObject *component)
{
    if (!component)
        return false;
    // A label that shows a picture needs no text, even though labels have captions.
    if (const auto *label = qobject_cast<const QLabel *>(component)) {
        if (!label->pixmap().isNull())
            return false; // a picture
    }
    if (HasCaption(component))
        return true;
    // A component without a caption needs text only when it has header items or selectable items.
    return KeyItemCount(component, QLatin1Char('I')) > 0 || KeyItemCount(component, QLatin1Char('S')) > 0;
}

bool IsOwnedForm(const QObject *object)
{
    if (!object || !object->isWidgetType())
        return false;
    // The class info must be present in the widget's meta-object; its value is not read.
    return object->metaObject()->indexOfClassInfo(FormClassInfoName) >= 0;
}

QString OwnCaptionKey(const QObject *control)
{
    // The class name without its first letter, after 'C': a class "TMainForm" gives the key
    // "CMainForm".
    return QLatin1Char('C') + QString::fromLatin1(control->metaObject()->className()).mid(1);
}

void ForEachOwnedComponent(QObject *control, const std::function<void(QObject *)> &visit)
{
    if (!control)
        return;
    // Walks in children() order and visits each object before its own children.
    const std::function<void(QObject *)> walk = [&](QObject *parent) {
        const QObjectList children = parent->children();
        for (QObject *child : children) {
            const QString name = child->objectName();
            // Objects named "qt_..." are never visited themselves.
            if (name.startsWith(QLatin1String("qt_"))) {
                // Qt's own parts of a widget (a tab widget's page stack) hold ours; a tab
                // widget's own tab bar holds only Qt's scroll buttons.
                if (!qobject_cast<QTabBar *>(child))
                    walk(child);
                continue;
            }
            // A nested form is visited, but its children are not walked here. Apply handles them
            // in its own call, at one level deeper.
            if (IsOwnedForm(child)) {
                visit(child); // keeps its own level
                continue;
            }
            // An unnamed object cannot form a key, so it is not visited, but its children are
            // still walked.
            if (!name.isEmpty())
                visit(child);
            walk(child);
        }
    };
    walk(control);
}

// ---- changer -----------------------------------------------------------------------

QString LanguageResourcePath(const QString &code)
{
    // The code is upper-cased, so "fr" gives ":/lang/ID_LANGINI_FR.ini".
    return QStringLiteral(":/lang/ID_LANGINI_") + code.toUpper() + QStringLiteral(".ini");
}

QString SystemLanguageCode(const QLocale &locale)
{
    // Only a Polish locale chooses Polish; every other locale, French included, gives "EN".
    return locale.language() == QLocale::Polish ? QStringLiteral("PL") : QStringLiteral("EN");
}

QString LanguageTextFromBytes(const QByteArray &bytes)
{
    QByteArray b = bytes;
    // A leading UTF-8 byte order mark is dropped so it does not become part of the first key.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

void FormatFrameTimeMessages()
{
    // These messages take MinFrameTime. LoadText replaces every message, so this has to run again
    // after each load.
    for (const int n : {93, 295, 192})
        SetMsg(n, FormatMessage(Msg(n), MinFrameTime));
}

QString TLanguageChanger::ProgramIniPath()
{
    // This is empty when the program's path cannot be determined; the constructor then reads
    // nothing.
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        return QString();
    const QFileInfo info(program);
    // The path is the program's folder and base name with ".INI": "/opt/x/editor.bin" gives
    // "/opt/x/editor.INI".
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".INI");
}

TLanguageChanger::TLanguageChanger(const QString &programIniPath)
{
    if (programIniPath.isEmpty())
        return;
    // A missing or unreadable file leaves m_ini as it was. A later LoadText replaces this text
    // with the language's.
    if (QByteArray bytes; QFileInfo::exists(programIniPath) && ReadFileBytes(programIniPath, bytes))
        m_ini.SetText(LanguageTextFromBytes(bytes));
}

std::vector<TLangData> TLanguageChanger::StandardLanguages()
{
    // The list is in the order PL, EN, FR.
    return {
        {QStringLiteral("PL"), QStringLiteral("Polski"), 18, nullptr},
        {QStringLiteral("EN"), QStringLiteral("English"), 19, nullptr},
        {QStringLiteral("FR"), QStringLiteral("Fran\u00E7ais"), 23, nullptr},
    };
}

bool TLanguageChanger::LoadLanguage(const QString &code)
{
    // It returns false without changing anything when the code is empty or there is no resource
    // for it.
    if (code.isEmpty())
        return false;
    QFile file(LanguageResourcePath(code));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Messages are loaded first; the number formatting and Qt's own language follow the same code.
    LoadText(LanguageTextFromBytes(file.readAll()));
    SetMessageNumbers(LanguageLocale(code));
    UseLanguageInQt(code);
    return true;
}

void TLanguageChanger::LoadText(const QString &text)
{
    m_ini.SetText(text);
    // Without a MSG section the message table stays as it was, though m_ini now holds the new
    // text.
    if (!m_ini.SectionExists(MsgSection))
        return;
    // The section's text of every message it names, gathered in one pass over its keys.
    std::vector<const QString *> found(MessageCount, nullptr);
    // The pointers refer to the values ForEachFound passes, and m_ini does not change before the
    // loop below reads them. A number named twice keeps the value visited last.
    m_ini.ForEachFound(MsgSection, [&found](const QString &key, const QString &value) {
        if (const int n = MessageNumberOfKey(key); n >= 0)
            found[static_cast<size_t>(n)] = &value;
    });
    const QString lineBreak = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t");
    for (int i = 0; i < MessageCount; ++i) {
        const QString *given = found[static_cast<size_t>(i)];
        // A missing message takes message 172 as the table holds it at that point. Below 172 that
        // is the previous language's text; above 172 it is the one just set.
        QString value = given ? *given : Msg(172);
        // A literal "\r\n" in the file becomes a CR LF line break, and "\t" becomes a tab.
        value = ReplaceEscape(value, QStringLiteral("\\r\\n"), lineBreak);
        value = ReplaceEscape(value, QStringLiteral("\\t"), tab);
        SetMsg(i, value);
    }
}

void TLanguageChanger::Apply(QObject *control, const QString &section, const QString &path, int depth) const
{
    if (!control)
        return;
    // The control's own caption key has no prefix, at every depth.
    const QString captionKey = OwnCaptionKey(control);
    if (m_ini.ValueExists(section, captionKey))
        WriteCaption(control, m_ini.ReadString(section, captionKey, ErrorLoadingText));

    // The path starts with a '.' per nesting level. With path "" at depth 0, a nested form "Sub"
    // is applied with depth 1 and path ".Sub", giving the level "X1.Sub".
    const QString level = depth > 0 ? QLatin1Char('X') + QString::number(depth) + path : QString();
    ForEachOwnedComponent(control, [&](QObject *component) {
        const QString name = component->objectName();
        if (IsOwnedForm(component))
            Apply(component, section, path + QLatin1Char('.') + name, depth + 1);
        if (name.isEmpty())
            return;
        // At depth 1, a component "Edit1" gets the prefix "X1.Sub.Edit1."; at depth 0 its key is
        // just letter plus name, such as "TEdit1".
        const QString prefix = depth > 0 ? level + QLatin1Char('.') + name + QLatin1Char('.') : QString();
        const QString letters = KeyLetters(component);
        for (const QChar letter : letters) {
            const QString key = prefix + letter + name;
            if (letter == QLatin1Char('I') || letter == QLatin1Char('S')) {
                // Only a combo box's own items can change its current item, so only it is guarded.
                auto *combo = letter == QLatin1Char('S') ? qobject_cast<QComboBox *>(component) : nullptr;
                const int selected = combo ? combo->currentIndex() : -1;
                // Blocking signals keeps item changes and the restored selection from reaching the
                // program's slots; the earlier block state is then put back.
                const bool wasBlocked = combo ? combo->blockSignals(true) : false;
                const int count = KeyItemCount(component, letter);
                for (int i = 0; i < count; ++i) {
                    // Item keys end in the index, such as "SCombo0" and "SCombo1". Keys beyond the
                    // current item count are ignored.
                    const QString itemKey = key + QString::number(i);
                    if (m_ini.ValueExists(section, itemKey))
                        WriteItem(component, letter, i, m_ini.ReadString(section, itemKey, ErrorLoadingText));
                }
                if (combo) {
                    combo->setCurrentIndex(selected);
                    combo->blockSignals(wasBlocked);
                }
                continue;
            }
            // A missing key leaves the component's text as it was designed.
            if (!m_ini.ValueExists(section, key))
                continue;
            const QString value = m_ini.ReadString(section, key, ErrorLoadingText);
            switch (letter.toLatin1()) {
            case 'C':
                WriteCaption(component, value);
                break;
            case 'T':
                WriteText(component, value);
                break;
            case 'H':
                WriteHint(component, value);
                break;
            case 'F':
                // QtFileFilter's result is split on ";;", one name filter per part.
                if (auto *dialog = qobject_cast<QFileDialog *>(component))
                    dialog->setNameFilters(QtFileFilter(value).split(QStringLiteral(";;")));
                break;
            case 'A':
                if (QLabel *label = EditLabel(component))
                    label->setText(value);
                break;
            case 'B':
                if (QLabel *label = EditLabel(component))
                    label->setToolTip(value);
                break;
            case 'D':
                if (auto *edit = qobject_cast<QLineEdit *>(component))
                    edit->setPlaceholderText(value);
                break;
            default:
                break;
            }
        }
    });
}
