#pragma once

#include "form/MainForm.h"

struct Configuration;

// Builds every control of the main window inside `window` (a top-level widget whose client
// area is 755 × 473), in the design's order and stacking, with their initial texts and states.
MainForm buildMainForm(QWidget* window, const Configuration& configuration);

// The hint the status bar's wide part starts with and returns to.
QString statusBarHint();

// The parts of the window, each built by its own file.
void buildMainPage(MainForm& f);
void buildSettingsPage(MainForm& f);
void buildEditPage(MainForm& f, const Configuration& configuration);
void buildSearchPanel(MainForm& f);
void buildToolbarAndMenus(MainForm& f);
void buildStatusBar(MainForm& f, const Configuration& configuration);
