#pragma once
// The windows and embedded frames that take their texts from the language files, with a
// way to build each of them (offscreen, without the data module, except the main window
// fMain, which needs one: its caller makes a data module first). The language-file check
// walks this list; every new form adds itself here. Every form class also carries the form
// mark, Q_CLASSINFO("VX5Form", "") (app/Utlanguagechanger.h), by which the language changer
// knows forms and embedded frames; the language-file check makes sure of it.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

struct TFormEntry
{
    QString section;                                // the section the form applies
    std::function<std::unique_ptr<QWidget>()> create;
    QStringList runtimeTexts;                       // components whose texts the form sets itself
};

const std::vector<TFormEntry> &LanguageForms();
