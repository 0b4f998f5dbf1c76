#pragma once
// Registers the page objects of every subsystem with the main window. Called
// once before the main window is created (the program's main and the
// end-to-end tests).
void RegisterAllPages();
