/*
 * Finds help pages among the resources under :/help and shows them in a tool window that stays on
 * top. HelpResourcePath maps a window name and a language code to a page path. TfHelp::LoadHelp
 * loads that page as HTML into the text browser RE, which sits below a painted THelpTitleBar with
 * a stock help icon laid over the bar's left end.
 */
#include "app/Fr_help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "model/Ulngstrings.h"

namespace {

constexpr int TitleHeight = 50;
constexpr int ImageSide = 50;

const QColor TitleCream(0xFF, 0xFB, 0xF0);
const QColor TitleFrame(0x33, 0x41, 0xAF);
const QColor GradientTop(0xDB, 0xE0, 0xE8);
const QColor GradientBottom(0xBA, 0xC1, 0xCA);
const QColor TitleText(0x27, 0xAB, 0xDE);
const QColor PageBackground(0xF4, 0xF8, 0xFB);

} // namespace

QString HelpResourcePath(const QString &windowName, const QString &languageCode)
{
    // For example, window "Main" with language "en" looks for the base name ID_HLP_Main_en.
    const QString wanted = QStringLiteral("ID_HLP_") + windowName + QLatin1Char('_') + languageCode;
    const QDir folder(QStringLiteral(":/help"));
    const QStringList entries = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        // completeBaseName drops only the last extension, and the entries come sorted by name. The
        // first file whose remaining name matches, without regard to case, wins.
        if (QFileInfo(entry).completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

THelpTitleBar::THelpTitleBar(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(32);
    setFont(f);
}

void THelpTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.setPen(TitleFrame);
    p.setBrush(TitleCream);
    // The frame is drawn one pixel short on the right and bottom so the pen's line stays inside
    // the widget. The gradient then fills everything inside that frame.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0.0, GradientTop);
    gradient.setColorAt(1.0, GradientBottom);
    p.fillRect(inner, gradient);
    p.setPen(TitleText);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, Msg(166));
}

TfHelp::TfHelp(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fHelp"));
    setMinimumWidth(250);
    resize(266, 572);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pb = new THelpTitleBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setFixedHeight(TitleHeight);
    layout->addWidget(pb);

    Image = new QLabel(pb);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    // Image is a child of pb and not part of the layout, so it overlays the bar's left 50 pixels
    // while the title stays centred across the whole bar.
    Image->setGeometry(0, 0, ImageSide, pb->height());
    Image->setPixmap(style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(32, 32));

    RE = new QTextBrowser(this);
    RE->setObjectName(QStringLiteral("RE"));
    RE->setReadOnly(true);
    // Links in a page are not followed, so clicking one does not replace the loaded page.
    RE->setOpenLinks(false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    RE->setFont(f);
    QPalette palette = RE->palette();
    palette.setColor(QPalette::Base, PageBackground);
    RE->setPalette(palette);
    layout->addWidget(RE, 1);
}

bool TfHelp::LoadHelp(const QString &windowName, const QString &languageCode)
{
    const QString path = HelpResourcePath(windowName, languageCode);
    QFile file(path);
    // An empty path skips the open. Either failure empties RE rather than leaving the previous
    // page on show.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        RE->clear();
        return false;
    }
    RE->setHtml(QString::fromUtf8(file.readAll()));
    // Only a window that is already visible is shown and raised; a hidden window stays hidden.
    if (isVisible()) {
        show();
        raise();
    }
    return true;
}

void TfHelp::keyPressEvent(QKeyEvent *event)
{
    // Only Esc with no modifiers closes the window; Esc with modifiers goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
