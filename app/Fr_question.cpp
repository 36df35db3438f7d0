/*
 * Lays out a fixed-size Yes/No dialog by hand: a header with a question icon and a word-wrapped
 * question, an explanation, an optional check box and a footer with two buttons. Ask fills in the
 * texts and sizes the dialog for the primary screen through LayoutForScreen. LayoutForScreen
 * measures the texts with QuestionWords and QuestionLineCount and then calls PlaceChildren. Ask
 * then hands the dialog, as an IQuestionForm, to Dialogs().Question for the answer. PlaceChildren
 * reads m_headerHeight and m_checkBoxShown, so both must be set before it runs.
 */
#include "app/Fr_question.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Design sizes of the dialog, in pixels.
constexpr int ImageWidth = 40;
constexpr int LabelMargin = 5;
constexpr int CheckBoxHeight = 17;
constexpr int FooterHeight = 41;
constexpr int ButtonWidth = 100;
constexpr int OkButtonHeight = 26;
constexpr int CancelButtonHeight = 25;
constexpr int ButtonSpacing = 6;
constexpr int DesignWidth = 424;
constexpr int DesignHeight = 143;

const QColor Cream(0xFF, 0xFB, 0xF0);
const QColor DarkBlue(0x00, 0x40, 0x80);

QFont PixelFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// Example: a "b c" d yields a, b c and d. An unclosed quote takes the rest of the text as one
// word. Any character at or below U+0020 separates words, so tabs and line breaks count as spaces,
// and a text made only of such characters gives an empty list.
QStringList QuestionWords(const QString &text)
{
    QStringList words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).unicode() <= 0x20)
            ++i;
        if (i >= n)
            break;
        QString word;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n && text.at(i) != QLatin1Char('"'))
                word += text.at(i++);
            if (i < n)
                ++i; // the closing quote
        } else {
            while (i < n && text.at(i).unicode() > 0x20)
                word += text.at(i++);
        }
        words << word;
    }
    return words;
}

int QuestionLineCount(const QStringList &words, const QFontMetrics &metrics, int labelWidth, bool carryOverflow)
{
    // The count starts at 1, so even an empty word list needs one line. Example with labelWidth
    // 100 (threshold 90) and word widths 40, 40, 30: the running sums are 40, 80 and 110. The
    // third sum reaches 90, which gives 2 lines, with the sum restarted at 30 when carrying and at
    // 0 otherwise.
    int lines = 1;
    int sum = 0;
    for (const QString &word : words) {
        const int w = metrics.horizontalAdvance(word + QLatin1Char(' '));
        sum += w;
        if (sum >= labelWidth - 10) {
            ++lines;
            sum = carryOverflow ? w : 0;
        }
    }
    return lines;
}

TfQuestion::TfQuestion(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fQuestion"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    SetBackground(this, Cream);

    pHeader = new QWidget(this);
    pHeader->setObjectName(QStringLiteral("pHeader"));
    SetBackground(pHeader, Cream);

    imgQ = new QLabel(pHeader);
    imgQ->setObjectName(QStringLiteral("imgQ"));
    imgQ->setAlignment(Qt::AlignCenter);
    imgQ->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    lbQuestion = new QLabel(pHeader);
    lbQuestion->setObjectName(QStringLiteral("lbQuestion"));
    lbQuestion->setFont(PixelFont(QStringLiteral("Segoe UI"), 21, false));
    lbQuestion->setWordWrap(true);
    {
        QPalette p = lbQuestion->palette();
        p.setColor(QPalette::WindowText, DarkBlue);
        lbQuestion->setPalette(p);
    }

    lbExplanation = new QLabel(this);
    lbExplanation->setObjectName(QStringLiteral("lbExplanation"));
    lbExplanation->setFont(PixelFont(QStringLiteral("Segoe UI"), 13, false));
    lbExplanation->setWordWrap(true);
    lbExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QPalette p = lbExplanation->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        lbExplanation->setPalette(p);
    }

    chbDontAsk = new QCheckBox(this);
    chbDontAsk->setObjectName(QStringLiteral("chbDontAsk"));
    chbDontAsk->setFont(PixelFont(QStringLiteral("Tahoma"), 11, true));
    chbDontAsk->setVisible(false);

    pFooter = new QWidget(this);
    pFooter->setObjectName(QStringLiteral("pFooter"));

    btnOk = new QPushButton(pFooter);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setFont(PixelFont(btnOk->font().family(), 12, true));
    btnOk->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel = new QPushButton(pFooter);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFont(PixelFont(btnCancel->font().family(), 12, true));
    btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(DesignWidth, DesignHeight);
    PlaceChildren();
}

void TfQuestion::PlaceChildren()
{
    const int w = width();
    // Every part is placed from the current size: the header at the top with height
    // m_headerHeight, and the footer at the bottom. Cancel goes at the right end of the footer
    // with OK to its left, each centred in the footer's height.
    pHeader->setGeometry(0, 0, w, m_headerHeight);
    imgQ->setGeometry(0, 0, ImageWidth, m_headerHeight);
    lbQuestion->setGeometry(ImageWidth + LabelMargin, 0, std::max(1, w - ImageWidth - 2 * LabelMargin),
                            m_headerHeight);
    pFooter->setGeometry(0, height() - FooterHeight, w, FooterHeight);
    btnCancel->setGeometry(w - ButtonWidth - ButtonSpacing, (FooterHeight - CancelButtonHeight) / 2, ButtonWidth,
                           CancelButtonHeight);
    btnOk->setGeometry(btnCancel->x() - ButtonSpacing - ButtonWidth, (FooterHeight - OkButtonHeight) / 2, ButtonWidth,
                       OkButtonHeight);
    const int checkTop = pFooter->y() - CheckBoxHeight;
    chbDontAsk->setGeometry(LabelMargin, checkTop, std::max(1, w - LabelMargin), CheckBoxHeight);
    const int explanationTop = pHeader->y() + m_headerHeight + 3;
    // The explanation fills the space between the header and either the check box (3 pixels above
    // it) or, when the box is hidden, the footer. std::max keeps every width and height at least
    // 1.
    const int explanationBottom = m_checkBoxShown ? checkTop - 3 : pFooter->y();
    lbExplanation->setGeometry(LabelMargin, explanationTop, std::max(1, w - 2 * LabelMargin),
                               std::max(1, explanationBottom - explanationTop));
}

void TfQuestion::LayoutForScreen(int screenWidth)
{
    // Example: a 1920-pixel screen gives a 480-pixel client width. PlaceChildren runs first so
    // that the label widths used by the line counts already match the new width.
    const int clientWidth = std::max(1, screenWidth / 4);
    setFixedWidth(clientWidth);
    PlaceChildren(); // label widths follow the new client width

    const QFontMetrics questionMetrics(lbQuestion->font());
    const int questionLines =
        QuestionLineCount(QuestionWords(lbQuestion->text()), questionMetrics, lbQuestion->width(), true);
    // The question uses whole font lines plus 6 pixels. For example, 2 lines at a 28-pixel font
    // height make a 62-pixel header.
    m_headerHeight = questionMetrics.height() * questionLines + 6;

    const int explanationTop = m_headerHeight + 3;
    const QFontMetrics explanationMetrics(lbExplanation->font());
    const int explanationLines =
        QuestionLineCount(QuestionWords(lbExplanation->text()), explanationMetrics, lbExplanation->width(), false);
    // Each explanation line counts as 1.3 font heights. With that 62-pixel header, 3 lines of a
    // 16-pixel font and the check box shown, the height is 62.4 + 65 + 20 + 41 + 10 = 198.4,
    // truncated to 198.
    const double height = explanationMetrics.height() * (explanationLines * 1.3) + explanationTop +
                          (m_checkBoxShown ? CheckBoxHeight + 3 : 0) + FooterHeight + 10;
    setFixedSize(clientWidth, static_cast<int>(height));
    // The parts are placed again because both m_headerHeight and the dialog's height have changed
    // since the first pass.
    PlaceChildren();
}

bool TfQuestion::Ask(const QString &question, const QString &explanation, bool showCheckBox, bool *askAgain)
{
    lbQuestion->setText(question);
    lbExplanation->setText(explanation);
    m_checkBoxShown = showCheckBox;
    chbDontAsk->setVisible(showCheckBox);
    // The box starts unchecked on every call.
    chbDontAsk->setChecked(false);

    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the layout uses a 1696 by 572 area at the origin, which is four
    // times the design size.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, DesignWidth * 4, DesignHeight * 4);
    LayoutForScreen(screen ? screen->geometry().width() : available.width());
    move(available.center() - rect().center());

    const TQuestionAnswer answer = Dialogs().Question(*this);
    // The flag is written only when the box was shown and a flag was given; it becomes true when
    // the box was left unchecked.
    if (m_checkBoxShown && askAgain)
        *askAgain = !answer.checkBoxChecked;
    return answer.yes;
}

TQuestionRequest TfQuestion::Request() const
{
    TQuestionRequest request;
    request.caption = windowTitle();
    request.question = lbQuestion->text();
    request.explanation = lbExplanation->text();
    request.showCheckBox = m_checkBoxShown;
    return request;
}

void TfQuestion::SetCheckBoxChecked(bool checked)
{
    chbDontAsk->setChecked(checked);
}

bool TfQuestion::CheckBoxChecked() const
{
    return chbDontAsk->isChecked();
}

bool TfQuestion::ExecModal()
{
    return exec() == QDialog::Accepted;
}
