#pragma once
// The windows of the screenshot smoke run (tools/smoke.sh): one entry per window, each
// making the window with sample data, as a user would first see it.
//
// Adding a window: one line in SmokeWindows() (Usmokewindows.cpp), e.g.
//     {"fPreview", "fPreview", [](TSmokeContext &c) { return MakePreview(c); }},
// where the maker builds the window (not shown; the run shows it, waits until it is exposed
// and saves <name>.png) and fills it from c.dm (a data module with a sample composition and
// display list) or from its own sample values. A form registered for the language files
// (program/Uformregistry.cpp) that has no entry here fails the run.

#include "app/Udm.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

struct TSmokeContext
{
    TDM &dm;
};

struct TSmokeWindow
{
    QString name;    // the screenshot's file name without ".png"; the form's objectName
    QString section; // the language section applied before it is shown ("" none)
    std::function<std::unique_ptr<QWidget>(TSmokeContext &)> make;
};

const std::vector<TSmokeWindow> &SmokeWindows();

// Fills the data module with the sample data the windows show: a composition of 8 x 2
// modules (128 x 32 pixels) with three spots of frames, and two displays.
void FillSampleData(TDM &dm);
