/*
 * Supplies the models behind the explorers' folder tree and file list. It provides helpers for the
 * extension filter, the kind text and a natural name order, an icon provider, and a factory for
 * the shared QFileSystemModel. TFolderProxy keeps only folders and one column for the tree.
 * TExplorerListProxy filters entries by extension, and replaces the kind, size, date and
 * column-title texts with message texts. It sorts folders first, then by the sort column, then by
 * natural name. SetExtensions refilters, and RefreshTexts redraws titles and rows after a language
 * change.
 */
#include "editors/explorers/Uexplorermodel.h"

#include "app/Ulanguagefilemodel.h"
#include "model/Ulngstrings.h"

#include <QApplication>
#include <QDateTime>
#include <QStyle>
#include <QDir>
#include <QFileInfo>

namespace {

// Takes the text from the last dot, lower-cased with its dot: "Clip.SWF" gives ".swf" and
// "a.tar.gz" gives ".gz". A name with no dot gives an empty string, and "a." gives ".".
QString ExtensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

// The next run of a name: all digits or no digit at all.
QStringView NextRun(QStringView text, qsizetype &at)
{
    // Needs at < text.size(); NaturalCompare's loop ensures it. In "img10", at 0 gives "img" with
    // at 3, then "10" with at 5.
    const qsizetype start = at;
    const bool digits = text[at].isDigit();
    while (at < text.size() && text[at].isDigit() == digits)
        ++at;
    return text.sliced(start, at - start);
}

} // namespace

// Compares run by run. For "img2" against "img10", "img" equals "img", then "2" loses to "10" on
// length (1 against 2), giving -1. A run of digits against a run without digits goes to the
// collator.
int NaturalCompare(const QString &a, const QString &b, const QCollator &collator)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool aDigits = a[i].isDigit();
        const bool bDigits = b[j].isDigit();
        const QStringView x = NextRun(a, i);
        const QStringView y = NextRun(b, j);
        if (aDigits && bDigits) {
            // Numbers by value: without leading zeros the longer one is larger.
            QStringView u = x;
            QStringView v = y;
            // Keeps at least one digit: "007" becomes "7" and "000" becomes "0".
            while (u.size() > 1 && u.front() == QLatin1Char('0'))
                u = u.sliced(1);
            while (v.size() > 1 && v.front() == QLatin1Char('0'))
                v = v.sliced(1);
            if (u.size() != v.size())
                return u.size() < v.size() ? -1 : 1;
            // With equal lengths, comparing the digits as text matches comparing their values.
            const int c = u.compare(v);
            if (c != 0)
                return c;
            // Equal values such as "07" and "7" tie here, so "a07" and "a7" compare as 0.
            continue;
        }
        const int c = collator.compare(x, y);
        if (c != 0)
            return c;
    }
    // When one name runs out first it is smaller: "img" against "img2" gives -1.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

bool ExplorerAcceptsEntry(const QStringList &extensions, const QString &fileName, bool isFolder)
{
    if (isFolder || extensions.isEmpty())
        return true;
    const QString extension = ExtensionOf(fileName);
    // With a non-empty list, a file without a dot is never shown.
    return !extension.isEmpty() && extensions.contains(extension, Qt::CaseInsensitive);
}

QString ExplorerKindText(const QString &fileName, bool isFolder)
{
    if (isFolder)
        return Msg(MsgExplorerFolder);
    // ".png" becomes "PNG". trimmed drops whitespace at the ends, which matters when a file has no
    // extension and an empty string is filled in.
    const QString extension = ExtensionOf(fileName).mid(1).toUpper();
    return MsgFormat(MsgExplorerFileKind, extension).trimmed();
}

// The style icons are fetched once here, not on every request.
TExplorerIconProvider::TExplorerIconProvider()
    : m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      m_drive(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon))
{
}

QIcon TExplorerIconProvider::icon(IconType type) const
{
    // Drive and Computer share the drive icon; every other type gets the file icon.
    switch (type) {
    case Folder:
        return m_folder;
    case Drive:
    case Computer:
        return m_drive;
    default:
        return m_file;
    }
}

QIcon TExplorerIconProvider::icon(const QFileInfo &info) const
{
    // The root of a file system, such as a drive, gets the drive icon.
    if (info.isRoot())
        return m_drive;
    return info.isDir() ? m_folder : m_file;
}

QFileSystemModel *NewExplorerFileModel(QObject *parent)
{
    auto *model = new QFileSystemModel(parent);
    // One static provider serves every model and lives to the end of the program, because
    // setIconProvider does not take ownership. It is built on the first call.
    static TExplorerIconProvider icons;
    model->setIconProvider(&icons);
    model->setReadOnly(true);
    // No QDir::Hidden: hidden files and folders are not shown.
    model->setFilter(QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot);
    // Rooted at the file-system root, so any folder can be reached and shown.
    model->setRootPath(QDir::rootPath());
    return model;
}

// ---- folder tree ----------------------------------------------------------------------------

TFolderProxy::TFolderProxy(QFileSystemModel *model, QObject *parent) : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(model);
    // A folder shows only when it is a folder itself, not because of its children.
    setRecursiveFilteringEnabled(false);
}

int TFolderProxy::columnCount(const QModelIndex &parent) const
{
    // The tree shows only the name column, or no column while the source has none.
    return QSortFilterProxyModel::columnCount(parent) > 0 ? 1 : 0;
}

bool TFolderProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return m_model->isDir(m_model->index(sourceRow, 0, sourceParent));
}

// ---- file list ------------------------------------------------------------------------------

TExplorerListProxy::TExplorerListProxy(QFileSystemModel *model, QObject *parent)
    : QSortFilterProxyModel(parent), m_model(model)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setSourceModel(model);
    // Rows the model loads or changes later are filtered and sorted again as they arrive.
    setDynamicSortFilter(true);
    sort(FileModelName, Qt::AscendingOrder);
}

void TExplorerListProxy::SetExtensions(const QStringList &extensions)
{
    // An equal list skips the refilter and keeps the views as they are.
    if (extensions == m_extensions)
        return;
    m_extensions = extensions;
    invalidateFilter();
}

bool TExplorerListProxy::IsFolder(const QModelIndex &index) const
{
    return index.isValid() && m_model->isDir(mapToSource(index));
}

QString TExplorerListProxy::FilePath(const QModelIndex &index) const
{
    return index.isValid() ? m_model->filePath(mapToSource(index)) : QString();
}

QModelIndex TExplorerListProxy::IndexOf(const QString &path) const
{
    // A path the model does not hold, or one the filter hides, maps to an invalid index.
    return mapFromSource(m_model->index(path));
}

QVariant TExplorerListProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == FileModelKind) {
        // Taken from the name column, since the kind comes from the file name.
        const QModelIndex source = mapToSource(index).siblingAtColumn(FileModelName);
        return ExplorerKindText(m_model->fileName(source), m_model->isDir(source));
    }
    if (role == Qt::DisplayRole && (index.column() == FileModelSize || index.column() == FileModelDate))
        return LanguageFileModelText(*m_model, mapToSource(index));
    return QSortFilterProxyModel::data(index, role);
}

QVariant TExplorerListProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case FileModelName:
            return Msg(MsgExplorerColumnName);
        case FileModelSize:
            return Msg(MsgExplorerColumnSize);
        case FileModelKind:
            return Msg(MsgExplorerColumnKind);
        case FileModelDate:
            return Msg(MsgExplorerColumnDate);
        default:
            break;
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void TExplorerListProxy::RefreshTexts()
{
    // Tells the views to redraw every column title in the new language.
    const int columns = columnCount();
    if (columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    // The kinds, sizes and dates of the rows (and their order when sorted by kind).
    invalidate();
}

bool TExplorerListProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = m_model->index(sourceRow, 0, sourceParent);
    return ExplorerAcceptsEntry(m_extensions, m_model->fileName(index), m_model->isDir(index));
}

bool TExplorerListProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // QSortFilterProxyModel passes source indexes here, so they go to m_model directly.
    const bool leftFolder = m_model->isDir(left);
    const bool rightFolder = m_model->isDir(right);
    if (leftFolder != rightFolder) {
        // Folders come first in either direction (the proxy reverses the result for a
        // descending sort).
        return sortOrder() == Qt::AscendingOrder ? leftFolder : rightFolder;
    }
    // fileName reads the entry's name column, whatever column the index is of.
    const QString leftName = m_model->fileName(left.siblingAtColumn(FileModelName));
    const QString rightName = m_model->fileName(right.siblingAtColumn(FileModelName));
    switch (left.column()) {
    case FileModelSize: {
        // Folders count as size 0, so among folders the name decides.
        const qint64 a = leftFolder ? 0 : m_model->size(left);
        const qint64 b = rightFolder ? 0 : m_model->size(right);
        if (a != b)
            return a < b;
        break;
    }
    case FileModelKind: {
        const int c = NaturalCompare(ExplorerKindText(leftName, leftFolder), ExplorerKindText(rightName, rightFolder),
                                     m_collator);
        if (c != 0)
            return c < 0;
        break;
    }
    case FileModelDate: {
        const QDateTime a = m_model->lastModified(left);
        const QDateTime b = m_model->lastModified(right);
        if (a != b)
            return a < b;
        break;
    }
    default:
        break;
    }
    const int c = NaturalCompare(leftName, rightName, m_collator);
    // When the natural order ties, as with "a07" and "a7" or "Img" and "img", a plain text
    // comparison keeps the order strict.
    return c != 0 ? c < 0 : leftName < rightName;
}
