#pragma once
// A look into the running program for the whole-program journeys (tests/journeys): which
// windows and widgets are visible, where they are on the screen, and what the screen shows.
//
// Off unless the environment names a folder in VX5_INTROSPECT; the command-line help does not
// mention it. When on, the program answers two signals and keeps one log, and does nothing
// else differently:
//   SIGUSR1  writes <folder>/widgets.json: one JSON object a line for every visible window,
//            every visible widget in it, the actions of its menus and tool bars, the rows of
//            item views, the cells of views that paint their own (an invokable
//            ShownCells()) and the tabs of tab bars (object name, class, screen rectangle, the
//            caption and the width that caption needs in the widget's font; a progress bar's
//            value and range);
//   SIGUSR2  writes <folder>/screen.png: the whole screen the program is shown on;
//   <folder>/shown.log gets "<ms since the epoch> show|expose <object name> <class>" each time
//            a window is shown and first drawn, so a driver sees how long a start took and
//            which windows ever appeared.
// Both files are written whole (QSaveFile), so a reader waits for the file to exist.
// <folder>/ready (the process id) appears once the signals are handled; a driver sends none
// before, as their default action ends the program.
//
//   QApplication app(argc, argv);
//   InstallIntrospection();
//
// The signals are turned into events through a socket pair, so the work runs on the GUI
// thread between events (also inside a modal dialog's loop).

#include <QString>

// Installs the handlers when VX5_INTROSPECT names a folder; true when it did.
bool InstallIntrospection();

// The lines of widgets.json for the windows visible now (exposed for tests of the format).
QString IntrospectionWidgetLines();
