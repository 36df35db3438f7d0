#pragma once
// The Yes/No question dialog: a question in large type, an explanation below it and,
// when asked for, a "do not ask me again" check box bound to the caller's flag.
// The caller creates it, applies the language (section "fQuestion"), may replace the
// caption, calls Ask and frees it.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "app/Udialogs.h"

class QCheckBox;
class QFont;
class QFontMetrics;
class QLabel;
class QPushButton;

class TfQuestion : public QDialog, public IQuestionForm
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfQuestion(QWidget *owner = nullptr);

    // Shows the question modally; true when the user answered Yes. With the check box
    // shown and a flag given, the flag becomes "box not checked" however the dialog
    // closes: a checked box stops the question from being asked again.
    bool Ask(const QString &question, const QString &explanation, bool showCheckBox, bool *askAgain);

    // Sizes the dialog and places its parts for the current texts, as for a screen of the
    // given width (the dialog takes a quarter of it).
    void LayoutForScreen(int screenWidth);

    // IQuestionForm
    TQuestionRequest Request() const override;
    void SetCheckBoxChecked(bool checked) override;
    bool CheckBoxChecked() const override;
    bool ExecModal() override;

    // Components, named as the language file names them.
    QWidget *pHeader = nullptr;
    QLabel *imgQ = nullptr;
    QLabel *lbQuestion = nullptr;
    QLabel *lbExplanation = nullptr;
    QCheckBox *chbDontAsk = nullptr;
    QWidget *pFooter = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void PlaceChildren();

    bool m_checkBoxShown = false;
    int m_headerHeight = 41;
};

// Words of a text as the question layout measures them: runs of characters between
// spaces and control characters; a double-quoted run is one word, without its quotes.
QStringList QuestionWords(const QString &text);

// Lines the words need in a label of the given width (a new line starts when the running
// width of "word " reaches width - 10). With carryOverflow the word that overflowed
// starts the new line's width (the question); without, the new line starts at 0
// (the explanation).
int QuestionLineCount(const QStringList &words, const QFontMetrics &metrics, int labelWidth, bool carryOverflow);
