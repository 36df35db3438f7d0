#include "app/Utappsettings.h"

#include "model/Utsendblocks.h"
#include "platform/Ufileio.h"
#include "platform/Ufolders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

const QString TrueText = QStringLiteral("true");
const QString FalseText = QStringLiteral("false");

QString BoolText(bool v)
{
    return v ? TrueText : FalseText;
}

// "true" or "false" in any letter case.
bool ParseBool(const QString &text, bool &out)
{
    if (text.compare(TrueText, Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (text.compare(FalseText, Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

bool ParseInt(const QString &text, qint64 min, qint64 max, qint64 &out)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Reads an attribute into a byte field when present; counts a value it cannot use.
void ReadByte(const QDomElement &e, const QString &name, uint8_t max, uint8_t &field, int &bad)
{
    if (!e.hasAttribute(name))
        return;
    qint64 v = 0;
    if (ParseInt(e.attribute(name), 0, max, v))
        field = static_cast<uint8_t>(v);
    else
        ++bad;
}

void ReadBoolAttribute(const QDomElement &e, const QString &name, bool &field, int &bad)
{
    if (!e.hasAttribute(name))
        return;
    if (!ParseBool(e.attribute(name), field))
        ++bad;
}

QDomElement ChildOrAppend(QDomElement &parent, const QString &name)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    return child;
}

// Replaces the element's text by the value (the children of an element whose text is set
// are only its text).
void SetText(QDomElement &e, const QString &text)
{
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    e.appendChild(e.ownerDocument().createTextNode(text));
}

QString Number(int v)
{
    return QString::number(v);
}

constexpr uint8_t MaxLevelIndex = 15;
constexpr uint8_t MaxBackgroundType = 2;
constexpr uint8_t MaxGradientDirection = 1;
constexpr uint8_t MaxModeValue = 4;

const QByteArray DeclarationBytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

// The file's bytes, or an error text and the system's reason.
bool ReadWhole(const QString &path, QByteArray &bytes, QString &error, TSystemError *why = nullptr)
{
    TSystemError reason;
    if (ReadFileBytes(path, bytes, &reason))
        return true;
    error = QStringLiteral("cannot read %1 (error %2)").arg(path).arg(reason.code);
    if (why)
        *why = reason;
    return false;
}

bool Parse(const QByteArray &bytes, QDomDocument &doc, QString &error)
{
    QString message;
    int line = 0;
    int column = 0;
    if (doc.setContent(bytes, &message, &line, &column) && !doc.documentElement().isNull())
        return true;
    if (message.isEmpty())
        message = QStringLiteral("no root element");
    error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    return false;
}

bool SaveBytes(const QString &path, const QByteArray &bytes, QString *error, TSystemError *why = nullptr)
{
    TSystemError reason;
    if (SaveFileBytes(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1 (error %2)").arg(path).arg(reason.code);
    if (why)
        *why = reason;
    return false;
}

QString GuardText(const TEraseGuard &guard)
{
    QByteArray bytes(reinterpret_cast<const char *>(guard.data()), static_cast<qsizetype>(guard.size()));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool ParseGuard(const QString &text, TEraseGuard &guard)
{
    const QString t = text.trimmed();
    if (t.size() != 2 * EraseGuardSize)
        return false;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return false;
    }
    const QByteArray bytes = QByteArray::fromHex(t.toLatin1());
    if (bytes.size() != EraseGuardSize)
        return false;
    for (int i = 0; i < EraseGuardSize; ++i)
        guard[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return true;
}

} // namespace

// ---- Settings --------------------------------------------------------------------------

int TAppSettings::TSpecialFrameSettings::Read(const QDomElement &element)
{
    int bad = 0;
    struct TTextElement
    {
        const char *name;
        bool *showFrame;
        uint8_t *color;
    };
    const TTextElement texts[] = {
        {"Time", &TimeShowFrame, &TimeColor},
        {"Date", &DateShowFrame, &DateColor},
        {"Temp", &TempShowFrame, &TempColor},
    };
    for (const TTextElement &t : texts) {
        const QDomElement e = element.firstChildElement(QString::fromLatin1(t.name));
        if (e.isNull())
            continue;
        ReadBoolAttribute(e, QStringLiteral("ShowFrame"), *t.showFrame, bad);
        ReadByte(e, QStringLiteral("Color"), MaxLevelIndex, *t.color, bad);
    }

    const QDomElement clock = element.firstChildElement(QStringLiteral("Clock"));
    if (!clock.isNull()) {
        ReadByte(clock, QStringLiteral("FrameColor"), MaxLevelIndex, ClockFrameColor, bad);
        ReadByte(clock, QStringLiteral("HourColor"), MaxLevelIndex, ClockHourColor, bad);
        ReadByte(clock, QStringLiteral("MinuteColor"), MaxLevelIndex, ClockMinuteColor, bad);
        ReadByte(clock, QStringLiteral("SecondColor"), MaxLevelIndex, ClockSecondColor, bad);
    }

    const QDomElement bg = element.firstChildElement(QStringLiteral("Background"));
    if (!bg.isNull()) {
        ReadByte(bg, QStringLiteral("Type"), MaxBackgroundType, Background.Type, bad);
        ReadByte(bg, QStringLiteral("Color1"), MaxLevelIndex, Background.Color1, bad);
        ReadByte(bg, QStringLiteral("Color2"), MaxLevelIndex, Background.Color2, bad);
        ReadByte(bg, QStringLiteral("GradientDirection"), MaxGradientDirection, Background.GradientDirection, bad);
        ReadByte(bg, QStringLiteral("Color3"), MaxLevelIndex, Background.Color3, bad);
        ReadByte(bg, QStringLiteral("PictureDisplayMode"), 255, Background.PictureDisplayMode, bad);
        if (bg.hasAttribute(QStringLiteral("PicturePath")))
            Background.PicturePath = bg.attribute(QStringLiteral("PicturePath"));
        ReadByte(bg, QStringLiteral("PictureBackground"), MaxLevelIndex, Background.PictureBackground, bad);
    }

    const QDomElement repeat = element.firstChildElement(QStringLiteral("EmptyFrameRepeatQuestion"));
    if (!repeat.isNull() && !ParseBool(repeat.text().trimmed(), EmptyFrameRepeatQuestion))
        ++bad;
    return bad;
}

void TAppSettings::TSpecialFrameSettings::Write(QDomElement &element) const
{
    QDomElement time = ChildOrAppend(element, QStringLiteral("Time"));
    time.setAttribute(QStringLiteral("ShowFrame"), BoolText(TimeShowFrame));
    time.setAttribute(QStringLiteral("Color"), Number(TimeColor));

    QDomElement date = ChildOrAppend(element, QStringLiteral("Date"));
    date.setAttribute(QStringLiteral("ShowFrame"), BoolText(DateShowFrame));
    date.setAttribute(QStringLiteral("Color"), Number(DateColor));

    QDomElement temp = ChildOrAppend(element, QStringLiteral("Temp"));
    temp.setAttribute(QStringLiteral("ShowFrame"), BoolText(TempShowFrame));
    temp.setAttribute(QStringLiteral("Color"), Number(TempColor));

    QDomElement clock = ChildOrAppend(element, QStringLiteral("Clock"));
    clock.setAttribute(QStringLiteral("FrameColor"), Number(ClockFrameColor));
    clock.setAttribute(QStringLiteral("HourColor"), Number(ClockHourColor));
    clock.setAttribute(QStringLiteral("MinuteColor"), Number(ClockMinuteColor));
    clock.setAttribute(QStringLiteral("SecondColor"), Number(ClockSecondColor));

    QDomElement bg = ChildOrAppend(element, QStringLiteral("Background"));
    bg.setAttribute(QStringLiteral("Type"), Number(Background.Type));
    bg.setAttribute(QStringLiteral("Color1"), Number(Background.Color1));
    bg.setAttribute(QStringLiteral("Color2"), Number(Background.Color2));
    bg.setAttribute(QStringLiteral("GradientDirection"), Number(Background.GradientDirection));
    bg.setAttribute(QStringLiteral("Color3"), Number(Background.Color3));
    bg.setAttribute(QStringLiteral("PictureDisplayMode"), Number(Background.PictureDisplayMode));
    bg.setAttribute(QStringLiteral("PicturePath"), Background.PicturePath);
    bg.setAttribute(QStringLiteral("PictureBackground"), Number(Background.PictureBackground));

    QDomElement repeat = ChildOrAppend(element, QStringLiteral("EmptyFrameRepeatQuestion"));
    SetText(repeat, BoolText(EmptyFrameRepeatQuestion));
}

int TAppSettings::Read(const QDomElement &element)
{
    int bad = 0;
    const QDomElement special = element.firstChildElement(QStringLiteral("SpecialFrameAdvancedSettings"));
    if (!special.isNull())
        bad += SpecialFrame.Read(special);

    const QDomElement lang = element.firstChildElement(QStringLiteral("LangId"));
    if (!lang.isNull())
        LangId = lang.text();

    const QDomElement guard = element.firstChildElement(QStringLiteral("EraseGuard"));
    if (!guard.isNull() && !ParseGuard(guard.text(), EraseGuard))
        ++bad;

    const QDomElement codePage = element.firstChildElement(QStringLiteral("DeviceCodePage"));
    if (!codePage.isNull()) {
        const QString name = codePage.text().trimmed();
        eDeviceCodePage known = dcpWindows1252;
        if (name.isEmpty() || DeviceCodePageFromName(name, known))
            DeviceCodePage = name.toLower();
        else
            ++bad;
    }
    return bad;
}

void TAppSettings::Write(QDomElement &element) const
{
    QDomElement special = ChildOrAppend(element, QStringLiteral("SpecialFrameAdvancedSettings"));
    SpecialFrame.Write(special);
    if (!LangId.isEmpty()) {
        QDomElement lang = ChildOrAppend(element, QStringLiteral("LangId"));
        SetText(lang, LangId);
    }
    if (EraseGuard != DefaultEraseGuard) {
        QDomElement guard = ChildOrAppend(element, QStringLiteral("EraseGuard"));
        SetText(guard, GuardText(EraseGuard));
    }
    if (!DeviceCodePage.isEmpty()) {
        QDomElement codePage = ChildOrAppend(element, QStringLiteral("DeviceCodePage"));
        SetText(codePage, DeviceCodePage);
    }
}

// ---- config.xml ------------------------------------------------------------------------

namespace {

// DefaultSettings with all six attributes readable and in range.
bool ReadDefaults(const QDomElement &e, TDefaultSettings &out)
{
    static const char *const names[] = {"BoardType", "DisplayType", "Height", "Width", "Mode", "Halves"};
    for (const char *name : names)
        if (!e.hasAttribute(QString::fromLatin1(name)))
            return false;

    TDefaultSettings d;
    qint64 width = 0;
    qint64 height = 0;
    qint64 displayType = 0;
    qint64 boardType = 0;
    qint64 mode = 0;
    if (!ParseInt(e.attribute(QStringLiteral("Width")), 1, MaxModulesPerSide, width)
        || !ParseInt(e.attribute(QStringLiteral("Height")), 1, MaxModulesPerSide, height)
        || !ParseInt(e.attribute(QStringLiteral("DisplayType")), 0, 255, displayType)
        || !ParseInt(e.attribute(QStringLiteral("BoardType")), 0, 255, boardType)
        || !ParseInt(e.attribute(QStringLiteral("Mode")), 0, MaxModeValue, mode)
        || !ParseBool(e.attribute(QStringLiteral("Halves")), d.Halves))
        return false;
    if (displayType > 3 && displayType != 255)
        return false;
    if (!IsKnownBoardType(static_cast<int>(boardType)) && boardType != BoardTypeNone)
        return false;
    d.Width = static_cast<int>(width);
    d.Height = static_cast<int>(height);
    d.DisplayType = static_cast<uint8_t>(displayType);
    d.BoardType = static_cast<eBoardType>(boardType);
    d.Mode = static_cast<uint8_t>(mode);
    out = d;
    return true;
}

// The declaration is written by hand; the one the file had is dropped, whatever encoding it
// named, since the file is written in UTF-8.
void RemoveDeclaration(QDomDocument &doc)
{
    for (QDomNode n = doc.firstChild(); !n.isNull();) {
        const QDomNode next = n.nextSibling();
        if (n.isProcessingInstruction() && n.toProcessingInstruction().target() == QStringLiteral("xml"))
            doc.removeChild(n);
        n = next;
    }
}

// The order in which the attributes of the elements we write are saved, by the element's
// path from the root. The DOM keeps attributes in a hash whose order changes from run to
// run, so config.xml is written by us: our attributes in this order, then any others the
// file holds, sorted by name. Elements stay in document order.
struct TAttributeOrder
{
    const char *path;
    std::vector<const char *> names;
};

const std::vector<TAttributeOrder> &ConfigAttributeOrder()
{
    static const std::vector<TAttributeOrder> table = {
        {"KRVWT5", {"ver"}},
        {"KRVWT5/DefaultSettings", {"Width", "Height", "DisplayType", "BoardType", "Mode", "Halves"}},
        {"KRVWT5/AppSettings/SpecialFrameAdvancedSettings/Time", {"ShowFrame", "Color"}},
        {"KRVWT5/AppSettings/SpecialFrameAdvancedSettings/Date", {"ShowFrame", "Color"}},
        {"KRVWT5/AppSettings/SpecialFrameAdvancedSettings/Temp", {"ShowFrame", "Color"}},
        {"KRVWT5/AppSettings/SpecialFrameAdvancedSettings/Clock",
         {"FrameColor", "HourColor", "MinuteColor", "SecondColor"}},
        {"KRVWT5/AppSettings/SpecialFrameAdvancedSettings/Background",
         {"Type", "Color1", "Color2", "GradientDirection", "Color3", "PictureDisplayMode", "PicturePath",
          "PictureBackground"}},
    };
    return table;
}

void WriteAttributes(QXmlStreamWriter &w, const QDomElement &e, const QString &path)
{
    const QDomNamedNodeMap map = e.attributes();
    QStringList others;
    others.reserve(map.count());
    for (int i = 0; i < map.count(); ++i)
        others.append(map.item(i).nodeName());

    for (const TAttributeOrder &order : ConfigAttributeOrder()) {
        if (path != QLatin1String(order.path))
            continue;
        for (const char *name : order.names) {
            const QString n = QString::fromLatin1(name);
            if (others.removeOne(n))
                w.writeAttribute(n, e.attribute(n));
        }
        break;
    }
    std::sort(others.begin(), others.end());
    for (const QString &n : others)
        w.writeAttribute(n, e.attribute(n));
}

// A node that is not an element.
void WriteLeaf(QXmlStreamWriter &w, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::TextNode: {
        // The writer drops carriage returns from text; they go as character references,
        // which read back as themselves.
        const QStringList parts = node.nodeValue().split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            if (!parts[i].isEmpty())
                w.writeCharacters(parts[i]);
        }
        break;
    }
    case QDomNode::CDATASectionNode:
        w.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        w.writeComment(node.nodeValue());
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        w.writeProcessingInstruction(pi.target(), pi.data());
        break;
    }
    case QDomNode::EntityReferenceNode:
        w.writeEntityReference(node.nodeName());
        break;
    default:
        break;
    }
}

// The document type declaration as the file writes it ("<!DOCTYPE ...>"), or an empty text.
// Taken from the bytes, because the document model keeps only the part of the name after a
// colon, and a declaration written from it ("<!DOCTYPE 5>" for "KRVW:5") does not parse.
QString DocumentTypeText(const QByteArray &bytes)
{
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            return r.text().toString().trimmed();
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return QString();
        default:
            break;
        }
    }
    return QString();
}

// The bytes of config.xml: the declaration, then the document's nodes in document order
// without whitespace between them. Walks the tree without recursion, so nesting depth in a
// damaged or foreign file does not matter. `complete` is set false when the writer met a
// character that XML in UTF-8 cannot hold: it leaves a control character out, and after a lone
// surrogate it loses the names of the elements it still has to write.
QByteArray ConfigFileBytes(const QDomDocument &doc, const QString &documentType, bool *complete = nullptr)
{
    QByteArray body;
    {
        QXmlStreamWriter w(&body);
        w.setAutoFormatting(false);
        if (!documentType.isEmpty())
            w.writeDTD(documentType);
        QStringList open; // tag names of the elements written but not yet closed
        QDomNode n = doc.firstChild();
        while (!n.isNull()) {
            if (n.isElement()) {
                const QDomElement e = n.toElement();
                open.append(e.tagName());
                w.writeStartElement(e.tagName());
                WriteAttributes(w, e, open.join(QLatin1Char('/')));
                if (e.hasChildNodes()) {
                    n = e.firstChild();
                    continue;
                }
                w.writeEndElement();
                open.removeLast();
            } else {
                WriteLeaf(w, n);
            }
            // Close the elements whose last child this was.
            while (n.nextSibling().isNull() && !open.isEmpty()) {
                n = n.parentNode();
                w.writeEndElement();
                open.removeLast();
            }
            n = n.nextSibling();
        }
        if (complete)
            *complete = !w.hasError();
    }
    return DeclarationBytes + body;
}

// What a parsed config.xml holds: its settings read over `settings`.
TConfigReadResult ReadConfigDocument(const QDomDocument &doc, TAppSettings &settings)
{
    TConfigReadResult result;
    result.state = eFileState::Read;
    const QDomElement root = doc.documentElement();
    const QDomElement defaults = root.firstChildElement(QStringLiteral("DefaultSettings"));
    if (!defaults.isNull())
        result.parametersKnown = ReadDefaults(defaults, result.defaults);

    const QDomElement app = root.firstChildElement(QStringLiteral("AppSettings"));
    if (!app.isNull())
        result.badValues = settings.Read(app);
    return result;
}

// Parses config.xml and takes it only when its document, written back as it is, reads again
// to the same values. A file in another encoding (UTF-16, UTF-7) can carry characters that
// XML in UTF-8 cannot, lone surrogates, in a value or in content the program does not know:
// such a file is damaged, as one that does not parse, and is never updated in place.
bool ParseConfig(const QByteArray &bytes, QDomDocument &doc, QString &error)
{
    if (!Parse(bytes, doc, error))
        return false;
    RemoveDeclaration(doc); // written anew, in UTF-8
    bool complete = false;
    const QByteArray written = ConfigFileBytes(doc, DocumentTypeText(bytes), &complete);
    QDomDocument again;
    QString ignored;
    if (complete && Parse(written, again, ignored)) {
        TAppSettings read;
        TAppSettings readAgain;
        const TConfigReadResult first = ReadConfigDocument(doc, read);
        const TConfigReadResult second = ReadConfigDocument(again, readAgain);
        if (read == readAgain && first.parametersKnown == second.parametersKnown && first.defaults == second.defaults)
            return true;
    }
    error = complete ? QStringLiteral("the document does not read the same once written back")
                     : QStringLiteral("the document holds characters that XML in UTF-8 cannot hold");
    return false;
}

} // namespace

TConfigReadResult ReadConfigBytes(const QByteArray &bytes, TAppSettings &settings)
{
    QDomDocument doc;
    QString error;
    if (!ParseConfig(bytes, doc, error)) {
        TConfigReadResult result;
        result.state = eFileState::Damaged;
        result.error = error;
        return result;
    }
    return ReadConfigDocument(doc, settings);
}

TConfigReadResult ReadConfigFile(const QString &path, TAppSettings &settings)
{
    TConfigReadResult result;
    if (!QFileInfo::exists(path))
        return result;

    try {
        QByteArray bytes;
        if (!ReadWhole(path, bytes, result.error, &result.why)) {
            result.state = eFileState::Damaged;
            return result;
        }
        result = ReadConfigBytes(bytes, settings);
    } catch (const std::bad_alloc &) {
        TConfigReadResult failed;
        failed.state = eFileState::NoMemory;
        return failed;
    }
    if (result.state == eFileState::Damaged) {
        const QString kept = path + DamagedFileSuffix;
        if (KeepCopyOf(path, kept)) {
            QFile::remove(path);
            result.keptAs = kept;
        }
    }
    return result;
}

QByteArray ConfigFileBytes(const QByteArray *existing, const TDefaultSettings &defaults,
                           const TAppSettings &settings, const QString &version, QString *backupSuffix)
{
    QDomDocument doc;
    QString documentType; // of the file kept and updated
    if (backupSuffix)
        backupSuffix->clear();
    if (existing) {
        QString error;
        QString suffix;
        if (!ParseConfig(*existing, doc, error))
            suffix = DamagedFileSuffix;
        else if (doc.documentElement().tagName() != SettingsRootName)
            suffix = BackupFileSuffix; // adding our root beside another would leave two
        if (!suffix.isEmpty()) {
            if (backupSuffix)
                *backupSuffix = suffix;
            doc = QDomDocument();
        } else {
            documentType = DocumentTypeText(*existing);
        }
    }
    RemoveDeclaration(doc);

    QDomElement root = doc.documentElement();
    if (root.isNull())
        root = doc.appendChild(doc.createElement(SettingsRootName)).toElement();
    root.setAttribute(QStringLiteral("ver"), version);

    QDomElement ds = ChildOrAppend(root, QStringLiteral("DefaultSettings"));
    ds.setAttribute(QStringLiteral("Width"), QString::number(static_cast<uint32_t>(defaults.Width)));
    ds.setAttribute(QStringLiteral("Height"), QString::number(static_cast<uint32_t>(defaults.Height)));
    ds.setAttribute(QStringLiteral("DisplayType"), Number(defaults.DisplayType));
    ds.setAttribute(QStringLiteral("BoardType"), Number(defaults.BoardType));
    ds.setAttribute(QStringLiteral("Mode"), Number(defaults.Mode));
    ds.setAttribute(QStringLiteral("Halves"), BoolText(defaults.Halves));

    QDomElement app = ChildOrAppend(root, QStringLiteral("AppSettings"));
    settings.Write(app);
    return ConfigFileBytes(doc, documentType);
}

namespace {

// What config.xml holds now, for a write over it: null when there is no file; empty when it
// cannot be read, which the write takes as damaged and keeps aside.
std::optional<QByteArray> ExistingConfigBytes(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QByteArray existing;
    QString error;
    if (!ReadWhole(path, existing, error))
        existing.clear();
    return existing;
}

// WriteConfigFile over the file's bytes as just read (ExistingConfigBytes).
TConfigWriteResult WriteConfigOver(const QString &path, const std::optional<QByteArray> &existing,
                                   const TDefaultSettings &defaults, const TAppSettings &settings,
                                   const QString &version)
{
    TConfigWriteResult result;
    const QString folder = QFileInfo(path).absolutePath();
    if (!EnsureFolder(folder, &result.why)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return result;
    }

    QString suffix;
    const QByteArray bytes = ConfigFileBytes(existing ? &*existing : nullptr, defaults, settings, version, &suffix);
    if (!suffix.isEmpty()) {
        const QString backup = path + suffix;
        if (!KeepCopyOf(path, backup, &result.why)) {
            result.error = QStringLiteral("cannot keep a copy of %1").arg(path);
            return result;
        }
        result.backup = backup;
    }
    result.ok = SaveBytes(path, bytes, &result.error, &result.why);
    return result;
}

} // namespace

TConfigWriteResult WriteConfigFile(const QString &path, const TDefaultSettings &defaults,
                                   const TAppSettings &settings, const QString &version)
{
    return WriteConfigOver(path, ExistingConfigBytes(path), defaults, settings, version);
}

// ---- displays.xml ----------------------------------------------------------------------

namespace {

// How many more display entries may be read before one fails as when memory runs out; below
// 0 none fails.
std::atomic<int> EntriesBeforeFailure{-1};

// Marks the allocations of an entry: throws std::bad_alloc where a test asked for it.
void EntryAllocating()
{
    if (EntriesBeforeFailure.load(std::memory_order_relaxed) >= 0
        && EntriesBeforeFailure.fetch_sub(1, std::memory_order_relaxed) == 0)
        throw std::bad_alloc();
}

// The longest version text a display-list file is taken to carry in its root when its size is
// weighed before it is written.
constexpr int VersionAllowance = 64;

// A device that only counts the bytes written to it.
class TByteCounter : public QIODevice
{
public:
    qint64 Count() const { return m_count; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        m_count += length;
        return length;
    }

private:
    qint64 m_count = 0;
};

// The entries of the Displays element the reader stands on, read into `read` (the ones that
// cannot be read counted and the first of them kept in the result); the reader ends on the
// element's end. False, with the reader left inside, at the entry beyond MaxDisplayEntries.
bool ReadDisplayEntries(QXmlStreamReader &reader, std::vector<TVX5Display> &read, TDisplaysReadResult &result)
{
    int entries = 0;
    // A new display for each node read; one that fails leaves it new for the next.
    TVX5Display display;
    while (reader.readNextStartElement()) {
        if (++entries > MaxDisplayEntries)
            return false;
        EntryAllocating();
        const bool kept = result.skipped < SkippedDisplaysKept;
        const QString element = kept ? reader.qualifiedName().toString() : QString();
        const QXmlStreamAttributes attributes = kept ? reader.attributes() : QXmlStreamAttributes();
        TDisplayNodeFault fault;
        if (display.ReadXml(reader, &fault)) {
            read.push_back(std::exchange(display, TVX5Display()));
        } else if (!reader.hasError()) {
            if (kept)
                result.firstSkipped.push_back({element, attributes.value(QStringLiteral("Name")).toString(), fault});
            ++result.skipped;
        }
    }
    return true;
}

// The digest of a display-list file beyond MaxDisplaysFileBytes, which is never read: its
// size and time.
QByteArray UnreadFileDigest(const QFileInfo &info)
{
    return QStringLiteral("size %1, time %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()).toLatin1();
}

} // namespace

void FailDisplayEntryAllocation(int passes)
{
    EntriesBeforeFailure.store(passes, std::memory_order_relaxed);
}

namespace {

TDisplaysReadResult ReadDisplaysBytesOrThrow(const QByteArray &bytes, std::vector<TVX5Display> &list)
{
    // One pass of a stream reader over the whole document: a document tree costs far more
    // time and memory than the displays it holds. Namespaces are not looked at: element and
    // attribute names are taken as they stand, prefix and all.
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    TDisplaysReadResult result;
    std::vector<TVX5Display> read;
    bool listSeen = false;
    if (reader.readNextStartElement()) {
        // The root, whatever its name; the first Displays child holds the entries.
        while (reader.readNextStartElement()) {
            if (listSeen || reader.qualifiedName() != QLatin1String("Displays")) {
                reader.skipCurrentElement();
                continue;
            }
            listSeen = true;
            if (!ReadDisplayEntries(reader, read, result)) {
                TDisplaysReadResult refused;
                refused.state = eFileState::TooLarge;
                return refused;
            }
        }
    }
    // The rest of the document must be well-formed too.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        TDisplaysReadResult damaged;
        damaged.state = eFileState::Damaged;
        damaged.error = QStringLiteral("%1 (line %2, column %3)")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber());
        return damaged;
    }
    result.state = eFileState::Read;
    result.appended = static_cast<int>(read.size());
    // Room first: the moves that follow cannot fail, so the list takes all or nothing.
    list.reserve(list.size() + read.size());
    list.insert(list.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return result;
}

TDisplaysReadResult NoMemoryResult()
{
    TDisplaysReadResult result;
    result.state = eFileState::NoMemory;
    return result;
}

} // namespace

TDisplaysReadResult ReadDisplaysBytes(const QByteArray &bytes, std::vector<TVX5Display> &list)
{
    // What was read so far goes with the exception: the list is touched only at the end.
    try {
        return ReadDisplaysBytesOrThrow(bytes, list);
    } catch (const std::bad_alloc &) {
        return NoMemoryResult();
    }
}

TDisplaysReadResult ReadDisplaysFile(const QString &path, std::vector<TVX5Display> &list)
{
    TDisplaysReadResult result;
    const QFileInfo info(path);
    if (!info.exists())
        return result;
    if (info.size() > MaxDisplaysFileBytes) {
        result.state = eFileState::TooLarge;
        result.digest = UnreadFileDigest(info);
        return result;
    }

    QByteArray bytes;
    try {
        if (!ReadWhole(path, bytes, result.error, &result.why)) {
            result.state = eFileState::Damaged;
            return result;
        }
    } catch (const std::bad_alloc &) {
        return NoMemoryResult(); // the bytes did not fit: what the file holds stays unknown
    }
    result = ReadDisplaysBytes(bytes, list);
    result.digest = BytesDigest(bytes);
    return result;
}

namespace {

// Writes a display-list file's elements, the entries of each part in turn numbered on from
// the last; after each entry, `written(display)` says whether to go on. Whether it went to
// the end.
template <class TWritten>
bool WriteDisplaysElements(QXmlStreamWriter &w, const QString &version,
                           std::initializer_list<const std::vector<TVX5Display> *> parts, TWritten written)
{
    w.setAutoFormatting(false);
    w.writeStartElement(SettingsRootName);
    w.writeAttribute(QStringLiteral("ver"), version);
    w.writeStartElement(QStringLiteral("Displays"));
    size_t number = 0;
    for (const std::vector<TVX5Display> *part : parts) {
        for (const TVX5Display &display : *part) {
            w.writeStartElement(QStringLiteral("Display") + QString::number(++number));
            display.WriteXml(w);
            w.writeEndElement();
            if (!written(display))
                return false;
        }
    }
    w.writeEndElement();
    w.writeEndElement();
    return true;
}

} // namespace

bool DisplaysFileTakes(const std::vector<TVX5Display> &list, const std::vector<TVX5Display> &added, int maxEntries,
                       qint64 maxBytes)
{
    if (list.size() + added.size() > static_cast<size_t>(std::max(0, maxEntries)))
        return false;
    // The file as DisplaysFileBytes writes it, weighed entry by entry without being made.
    TByteCounter counter;
    counter.open(QIODevice::WriteOnly);
    qint64 checkMarks = 0; // "true" is one byte shorter than "false"
    const auto fits = [&] { return DeclarationBytes.size() + counter.Count() + checkMarks <= maxBytes; };
    QXmlStreamWriter w(&counter);
    return WriteDisplaysElements(w, QString(VersionAllowance, QLatin1Char('9')), {&list, &added},
                                 [&](const TVX5Display &display) {
                                     checkMarks += display.Checked ? 1 : 0;
                                     return fits();
                                 })
           && fits();
}

QByteArray DisplaysFileBytes(const std::vector<TVX5Display> &list, const QString &version)
{
    QByteArray body;
    {
        QXmlStreamWriter w(&body);
        WriteDisplaysElements(w, version, {&list}, [](const TVX5Display &) { return true; });
    }
    return DeclarationBytes + body;
}

bool WriteDisplaysFile(const QString &path, const std::vector<TVX5Display> &list, const QString &version,
                       QString *error, TSystemError *why)
{
    return SaveBytes(path, DisplaysFileBytes(list, version), error, why);
}

bool KeepCopyOf(const QString &path, const QString &copyPath, TSystemError *why)
{
    QByteArray bytes;
    QString error;
    if (!ReadWhole(path, bytes, error, why))
        return false;
    return SaveBytes(copyPath, bytes, nullptr, why);
}

// ---- Two running copies ------------------------------------------------------------------

namespace {

// Takes the lock beside a settings file. False only when another running copy held it for
// the whole short try; a lock that cannot be made at all (a folder without rights) is left
// to the write, which then reports the system's reason.
bool LockBeside(QLockFile &lock)
{
    lock.setStaleLockTime(SettingsLockStaleMs);
    return lock.tryLock(SettingsLockTryMs) || lock.error() != QLockFile::LockFailedError;
}

// The own value when it changed, else the file's; fileBefore is null when the file's value
// was not known then.
template <typename T>
T MergedPart(const T &ownBefore, const T &own, const T *fileBefore, const T &file, int &conflicts)
{
    if (own == ownBefore)
        return file;
    if ((!fileBefore || file != *fileBefore) && file != own)
        ++conflicts;
    return own;
}

// What a file holds, as FileDigest tells it, and the bytes read for that (none for a file
// that is missing, beyond MaxDisplaysFileBytes or not readable; then why it was not read).
struct TFileSeen
{
    std::optional<QByteArray> digest;
    std::optional<QByteArray> bytes;
    TSystemError why;
};

TFileSeen SeeFile(const QString &path)
{
    TFileSeen seen;
    const QFileInfo info(path);
    if (!info.exists()) {
        seen.digest = QByteArray();
    } else if (info.size() > MaxDisplaysFileBytes) {
        seen.digest = UnreadFileDigest(info);
    } else if (QByteArray bytes; ReadFileBytes(path, bytes, &seen.why)) {
        seen.digest = BytesDigest(bytes);
        seen.bytes = std::move(bytes);
    }
    return seen;
}

} // namespace

QByteArray BytesDigest(const QByteArray &bytes)
{
    // Only to tell that the file changed, never to trust it: the fastest of Qt's digests.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

std::optional<QByteArray> FileDigest(const QString &path)
{
    return SeeFile(path).digest;
}

TDisplaysSaveResult SaveDisplaysFileChecked(const QString &path, const std::vector<TVX5Display> &list,
                                            const QString &version, const QByteArray &known, bool keepCopy)
{
    TDisplaysSaveResult result;
    result.failedPath = path;
    QLockFile lock(path + LockFileSuffix);
    if (!LockBeside(lock)) {
        result.heldElsewhere = true;
        return result;
    }
    const TFileSeen now = SeeFile(path);
    if (now.why.Reason() == eSystemReason::NotRegularFile) {
        // A named pipe or a device under the list's name is no list: never replaced.
        result.why = now.why;
        return result;
    }
    if (now.digest && *now.digest != known) {
        result.outcome = eDisplaysSaved::Changed;
        result.failedPath.clear();
        return result;
    }
    if (keepCopy && QFileInfo::exists(path)) {
        // The copy is made of the bytes just read for the digest; a file that was not read
        // for it is copied from the disk.
        const QString copyPath = path + BackupFileSuffix;
        if (now.bytes ? !SaveBytes(copyPath, *now.bytes, nullptr, &result.why)
                      : !KeepCopyOf(path, copyPath, &result.why)) {
            // Writing now would lose what the copy is kept for.
            result.failedPath = copyPath;
            return result;
        }
    }
    const QByteArray bytes = DisplaysFileBytes(list, version);
    if (!SaveBytes(path, bytes, nullptr, &result.why))
        return result;
    result.outcome = eDisplaysSaved::Written;
    result.failedPath.clear();
    result.digest = BytesDigest(bytes);
    return result;
}

TConfigMerge MergeConfig(const TConfigBase &base, const TConfigValues &own, const TConfigValues &file)
{
    TConfigMerge merge;
    const TConfigValues *before = base.file ? &*base.file : nullptr;
    const auto part = [&](auto member) {
        merge.values.settings.*member =
            MergedPart(base.own.settings.*member, own.settings.*member, before ? &(before->settings.*member) : nullptr,
                       file.settings.*member, merge.conflicts);
    };
    part(&TAppSettings::SpecialFrame);
    part(&TAppSettings::LangId);
    part(&TAppSettings::EraseGuard);
    part(&TAppSettings::DeviceCodePage);
    merge.values.defaults = MergedPart(base.own.defaults, own.defaults, before ? &before->defaults : nullptr,
                                       file.defaults, merge.conflicts);
    return merge;
}

TConfigWriteResult WriteConfigFileMerged(const QString &path, const TConfigValues &own, TConfigBase &base,
                                         const QString &version, int *conflicts)
{
    QLockFile lock(path + LockFileSuffix);
    if (!LockBeside(lock)) {
        TConfigWriteResult busy;
        busy.error = QStringLiteral("%1 is held by another running copy").arg(path);
        busy.heldElsewhere = true;
        return busy;
    }
    TConfigMerge merge{own, 0};
    // Read once: merged from, then written over.
    const std::optional<QByteArray> existing = ExistingConfigBytes(path);
    if (existing) {
        TConfigValues file;
        const TConfigReadResult read = ReadConfigBytes(*existing, file.settings);
        if (read.state == eFileState::Read) {
            if (read.parametersKnown)
                file.defaults = read.defaults;
            merge = MergeConfig(base, own, file);
        }
    }
    // The file always holds composition parameters: this copy's when neither knew any.
    TConfigValues written = merge.values;
    if (!written.defaults)
        written.defaults = own.defaults.value_or(TDefaultSettings{});
    const TConfigWriteResult result = WriteConfigOver(path, existing, *written.defaults, written.settings, version);
    if (result.ok) {
        base.file = written;
        base.own = own;
    }
    if (conflicts)
        *conflicts = merge.conflicts;
    return result;
}
